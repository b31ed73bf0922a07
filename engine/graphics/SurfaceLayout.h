#pragma once

#include "engine/platform/SDL2Environment.h"

namespace Dez {

// The sizes the renderer draws at: the window, the optional off-screen buffer
// and the UI scale factor that goes with them. Pure bookkeeping, no OpenGL.
class SurfaceLayout {
public:
    struct FBOSizing {
        int minWidth;
        int minHeight;
        int fboWidth;
        int fboHeight;
        float uiScale;
    };

    // Rows from the largest down, ended by a row of zeros.
    static const FBOSizing sFBOSizes[5];  // sizes in pixels

    // Copies the first row whose minimum size fits width x height into out;
    // leaves out alone when none fits.
    static void findClosestSizing(FBOSizing& out, int width, int height);

    SurfaceLayout(SDL2Environment::FBOMode mode, int fboWidth, int fboHeight, SDL2Environment::UIScaleMode uiScaleMode,
                  float uiScale);

    void setWindowSize(int width, int height);

    // Whether sizeBuffer will look at the display's size this time.
    bool needsDisplaySize() const;
    // Sizes the buffer for the mode and returns the table row that did it
    // (all zero when none did).
    FBOSizing sizeBuffer(int displayWidth, int displayHeight);
    // In UISCALE_AUTO, picks the factor for the current surface size, falling
    // back to the row that sized the buffer.
    void updateUIScale(FBOSizing sizing);
    // The buffer could not be made: everything is drawn straight into the window.
    void bufferFailed() { active = false; }

    bool bufferActive() const { return active; }
    int bufferWidth() const { return fboWidth; }
    int bufferHeight() const { return fboHeight; }
    int windowWidth() const { return winWidth; }
    int windowHeight() const { return winHeight; }
    // The surface actually drawn to: the buffer while it is active, else the window.
    int width() const { return active ? fboWidth : winWidth; }
    int height() const { return active ? fboHeight : winHeight; }
    float uiScaleFactor() const { return uiScale; }

private:
    SDL2Environment::FBOMode mode;
    bool active;
    int fboWidth;
    int fboHeight;
    int winWidth = 0;
    int winHeight = 0;
    SDL2Environment::UIScaleMode uiScaleMode;
    float uiScale;
};

}  // namespace Dez
