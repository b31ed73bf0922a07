#include "engine/graphics/GLState.h"

#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/RenderMath.h"

namespace Dez {

static_assert(GL_ALWAYS == 0x0207, "GLState's initial depth function");

void GLState::applyInitialState() {
    GLFunctions& gl = GLFunctions::table();
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(depthWriteEnabled ? GL_TRUE : GL_FALSE);
    gl.DepthFunc(depthFunction);
    gl.Enable(GL_BLEND);
    applyDrawMode(drawMode);
    applyClearColor(clearColor);
    gl.ClearDepth(clearDepth);
}

void GLState::setUniformLocations(int useTexture, int alpha) {
    useTextureLocation = useTexture;
    alphaLocation = alpha;
}

void GLState::bindTexture(unsigned int name) {
    if (name == texture) return;
    aboutToChange();
    setUseTexture(name != 0);
    if (name != 0) GLFunctions::table().BindTexture(GL_TEXTURE_2D, name);
    texture = name;
}

void GLState::dropTexture() {
    if (texture == 0) return;
    aboutToChange();
    setUseTexture(false);
    texture = 0;
}

void GLState::setUseTexture(bool use) {
    if (use == useTexture) return;
    GLFunctions::table().Uniform1i(useTextureLocation, use ? 1 : 0);
    useTexture = use;
}

void GLState::setDepthTest(bool enabled) {
    if (enabled == depthTestEnabled) return;
    aboutToChange();
    GLFunctions& gl = GLFunctions::table();
    if (enabled) {
        gl.Enable(GL_DEPTH_TEST);
    } else {
        gl.Disable(GL_DEPTH_TEST);
    }
    depthTestEnabled = enabled;
}

void GLState::setDepthWrite(bool enabled) {
    if (enabled == depthWriteEnabled) return;
    aboutToChange();
    GLFunctions::table().DepthMask(enabled ? GL_TRUE : GL_FALSE);
    depthWriteEnabled = enabled;
}

void GLState::setDepthFunction(unsigned int glFunction) {
    if (glFunction == depthFunction) return;
    aboutToChange();
    GLFunctions::table().DepthFunc(glFunction);
    depthFunction = glFunction;
}

void GLState::setAlphaTest(bool enabled) {
    if (enabled == alphaTestEnabled) return;
    aboutToChange();
    GLFunctions::table().Uniform1i(alphaLocation, enabled ? 1 : 0);
    alphaTestEnabled = enabled;
}

void GLState::setDrawMode(int mode) {
    if (mode == drawMode) return;
    aboutToChange();
    applyDrawMode(mode);
    drawMode = mode;
}

void GLState::applyDrawMode(int mode) {
    if (mode == Graphics::DRAWMODE_NORMAL) {
        GLFunctions::table().BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else if (mode == Graphics::DRAWMODE_ADDITIVE) {
        GLFunctions::table().BlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
}

void GLState::setClearColor(unsigned int argb) {
    if (argb == clearColor) return;
    applyClearColor(argb);
    clearColor = argb;
}

void GLState::applyClearColor(unsigned int argb) {
    RenderMath::Color c = RenderMath::unpackArgb(argb);
    GLFunctions::table().ClearColor(c.r, c.g, c.b, c.a);
}

void GLState::setClearDepth(float depth) {
    if (depth == clearDepth) return;
    GLFunctions::table().ClearDepth(depth);
    clearDepth = depth;
}

}  // namespace Dez

