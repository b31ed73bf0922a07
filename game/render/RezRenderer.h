#pragma once

#include <memory>

#include "engine/core/Vector2.h"

namespace Dez {
class Camera;
class Graphics;
class Image;
}  // namespace Dez

namespace ZezuZod {
class World;
}

class DetachmentStrand;
class IslandModel;
class LevelModel;
class LoadingScreenRenderer;
class Model;
class MubBall;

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

    // A level model's scene in its passes: background, the depth-0 layer,
    // shadows masked by it, balls and strands, markers, foreground, overlays
    // and the letterbox bands; with the flags, the map arrows.
    void Render(Dez::Graphics* g, Dez::Camera* camera, LevelModel* level, bool islandArrows, bool levelArrows);
    void RenderShadow(Dez::Graphics* g, Dez::Camera* camera, MubBall* ball);
    // The detachment strand's image stretched from the ball to its anchor.
    void Render(Dez::Graphics* g, Dez::Camera* camera, DetachmentStrand* strand);
    // Where pointer k's selection marker over the ball goes, in screen pixels.
    RozAva::Vector2 getMarkerPos(MubBall* ball, int k);
    // Force fields as blue rectangles, then every body's collision shapes.
    void drawDebugView(Dez::Graphics* g, Dez::Camera* camera, ZezuZod::World* world);

    // One arrow that bobs away from a point during the positive half of a
    // sine of the game time and squashes against it during the negative half;
    // its tip, at the bottom of the image, touches the point.
    void RenderArrow(Dez::Graphics* g, Dez::Camera* camera, Dez::Image* image, const RozAva::Vector2& point,
                     float depth, float angleDeg, float frequency, float offset, float bounce, float squash);
    // On the world map: an arrow over an island for each of its levels the
    // player may play and has not completed.
    void RenderIslandArrows(Dez::Graphics* g, Dez::Camera* camera);
    // On an island map: an arrow over each open, unfinished level's button.
    void Render(Dez::Graphics* g, Dez::Camera* camera, IslandModel& islandModel);

private:
    void fetchArrowImages();
    void drawState(Dez::Graphics* g, Model* model, LevelModel* level);
    void drawBalls(Dez::Graphics* g, Dez::Camera* camera, LevelModel* level);
    void drawMarker(Dez::Graphics* g, Dez::Camera* camera, LevelModel* level, int k);
    // The pointers' cursors over everything (RezRendererCursors.cpp).
    void drawCursors(Dez::Graphics* g, Model* model, LevelModel* level);

    std::unique_ptr<LoadingScreenRenderer> loadingScreenRenderer;
    bool levelRenderingEnabled = true;
    Dez::Image* levelArrowImage = nullptr;
    Dez::Image* islandArrowImage = nullptr;
};
