/*
 * Draws each frame from the game's model and passes the loading screen's controls through. draw
 * paints back to front: the view for the current state, then movies, overlay and menus, then the
 * cursors. The arrow methods point at levels the current profile can play but has not finished, on
 * the world map by island and on an island by level button, and share RenderArrow for placement
 * and bounce. They read the model through the Rez singleton, which must exist by then.
 */
#include "game/render/RezRenderer.h"

#include <cmath>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/animation/MoviePlayer.h"
#include "game/flow/Island.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/IslandModel.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/render/LoadingScreenRenderer.h"

// The loading screen fetches its image, texts and font here, so the environment must already exist
// and its resource manager should be ready.
RezRenderer::RezRenderer() : loadingScreenRenderer(std::make_unique<LoadingScreenRenderer>()) {}

RezRenderer::~RezRenderer() = default;

void RezRenderer::draw(Dez::Graphics* g) {
    Model* model = Rez::instance()->model;
    if (!model) return;
    g->pushDebug("RezRenderer");
    // With depth testing off, the order of the calls alone decides what covers what.
    g->setZTestEnabled(false);
    LevelModel* level = model->getLevelModel();
    if (level && level->getScene()) g->setClearColor(level->getScene()->getBackgroundColor());
    // Turning level rendering off hides just the state's view; the overlay and cursors are still
    // drawn.
    if (levelRenderingEnabled) drawState(g, model, level);
    drawOverlay(g, model->getCamera());
    if (level) drawCursors(g, model, level);
    g->popDebug();
}

void RezRenderer::drawState(Dez::Graphics* g, Model* model, LevelModel* level) {
    Dez::Camera* camera = model->getCamera();
    switch (model->getState()) {
        case Model::STATE_STARTUP:
            loadingScreenRenderer->draw(g);
            break;
        case Model::STATE_WORLD:
            Render(g, camera, level, true, false);
            break;
        case Model::STATE_ISLAND:
        case Model::STATE_ISLAND_INACTIVE:
            Render(g, camera, level, false, true);
            break;
        case Model::STATE_TRANSITION:
        case Model::STATE_LEVEL:
            // The tank scene is read from level below, so a missing level ends the case early.
            if (!level) break;
            Render(g, camera, level, false, false);
            if (level->tankScene && !model->isShowingStatusMessage()) level->tankScene->draw(g, -99999.0f, 99999.0f, true);
            break;
        default:
            break;
    }
}

void RezRenderer::drawOverlay(Dez::Graphics* g, Dez::Camera*) {
    Rez* rez = Rez::instance();
    Model* model = rez->model;
    if (model->getMoviePlayerCount() > 0) {
        float scale = 1.0f;
        float x = 0.0f;
        float y = 0.0f;
        // Fetched once per frame, so all the movies share the same scale and position.
        rez->getMovieTransform(&scale, &x, &y);
        for (int i = 0; i < model->getMoviePlayerCount(); ++i) {
            MoviePlayer* player = model->getMoviePlayer(i);
            // Real-time movies run on application time, the others on game time.
            player->draw(g, player->isRealTime() ? rez->getAppTime() : rez->getGameTime(), scale, x, y);
        }
    }
    model->getOverlayScene()->draw(g, -99999.0f, 99999.0f, true);
    if (model->isGameMenuShowing() && model->getGameMenuScene()) {
        Dez::Scene* menu = model->getGameMenuScene();
        // The cast gives null when the menu has no such object or it is not a button. The state is
        // set again on each draw, so a change of allowSkip shows at once; without a level the
        // button is hidden.
        if (auto* skip = dynamic_cast<Dez::ButtonGizmo*>(menu->getObjectById("skip"))) {
            LevelModel* level = model->getLevelModel();
            const bool allowed = level && level->allowSkip;
            skip->setEnabled(allowed);
            skip->setVisible(allowed);
        }
        menu->draw(g, -99999.0f, 99999.0f, true);
    }
    if (model->isIslandMenuShowing() && model->getIslandUiScene())
        model->getIslandUiScene()->draw(g, -99999.0f, 99999.0f, true);
}

// Two steps per call, so the labels fade at twice the per-step rate and phrases come roughly 10 to
// 23 calls apart.
void RezRenderer::update() {
    loadingScreenRenderer->update();
    loadingScreenRenderer->update();
}

// Stops new phrases but not the fading: update must keep running afterwards, or
// isLoadingScreenDone never changes.
void RezRenderer::stopAddingLabels() {
    loadingScreenRenderer->stopAddingLabels();
}

bool RezRenderer::isLoadingScreenDone() const {
    return loadingScreenRenderer->isDone();
}

void RezRenderer::fetchArrowImages() {
    // If either image is missing, both are looked up again on the next call.
    if (levelArrowImage && islandArrowImage) return;
    levelArrowImage = Dez::Environment::getImage("IMAGE_GLOBAL_LEVEL_ARROW");
    islandArrowImage = Dez::Environment::getImage("IMAGE_GLOBAL_ISLAND_ARROW");
}

// Draws an arrow at a world point, hopping during the positive half of a sine of game time and
// flattening during the negative half. The transform calls apply in order, from the image outwards
// to the screen.
void RezRenderer::RenderArrow(Dez::Graphics* g, Dez::Camera* camera, Dez::Image* image, const RozAva::Vector2& point,
                              float depth, float angleDeg, float frequency, float offset, float bounce,
                              float squash) {
    if (!image || !camera) return;
    const float height = float(image->getHeight());
    const float s = std::sin(Rez::instance()->getGameTime() * frequency);
    // Negative y is up, and 0.25 matches the scale below: a 200 pixel image with bounce 0.2 rises
    // by at most 10. With squash 0.2 the arrow shrinks to 0.8 of its height at the lowest point.
    const float lift = s >= 0.0f ? -s * height * 0.25f * bounce : 0.0f;
    const float stretch = s >= 0.0f ? 1.0f : 1.0f - squash * std::fabs(s);
    const float u = Dez::Environment::instance()->getUIScaleFactor();
    const RozAva::Vector2 at = camera->worldToScreen(point, depth);
    g->pushTransform();
    // Shifts the image by half its height first, which sets the point about which it is squashed
    // and turned.
    g->translate(0.0f, -height / 2);
    g->scale(0.25f, 0.25f);
    g->scale(u, u * stretch);
    // Applied after the scaling, so offset is in screen pixels and callers multiply it by the UI
    // scale themselves. Applied before the rotation, so the gap and the hop follow the arrow's own
    // direction.
    g->translate(0.0f, lift - offset);
    g->rotateDeg(angleDeg);
    g->translate(at.x, at.y);
    g->drawImage(image);
    g->popTransform();
}

namespace {

// Null both when the factory does not exist and when no profile is current.
PlayerProfile* currentProfile() {
    PlayerProfileFactory* factory = PlayerProfileFactory::instance();
    return factory ? factory->getMostRecentPlayerProfile() : nullptr;
}

}  // namespace

void RezRenderer::RenderIslandArrows(Dez::Graphics* g, Dez::Camera* camera) {
    Model* model = Rez::instance()->model;
    LevelModel* world = model->getWorldLevelModel();
    IslandFactory* islands = IslandFactory::instance();
    if (model->isSelectingProfile() || !world || !world->getScene() || !islands) return;
    fetchArrowImages();
    // Looked up once for the whole pass, since it is the same for every island.
    PlayerProfile* profile = currentProfile();
    const float u = Dez::Environment::instance()->getUIScaleFactor();
    for (int i = 0; i < IslandFactory::ISLAND_COUNT; ++i) {
        Island* island = islands->getIsland(i);
        // Button ids count from 1 while islands count from 0, so island 0 belongs to "island1".
        Dez::SceneObject* button = world->getScene()->getObjectById("island" + std::to_string(i + 1));
        if (!island || !button) continue;
        for (int m = 0; m < island->getLevelMarkerCount(); ++m) {
            IslandLevelMarker* marker = island->getLevelMarker(m);
            // Without a profile, the markers of the first island qualify, which leads a new player
            // there.
            const bool qualifies = profile ? !profile->isLevelComplete(marker->getId()) && profile->isLevelPlayable(marker)
                                           : i == 0;
            // Drawn once per such level, so an island with several shows a bolder arrow.
            if (qualifies)
                RenderArrow(g, camera, islandArrowImage, button->getPosition(), 0.0f, -60.0f * float(i) - 30.0f, 5.0f,
                            25.0f * u, 0.25f, 0.35f);
        }
    }
}

void RezRenderer::Render(Dez::Graphics* g, Dez::Camera* camera, IslandModel& islandModel) {
    Model* model = Rez::instance()->model;
    PlayerProfile* profile = currentProfile();
    // Unlike the world map, an island shows no arrows without a profile.
    if (!profile || model->getState() != Model::STATE_ISLAND) return;
    fetchArrowImages();
    const float u = Dez::Environment::instance()->getUIScaleFactor();
    for (IslandLevelMarker* marker : islandModel.getMarkers()) {
        if (profile->isLevelComplete(marker->getId()) || !profile->isLevelPlayable(marker)) continue;
        Dez::ButtonGizmo* button = model->getLevelButton(marker->getId());
        if (!button) continue;
        // The button's depth goes along so that the camera places the arrow in the same layer as
        // its button.
        RenderArrow(g, camera, levelArrowImage, button->getPosition(), button->getDepth(), 0.0f, 10.0f, 20.0f * u,
                    0.2f, 0.2f);
    }
}
