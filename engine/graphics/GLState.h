#pragma once

#include <functional>
#include <utility>

#include "engine/graphics/Graphics.h"

namespace Dez {

// The renderer's cache of OpenGL state: every setter reaches the driver only
// when the value changes. The cache starts out equal to what applyInitialState
// puts into a fresh context, so a first call with the initial value is a true
// no-op rather than a skipped change.
class GLState {
public:
    // Depth test and blending on, depth writes off, depth function "always",
    // normal blend factors, the cached clear colour and depth.
    void applyInitialState();
    void setUniformLocations(int useTextureLocation, int alphaLocation);
    // Called before any change reaches the driver, so that draws still waiting
    // to be sent go out under the state they were made with.
    void setBeforeChange(std::function<void()> callback) { beforeChange = std::move(callback); }

    // Makes texture the one drawn with (0 = untextured).
    void bindTexture(unsigned int texture);
    // Draws untextured from now on, without touching the bound texture.
    void dropTexture();
    unsigned int boundTexture() const { return texture; }

    void setDepthTest(bool enabled);
    bool depthTest() const { return depthTestEnabled; }
    void setDepthWrite(bool enabled);
    bool depthWrite() const { return depthWriteEnabled; }
    void setDepthFunction(unsigned int glFunction);
    void setAlphaTest(bool enabled);
    bool alphaTest() const { return alphaTestEnabled; }
    // 0 normal, 1 additive; any other mode is stored but applies nothing.
    void setDrawMode(int mode);
    int getDrawMode() const { return drawMode; }
    void setClearColor(unsigned int argb);
    void setClearDepth(float depth);

private:
    void aboutToChange() const {
        if (beforeChange) beforeChange();
    }
    void setUseTexture(bool use);
    static void applyDrawMode(int mode);
    static void applyClearColor(unsigned int argb);

    bool useTexture = false;
    unsigned int texture = 0;
    unsigned int clearColor = 0xFF000000u;
    float clearDepth = 1.0f;
    unsigned int depthFunction = 0x0207;  // GL_ALWAYS
    bool depthTestEnabled = true;
    bool depthWriteEnabled = false;
    bool alphaTestEnabled = false;
    int drawMode = Graphics::DRAWMODE_NORMAL;
    int useTextureLocation = -1;
    int alphaLocation = -1;
    std::function<void()> beforeChange;
};

}  // namespace Dez
