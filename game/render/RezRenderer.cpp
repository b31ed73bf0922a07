#include "game/render/RezRenderer.h"

#include "engine/graphics/Graphics.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/animation/MoviePlayer.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/render/LoadingScreenRenderer.h"

RezRenderer::RezRenderer() : loadingScreenRenderer(std::make_unique<LoadingScreenRenderer>()) {}

RezRenderer::~RezRenderer() = default;

void RezRenderer::draw(Dez::Graphics* g) {
    Model* model = Rez::instance()->model;
    if (!model) return;
    g->pushDebug("RezRenderer");
    g->setZTestEnabled(false);
    LevelModel* level = model->getLevelModel();
    if (level && level->getScene()) g->setClearColor(level->getScene()->getBackgroundColor());
    if (levelRenderingEnabled && model->getState() == Model::STATE_STARTUP) loadingScreenRenderer->draw(g);
    drawOverlay(g, model->getCamera());
    g->popDebug();
}

void RezRenderer::drawOverlay(Dez::Graphics* g, Dez::Camera*) {
    Rez* rez = Rez::instance();
    Model* model = rez->model;
    if (model->getMoviePlayerCount() > 0) {
        float scale = 1.0f;
        float x = 0.0f;
        float y = 0.0f;
        rez->getMovieTransform(&scale, &x, &y);
        for (int i = 0; i < model->getMoviePlayerCount(); ++i) {
            MoviePlayer* player = model->getMoviePlayer(i);
            player->draw(g, player->isRealTime() ? rez->getAppTime() : rez->getGameTime(), scale, x, y);
        }
    }
    model->getOverlayScene()->draw(g, -99999.0f, 99999.0f, true);
    if (model->isGameMenuShowing() && model->getGameMenuScene()) {
        Dez::Scene* menu = model->getGameMenuScene();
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

void RezRenderer::update() {
    loadingScreenRenderer->update();
    loadingScreenRenderer->update();
}

void RezRenderer::stopAddingLabels() {
    loadingScreenRenderer->stopAddingLabels();
}

bool RezRenderer::isLoadingScreenDone() const {
    return loadingScreenRenderer->isDone();
}
