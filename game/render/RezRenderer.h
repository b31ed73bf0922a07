#pragma once

#include <memory>

namespace Dez {
class Camera;
class Graphics;
}  // namespace Dez

class LoadingScreenRenderer;

// Draws one frame of the game by the flow model's state, then the flow's
// overlay layer: the playing movies and the overlay scene.
class RezRenderer {
public:
    RezRenderer();
    virtual ~RezRenderer();
    RezRenderer(const RezRenderer&) = delete;
    RezRenderer& operator=(const RezRenderer&) = delete;

    virtual void draw(Dez::Graphics* g);
    virtual void drawOverlay(Dez::Graphics* g, Dez::Camera* camera);
    // Two loading-screen steps per game update.
    void update();
    // Called once by the loading thread when loading ends.
    void stopAddingLabels();
    bool isLoadingScreenDone() const;
    void setLevelRenderingEnabled(bool enabled) { levelRenderingEnabled = enabled; }
    bool isLevelRenderingEnabled() const { return levelRenderingEnabled; }
    LoadingScreenRenderer* getLoadingScreenRenderer() const { return loadingScreenRenderer.get(); }

private:
    std::unique_ptr<LoadingScreenRenderer> loadingScreenRenderer;
    bool levelRenderingEnabled = true;
};
