#include "engine/graphics/SDL2Graphics.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/RenderMath.h"
#include "engine/graphics/SDL2Image.h"
#include "engine/graphics/SDL2TriStrip.h"
#include "engine/graphics/SurfaceCulling.h"
#include "engine/platform/ErrorBox.h"
#include "engine/platform/PersistenceLayer.h"
#include "engine/platform/PointerRecord.h"

namespace Dez {

namespace {

// The modelview matrix is an attribute rather than a uniform so that images
// under different transforms can share one draw call; the expression that
// uses it is the same, so every vertex lands exactly where it did.
const char* const kVertexShader =
    "uniform mat4 projection;\n"
    "\n"
    "attribute mat4 vModelview;\n"
    "attribute vec2 vTex;\n"
    "attribute vec4 vColor;\n"
    "attribute vec3 vPosition;\n"
    "\n"
    "varying vec4 color;\n"
    "varying vec2 texCoord;\n"
    "\n"
    "void main()\n"
    "{\n"
    "\n"
    "  color = vColor;\n"
    "  texCoord = vTex;\n"
    "  gl_Position = projection * vModelview * vec4(vPosition, 1.0);\n"
    "\n"
    "}\n";

const char* const kFragmentShader =
    "uniform sampler2D texture;\n"
    "uniform bool alpha;\n"
    "uniform bool useTexture;\n"
    "\n"
    "varying vec4 color;\n"
    "varying vec2 texCoord;\n"
    "\n"
    "void main()\n"
    "{\n"
    "  vec4 outColor = color;\n"
    "  if (useTexture) {\n"
    "    outColor *= texture2D(texture, texCoord);\n"
    "  }\n"
    "  if (alpha && outColor.a < (1.0 / 255.0)) {\n"
    "    discard;\n"
    "  }\n"
    "  gl_FragColor = outColor;\n"
    "}\n"
    "\n";

const int kInfoLogSize = 1024;  // bytes

void logIfFailed(PFNGLGETSHADERIVPROC getStatus, PFNGLGETSHADERINFOLOGPROC getInfoLog, unsigned int object,
                 unsigned int status, const char* failure) {
    int ok = GL_FALSE;
    getStatus(object, status, &ok);
    if (ok == GL_TRUE) return;
    char log[kInfoLogSize] = {};
    getInfoLog(object, kInfoLogSize, nullptr, log);
    SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "%s: %s", failure, log);
}

unsigned int compileShader(unsigned int type, const char* text) {
    GLFunctions& gl = GLFunctions::table();
    unsigned int shader = gl.CreateShader(type);
    const char* sources[3] = {"#version 120\n", "", text};
    gl.ShaderSource(shader, 3, sources, nullptr);
    gl.CompileShader(shader);
    logIfFailed(gl.GetShaderiv, gl.GetShaderInfoLog, shader, GL_COMPILE_STATUS, "Failed to compile shader");
    return shader;
}

PersistenceLayer* persistentStore() {
    Environment* environment = Environment::instance();
    return environment ? environment->getPersistenceLayer() : nullptr;
}

}  // namespace

SDL2Graphics::SDL2Graphics(const std::string& title, int width, int height, SDL2Environment::FBOMode fboMode,
                           int fboWidth, int fboHeight, SDL2Environment::UIScaleMode uiScaleMode, float uiScale,
                           bool windowed)
    : windowTitle(title), layout(fboMode, fboWidth, fboHeight, uiScaleMode, uiScale) {
    state.setBeforeChange([this]() { flush(); });
    PersistenceLayer* store = persistentStore();
    vsync = !(store && store->getString("vsync") == "false");

    createContext(width, height, windowed);
    if (!GLFunctions::table().load()) {
        SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "Failed to initialize OpenGL");
    }
    applySwapInterval();
    readWindowSize();
    resizeSurface();

    GLFunctions& gl = GLFunctions::table();
    state.applyInitialState();
    gl.Clear(GL_COLOR_BUFFER_BIT);
    createProgram();
    SDL_GL_SwapWindow(window);
}

SDL2Graphics::~SDL2Graphics() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
}

void SDL2Graphics::createContext(int width, int height, bool windowed) {
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);

    int position = SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex);
    window = SDL_CreateWindow(windowTitle.c_str(), position, position, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window) {
        SDL_SetWindowMinimumSize(window, 800, 600);
        context = SDL_GL_CreateContext(window);
    }
    if (!context) {
        RozAva::tellPlayer("could not initialise OpenGL: %s", SDL_GetError());
        ErrorBox::show("Failed to initialize OpenGL", "Could not initialize OpenGL");
        exit(1);
    }
    SDL_ShowWindow(window);
    if (!windowed) enterFullScreen();
}

// Full screen covers the display. Where no window manager enlarges the window
// (a bare X server), the switch alone would leave it at its windowed size
// while SDL reports the display's, and the picture and the pointer would not
// meet; so the window is first given the display's bounds, and its windowed
// size and place back when it leaves full screen. The pointer stays where the
// player left it: SDL's switch puts it back on SDL's record of it, which the
// window's moves have left behind, so the record is renewed first.
void SDL2Graphics::enterFullScreen() {
    SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(displayIndex, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
    }
    PointerRecord::renew(window);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The full screen's hold on the pointer goes first: held, the pointer would be
// pulled into the window as it shrinks and moves away from under it. SDL's
// record of the pointer needs no renewing here: it was renewed when the window
// went full screen, and a full screen does not move.
void SDL2Graphics::leaveFullScreen() {
    SDL_SetWindowGrab(window, SDL_FALSE);
    SDL_SetWindowFullscreen(window, 0);
    if (windowedWidth <= 0 || windowedHeight <= 0) return;
    const int position = SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex);
    SDL_SetWindowSize(window, windowedWidth, windowedHeight);
    SDL_SetWindowPosition(window, position, position);
}

void SDL2Graphics::applySwapInterval() {
    if (!vsync) {
        SDL_GL_SetSwapInterval(0);
        return;
    }
    // Adaptive first, then plain. Some servers (Xvfb) accept neither; drawing
    // simply runs unsynchronised then, which is no failure.
    if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "vertical sync is not available: %s", SDL_GetError());
    }
}

void SDL2Graphics::readWindowSize() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    layout.setWindowSize(width, height);
    fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Window(%d): (%d, %d) Open GL: (%d, %d)", fullScreen ? 1 : 0, width,
                height, drawableWidth, drawableHeight);
    GLFunctions::table().Viewport(0, 0, drawableWidth, drawableHeight);
}

void SDL2Graphics::resizeSurface() {
    int displayWidth = 0;
    int displayHeight = 0;
    if (layout.needsDisplaySize()) {
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(displayIndex, &bounds) == 0) {
            displayWidth = bounds.w;
            displayHeight = bounds.h;
        }
    }
    FBOSizing sizing = layout.sizeBuffer(displayWidth, displayHeight);
    updateFBO();
    layout.updateUIScale(sizing);
}

void SDL2Graphics::updateFBO() {
    if (!layout.bufferActive()) return;
    if (layout.bufferWidth() == allocatedWidth && layout.bufferHeight() == allocatedHeight) return;
    flush();
    GLFunctions& gl = GLFunctions::table();
    createTexture();
    createDepthBuffer();
    createOrBindFramebuffer();
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        layout.bufferFailed();
        SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "Failed to create or update framebuffer: %d, %d",
                        layout.bufferWidth(), layout.bufferHeight());
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    allocatedWidth = layout.bufferWidth();
    allocatedHeight = layout.bufferHeight();
}

void SDL2Graphics::createTexture() {
    GLFunctions& gl = GLFunctions::table();
    if (colorTexture == 0) {
        gl.GenTextures(1, &colorTexture);
        gl.BindTexture(GL_TEXTURE_2D, colorTexture);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    } else {
        gl.BindTexture(GL_TEXTURE_2D, colorTexture);
    }
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, layout.bufferWidth(), layout.bufferHeight(), 0, GL_RGB, GL_UNSIGNED_BYTE,
                  nullptr);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    // The binding changed behind the cache; the next image binds its own again.
    state.dropTexture();
}

void SDL2Graphics::createDepthBuffer() {
    GLFunctions& gl = GLFunctions::table();
    if (depthBuffer == 0) gl.GenRenderbuffers(1, &depthBuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, layout.bufferWidth(), layout.bufferHeight());
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
}

void SDL2Graphics::createOrBindFramebuffer() {
    GLFunctions& gl = GLFunctions::table();
    if (framebuffer != 0) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return;
    }
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    gl.DrawBuffers(1, &drawBuffer);
}

void SDL2Graphics::createProgram() {
    GLFunctions& gl = GLFunctions::table();
    unsigned int vertexShader = compileShader(GL_VERTEX_SHADER, kVertexShader);
    unsigned int fragmentShader = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    program = gl.CreateProgram();
    gl.BindAttribLocation(program, DrawBatch::ATTRIB_TEX, "vTex");
    gl.BindAttribLocation(program, DrawBatch::ATTRIB_COLOR, "vColor");
    gl.BindAttribLocation(program, DrawBatch::ATTRIB_POSITION, "vPosition");
    gl.BindAttribLocation(program, DrawBatch::ATTRIB_MODELVIEW, "vModelview");
    gl.AttachShader(program, vertexShader);
    gl.AttachShader(program, fragmentShader);
    gl.LinkProgram(program);
    logIfFailed(gl.GetProgramiv, gl.GetProgramInfoLog, program, GL_LINK_STATUS, "Failed to link program");
    projectionLocation = gl.GetUniformLocation(program, "projection");
    state.setUniformLocations(gl.GetUniformLocation(program, "useTexture"), gl.GetUniformLocation(program, "alpha"));
    gl.UseProgram(program);
    gl.DeleteShader(vertexShader);
    gl.DeleteShader(fragmentShader);
    DrawBatch::enableAttributes();
}

void SDL2Graphics::beginScene() {
    GLFunctions& gl = GLFunctions::table();
    flush();
    if (layout.bufferActive()) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.Viewport(0, 0, layout.bufferWidth(), layout.bufferHeight());
    }
    bool depthWrite = state.depthWrite();
    state.setDepthWrite(true);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    state.setDepthWrite(depthWrite);
    loadProjection(RenderMath::surfaceProjection(getWidth(), getHeight()));
    pushTransform();
    z = baseZ;
}

void SDL2Graphics::endScene() {
    popTransform();
    flush();
    if (layout.bufferActive()) {
        GLFunctions& gl = GLFunctions::table();
        pushDebug("FBO Render");
        state.bindTexture(colorTexture);
        RenderMath::Viewport view = RenderMath::letterbox(getWidth(), getHeight(), drawableWidth, drawableHeight);
        gl.Viewport(view.x, view.y, view.width, view.height);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        loadProjection(RenderMath::bufferProjection(getWidth(), getHeight()));
        Vertex quad[4];
        RenderMath::bufferQuad(quad, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
        // The buffer has no alpha: under normal blending the copy writes its
        // pixels unchanged, so blending is off for it and the window's old
        // pixels are never read back.
        const bool opaqueCopy = state.getDrawMode() == DRAWMODE_NORMAL;
        if (opaqueCopy) gl.Disable(GL_BLEND);
        submit(quad, 4);
        flush();
        if (opaqueCopy) gl.Enable(GL_BLEND);
        popDebug();
    }
    SDL_GL_SwapWindow(window);
    if (screenModeTogglePending) DoScreenModeToggle();
}

void SDL2Graphics::DoScreenModeToggle() {
    if (fullScreen) {
        leaveFullScreen();
        persist("fullscreen", false);
    } else {
        enterFullScreen();
        persist("fullscreen", true);
    }
    screenModeTogglePending = false;
}

void SDL2Graphics::persist(const char* key, bool value) {
    if (PersistenceLayer* store = persistentStore()) store->putString(key, value ? "true" : "false", true);
}

void SDL2Graphics::loadProjection(const glm::mat4& projection) {
    flush();
    GLFunctions::table().UniformMatrix4fv(projectionLocation, 1, GL_FALSE, glm::value_ptr(projection));
}

void SDL2Graphics::submit(const Vertex* vertices, int count) {
    batch.add(vertices, count, transforms.top(), state.boundTexture());
}

void SDL2Graphics::flush() {
    batch.flush(state.boundTexture());
}

void SDL2Graphics::drawImage(Image* image) {
    if (!image) return;
    drawImage(image, 0, 0, image->getWidth(), image->getHeight());
}

void SDL2Graphics::drawImage(Image* image, int x, int y, int width, int height) {
    if (!image) return;
    // An image that lands wholly off the surface would cover no pixel; it
    // still takes its depth step, so what follows is drawn as before.
    if (!SurfaceCulling::quadOffSurface(transforms.top(), static_cast<float>(width), static_cast<float>(height), z,
                                        getWidth(), getHeight())) {
        SDL2Image* sdlImage = static_cast<SDL2Image*>(image);
        state.bindTexture(sdlImage->getTexture());
        RenderMath::Color tint =
            colorization ? RenderMath::unpackArgb(color) : RenderMath::Color{1.0f, 1.0f, 1.0f, 1.0f};
        Vertex quad[4];
        RenderMath::imageQuad(quad, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                              static_cast<float>(height), static_cast<float>(sdlImage->getPowSize()), tint, z);
        submit(quad, 4);
    }
    z = RenderMath::stepDepth(z);
}

void SDL2Graphics::drawLine(int, int, int, int) {}

void SDL2Graphics::fillRect(int x, int y, int width, int height) {
    transforms.push();
    transforms.loadIdentity();
    state.dropTexture();
    Vertex quad[4];
    RenderMath::rectQuad(quad, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                         static_cast<float>(height), RenderMath::unpackArgb(color), z);
    submit(quad, 4);
    transforms.pop();
}

void SDL2Graphics::drawTriStrip(TriStrip* strip) {
    SDL2TriStrip* vertices = static_cast<SDL2TriStrip*>(strip);
    if (!vertices || vertices->GetVertCount() == 0) return;
    transforms.push();
    transforms.loadIdentity();
    state.dropTexture();
    submit(vertices->GetVerts(), vertices->GetVertCount());
    transforms.pop();
}

void SDL2Graphics::scale(float sx, float sy) { transforms.scale(sx, sy); }
void SDL2Graphics::rotateDeg(float degrees) { transforms.rotateDeg(degrees); }
void SDL2Graphics::rotateRad(float radians) { transforms.rotateRad(radians); }
void SDL2Graphics::translate(float x, float y) { transforms.translate(x, y); }
void SDL2Graphics::preScale(float sx, float sy) { transforms.preScale(sx, sy); }
void SDL2Graphics::preRotateDeg(float degrees) { transforms.preRotateDeg(degrees); }
void SDL2Graphics::preRotateRad(float radians) { transforms.preRotateRad(radians); }
void SDL2Graphics::preTranslate(float x, float y) { transforms.preTranslate(x, y); }
void SDL2Graphics::pushTransform() { transforms.push(); }
void SDL2Graphics::popTransform() { transforms.pop(); }
int SDL2Graphics::getTransformStackSize() { return transforms.size(); }

void SDL2Graphics::pushDebug(const char* name) {
    GLFunctions& gl = GLFunctions::table();
    if (gl.hasKHRDebug) gl.PushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, name);
}

void SDL2Graphics::popDebug() {
    GLFunctions& gl = GLFunctions::table();
    if (gl.hasKHRDebug) gl.PopDebugGroup();
}

void SDL2Graphics::setColor(unsigned int argb) { color = argb; }
void SDL2Graphics::setAlpha(float alpha) { color = RenderMath::withAlpha(color, alpha); }
void SDL2Graphics::setColorizationEnabled(bool enabled) { colorization = enabled; }
void SDL2Graphics::setZTestEnabled(bool enabled) { state.setDepthTest(enabled); }
bool SDL2Graphics::isZTestEnabled() { return state.depthTest(); }
void SDL2Graphics::setZWriteEnabled(bool enabled) { state.setDepthWrite(enabled); }
bool SDL2Graphics::isZWriteEnabled() { return state.depthWrite(); }
void SDL2Graphics::setZFunction(CompareFunc func) { state.setDepthFunction(RenderMath::compareFunction(func)); }

void SDL2Graphics::setZ(float value) {
    z = value;
    baseZ = value;
}

float SDL2Graphics::getZ() { return z; }
void SDL2Graphics::setClearZ(float depth) { state.setClearDepth(depth); }
void SDL2Graphics::setClearColor(unsigned int argb) { state.setClearColor(argb); }
void SDL2Graphics::setAlphaTestEnabled(bool enabled) { state.setAlphaTest(enabled); }
bool SDL2Graphics::isAlphaTestEnabled() { return state.alphaTest(); }
void SDL2Graphics::setAlphaReferenceValue(int value) { alphaReference = static_cast<float>(value) / 255.0f; }
void SDL2Graphics::setAlphaFunction(CompareFunc func) { alphaFunction = func; }
void SDL2Graphics::setDrawMode(DrawMode mode) { state.setDrawMode(mode); }
void SDL2Graphics::setClipRect(int, int, int, int) {}
int SDL2Graphics::getWidth() { return layout.width(); }
int SDL2Graphics::getHeight() { return layout.height(); }
float SDL2Graphics::getUIScaleFactor() { return layout.uiScaleFactor(); }

void SDL2Graphics::updateWindowSize() {
    flush();
    readWindowSize();
    resizeSurface();
}

bool SDL2Graphics::IsWindowedMode() { return !fullScreen; }
void SDL2Graphics::ToggleScreenMode() { screenModeTogglePending = true; }

void SDL2Graphics::ToggleVSync() {
    vsync = !vsync;
    applySwapInterval();
    persist("vsync", vsync);
}

int SDL2Graphics::getWindowWidth() { return layout.windowWidth(); }
int SDL2Graphics::getWindowHeight() { return layout.windowHeight(); }

RenderMath::Viewport SDL2Graphics::getPictureInWindow() {
    if (!layout.bufferActive()) return RenderMath::Viewport{0, 0, layout.windowWidth(), layout.windowHeight()};
    return RenderMath::letterboxInWindow(getWidth(), getHeight(), drawableWidth, drawableHeight, layout.windowWidth(),
                                         layout.windowHeight());
}

}  // namespace Dez
