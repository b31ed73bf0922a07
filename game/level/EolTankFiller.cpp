#include "game/level/EolTankFiller.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/effects/Water.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelModel.h"

namespace {

Dez::SceneObject* tankObject(const LevelModel* level, const char* name) {
    Dez::Scene* scene = level ? level->tankScene.get() : nullptr;
    Dez::SceneObject* found = scene ? scene->getObjectById(name) : nullptr;
    if (!found) RozAva::debugLog("tank: no \"%s\" in the tank scene; that part of the tank is left out\n", name);
    return found;
}

// Within float noise of the end of the balls' span.
constexpr float kAllDue = 0.9999f;

}  // namespace

// The tank water stays off until the liquid starts to rise.
EolTankFiller::EolTankFiller(LevelHost& host, LevelModel* level)
    : host(host),
      level(level),
      liquid(dynamic_cast<Water*>(tankObject(level, "tankMub"))),
      gush(dynamic_cast<SimpleParticleEffect*>(tankObject(level, "mubGush"))) {
    if (liquid) liquid->setEnabled(false);
}

bool EolTankFiller::tick() {
    if (cancelled) return true;
    const float now = host.getGameTime();
    if (startTime < 0.0f) {
        startTime = now;
        hideBalls();
    }
    const float t = now - startTime;
    runGush(t);
    raiseLiquid(t);
    showNextBall(t);
    return t >= 4.4f;
}

// Out of sight until each one's turn to drop in.
void EolTankFiller::hideBalls() {
    if (level) {
        for (int i = 0; i < level->getTankBallCount(); ++i) level->getTankBall(i)->setPosition(1000.0f, 0.0f);
    }
}

void EolTankFiller::runGush(float t) {
    if (!gush) return;
    if (!gushStarted && t >= 1.0f) {
        gush->enabled = true;
        gushStarted = true;
    } else if (gushStarted && t >= 4.0f && gush->emitting) {
        gush->emitting = false;
    }
}

void EolTankFiller::raiseLiquid(float t) {
    if (t < 1.5f || t > 4.2f) return;
    const float surface = (t - 1.5f) / 2.6999998f * 225.0f;
    if (liquid) {
        liquid->setEnabled(true);
        liquid->adjustSurfaceHeight(surface - liquidLevel);
    }
    liquidLevel = surface;
}

void EolTankFiller::showNextBall(float t) {
    if (!level || t < 1.9f) return;
    // Game time is a float sum of update steps, so the update meant for 3.5 s
    // can read a hair before or after it: near the end of the span every ball
    // is due, and a ball still hidden at 3.5 s drops in after it, one per
    // update, rather than staying out of sight for good.
    const int count = level->getTankBallCount();
    const float share = (t - 1.9f) / 1.6f;
    const int target = share >= kAllDue ? count : int(float(count) * share);
    if (ballsShown >= target || ballsShown >= count) return;
    MubBall* ball = level->getTankBall(ballsShown++);
    ball->setScale(std::min(1.0f, ball->getScale() * 2.0f));
    ball->updateGeomSize();
    Dez::Environment* env = Dez::Environment::instance();
    Dez::Graphics* g = env ? env->getGraphics() : nullptr;
    const float x = g ? float(g->getWidth()) * 0.5f : 0.0f;
    const float y = host.getBaseZoom() * 110.0f;
    ball->setPosition(level->tankScene->getCamera()->screenToWorld(RozAva::Vector2(x, y), 0.0f));
    const float r = RozAva::randomUnit();
    ball->setVelocity(r * 2.0f - 1.0f, -4.0f);
}
