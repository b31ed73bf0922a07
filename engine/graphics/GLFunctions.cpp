#include "engine/graphics/GLFunctions.h"

#include <SDL.h>

namespace Dez {

namespace {

template <typename Function>
bool resolve(Function& slot, const char* name) {
    slot = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    return slot != nullptr;
}

}  // namespace

GLFunctions& GLFunctions::table() {
    static GLFunctions functions;
    return functions;
}

#define KEZMIRE_RESOLVE(name) ok = resolve(name, "gl" #name) && ok

bool GLFunctions::load() {
    bool ok = true;
    KEZMIRE_RESOLVE(Enable);
    KEZMIRE_RESOLVE(Disable);
    KEZMIRE_RESOLVE(DepthMask);
    KEZMIRE_RESOLVE(DepthFunc);
    KEZMIRE_RESOLVE(ClearDepth);
    KEZMIRE_RESOLVE(ClearColor);
    KEZMIRE_RESOLVE(Clear);
    KEZMIRE_RESOLVE(BlendFunc);
    KEZMIRE_RESOLVE(Viewport);
    KEZMIRE_RESOLVE(DrawArrays);
    KEZMIRE_RESOLVE(MultiDrawArrays);
    KEZMIRE_RESOLVE(GenTextures);
    KEZMIRE_RESOLVE(DeleteTextures);
    KEZMIRE_RESOLVE(BindTexture);
    KEZMIRE_RESOLVE(TexParameteri);
    KEZMIRE_RESOLVE(TexImage2D);
    KEZMIRE_RESOLVE(TexSubImage2D);
    KEZMIRE_RESOLVE(PixelStorei);

    KEZMIRE_RESOLVE(CreateShader);
    KEZMIRE_RESOLVE(ShaderSource);
    KEZMIRE_RESOLVE(CompileShader);
    KEZMIRE_RESOLVE(GetShaderiv);
    KEZMIRE_RESOLVE(GetShaderInfoLog);
    KEZMIRE_RESOLVE(DeleteShader);
    KEZMIRE_RESOLVE(CreateProgram);
    KEZMIRE_RESOLVE(BindAttribLocation);
    KEZMIRE_RESOLVE(AttachShader);
    KEZMIRE_RESOLVE(LinkProgram);
    KEZMIRE_RESOLVE(GetProgramiv);
    KEZMIRE_RESOLVE(GetProgramInfoLog);
    KEZMIRE_RESOLVE(GetUniformLocation);
    KEZMIRE_RESOLVE(UseProgram);
    KEZMIRE_RESOLVE(Uniform1i);
    KEZMIRE_RESOLVE(UniformMatrix4fv);
    KEZMIRE_RESOLVE(EnableVertexAttribArray);
    KEZMIRE_RESOLVE(VertexAttribPointer);
    KEZMIRE_RESOLVE(DrawBuffers);

    KEZMIRE_RESOLVE(GenFramebuffers);
    KEZMIRE_RESOLVE(BindFramebuffer);
    KEZMIRE_RESOLVE(FramebufferTexture2D);
    KEZMIRE_RESOLVE(FramebufferRenderbuffer);
    KEZMIRE_RESOLVE(CheckFramebufferStatus);
    KEZMIRE_RESOLVE(GenRenderbuffers);
    KEZMIRE_RESOLVE(BindRenderbuffer);
    KEZMIRE_RESOLVE(RenderbufferStorage);

    bool debugOk = true;
    debugOk = resolve(PushDebugGroup, "glPushDebugGroup") && debugOk;
    debugOk = resolve(PopDebugGroup, "glPopDebugGroup") && debugOk;
    debugOk = resolve(ObjectLabel, "glObjectLabel") && debugOk;
    hasKHRDebug = debugOk && SDL_GL_ExtensionSupported("GL_KHR_debug");
    return ok;
}

#undef KEZMIRE_RESOLVE

}  // namespace Dez
