#pragma once

#include <SDL.h>

#include <string>

#include "engine/graphics/DrawBatch.h"
#include "engine/graphics/GLState.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RenderMath.h"
#include "engine/graphics/SurfaceLayout.h"
#include "engine/graphics/TransformStack.h"
#include "engine/graphics/Vertex.h"
#include "engine/platform/SDL2Environment.h"

namespace Dez {

// The OpenGL 2.1 renderer: owns the window and its context, draws everything
// through one GLSL 1.20 program from client-side vertex arrays, and can render
// each frame into an off-screen buffer that is scaled into the window with
// letterboxing. Main thread only.
class SDL2Graphics : public Graphics {
public:
    using FBOSizing = SurfaceLayout::FBOSizing;

    SDL2Graphics(const std::string& title, int width, int height, SDL2Environment::FBOMode fboMode, int fboWidth,
                 int fboHeight, SDL2Environment::UIScaleMode uiScaleMode, float uiScale, bool windowed);
    ~SDL2Graphics() override;
    SDL2Graphics(const SDL2Graphics&) = delete;
    SDL2Graphics& operator=(const SDL2Graphics&) = delete;

    using Graphics::drawImage;
    void drawImage(Image* image) override;
    void drawImage(Image* image, int x, int y, int width, int height) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void fillRect(int x, int y, int width, int height) override;
    void drawTriStrip(TriStrip* strip) override;
    void scale(float sx, float sy) override;
    void rotateDeg(float degrees) override;
    void rotateRad(float radians) override;
    void translate(float x, float y) override;
    void preScale(float sx, float sy) override;
    void preRotateDeg(float degrees) override;
    void preRotateRad(float radians) override;
    void preTranslate(float x, float y) override;
    void pushTransform() override;
    void popTransform() override;
    int getTransformStackSize() override;
    void pushDebug(const char* name) override;
    void popDebug() override;
    void setColor(unsigned int argb) override;
    void setAlpha(float alpha) override;
    void setColorizationEnabled(bool enabled) override;
    void setZTestEnabled(bool enabled) override;
    bool isZTestEnabled() override;
    void setZWriteEnabled(bool enabled) override;
    bool isZWriteEnabled() override;
    void setZFunction(CompareFunc func) override;
    void setZ(float z) override;
    float getZ() override;
    void setClearZ(float z) override;
    void setClearColor(unsigned int argb) override;
    void setAlphaTestEnabled(bool enabled) override;
    bool isAlphaTestEnabled() override;
    void setAlphaReferenceValue(int value) override;
    void setAlphaFunction(CompareFunc func) override;
    void setDrawMode(DrawMode mode) override;
    void setClipRect(int x, int y, int width, int height) override;
    int getWidth() override;
    int getHeight() override;
    float getUIScaleFactor() override;

    // The frame bracket, called by the environment around the game's draw.
    void beginScene();
    void endScene();

    // After the window changed size: reads the new sizes, resizes the buffer.
    void updateWindowSize();
    bool IsWindowedMode();
    // Asks for a switch between windowed and full screen at the end of the frame.
    void ToggleScreenMode();
    void ToggleVSync();

    // The window in screen coordinates (mouse positions arrive in these).
    int getWindowWidth();
    int getWindowHeight();
    // Where the drawing surface shows in the window, in window units from the
    // window's top left: the letterboxed picture while the off-screen buffer
    // is active, else the whole window.
    RenderMath::Viewport getPictureInWindow();
    SDL_Window* getWindow() { return window; }

    // Sends the draws still waiting in the batch to OpenGL. The renderer does
    // this itself before every state change, clear and swap; call it before
    // reading the surface back with OpenGL directly.
    void flush();

private:
    void createContext(int width, int height, bool windowed);
    void readWindowSize();
    void updateFBO();
    void createTexture();
    void createDepthBuffer();
    void createOrBindFramebuffer();
    void createProgram();
    void DoScreenModeToggle();
    void enterFullScreen();
    void leaveFullScreen();
    void applySwapInterval();
    void loadProjection(const glm::mat4& projection);
    // Queues a strip under the current transform and state.
    void submit(const Vertex* vertices, int count);
    void resizeSurface();
    static void persist(const char* key, bool value);

    std::string windowTitle;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    unsigned int color = 0xFFFFFFFFu;
    bool colorization = false;
    float z = 0.0f;
    float baseZ = 0.0f;
    CompareFunc alphaFunction = COMPARE_ALWAYS;
    float alphaReference = 0.0f;
    GLState state;
    TransformStack transforms;
    DrawBatch batch;
    unsigned int program = 0;
    int projectionLocation = -1;
    unsigned int framebuffer = 0;
    unsigned int colorTexture = 0;
    unsigned int depthBuffer = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    SurfaceLayout layout;
    int allocatedWidth = -1;
    int allocatedHeight = -1;
    bool fullScreen = false;
    // The window's size before it went full screen, restored when it leaves.
    int windowedWidth = 0;
    int windowedHeight = 0;
    int displayIndex = 0;
    bool vsync = true;
    bool screenModeTogglePending = false;
};

}  // namespace Dez
