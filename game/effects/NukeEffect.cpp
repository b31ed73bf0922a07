/*
 * Runs a timed flash over the whole surface. The first tick records the start, shakes the level,
 * plays the sound and reports the start to the host; the tick after the duration reports the end
 * and returns true. Drawing reads the same start time and fades the flash out.
 */
#include "game/effects/NukeEffect.h"

#include <algorithm>

#include "engine/core/GameClock.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Camera.h"
#include "game/effects/EffectHost.h"

namespace {

constexpr float kQuakeStrength = 30.0f;  // world units of camera sway, before the quake's cap

float depthBelowCamera(EffectHost& host) {
    Dez::Camera* camera = host.getCamera();
    // Without a camera the depth is 0. It is read once, at construction, and does not follow the
    // camera later.
    return camera ? camera->getDepth() - 10.0f : 0.0f;
}

}  // namespace

NukeEffect::NukeEffect(const RozAva::GameClock& clock, EffectHost& host)
    : Dez::SceneObject("", depthBelowCamera(host)),
      clock(&clock),
      host(&host),
      image(Dez::Environment::getImage("IMAGE_GLOBAL_UNDO_BG")) {}

bool NukeEffect::tick() {
    // The negative start time lets this block run once, so the host hears of one start.
    if (startTime < 0.0f) {
        startTime = clock->getAppTime();
        host->shakeLevel(kQuakeStrength, kDuration);
        Dez::Environment::playSound("SOUND_GLOBAL_NUKE", false, 1.0f);
        host->handleUndoEffectStarted();
    }
    if (clock->getAppTime() <= startTime + kDuration) return false;
    host->handleUndoEffectEnded();
    return true;
}

int NukeEffect::greyLevel(float elapsed) {
    // The level falls from 127 at the start to 63 halfway and is held at 0 once time is up.
    const float f = std::max(0.0f, (1.0f - elapsed / kDuration) * 0.5f);
    return int(f * 255.0f);
}

void NukeEffect::draw(Dez::Graphics* g, Dez::Camera*) {
    // An empty image has no size to stretch over the surface.
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return;
    g->pushDebug("NukeEffect");
    const unsigned int grey = unsigned(greyLevel(clock->getAppTime() - startTime));
    g->setDrawMode(Dez::Graphics::DRAWMODE_ADDITIVE);
    g->setColorizationEnabled(true);
    // The same level goes into red, green and blue: 127 gives 0xFF7F7F7F. In additive mode darker
    // grey adds less light, so the fade needs no change of alpha.
    g->setColor(0xFF000000u + grey * 0x10000u + grey * 0x100u + grey);
    const int width = g->getWidth();
    const int height = g->getHeight();
    g->pushTransform();
    g->scale(float(2 * (width / image->getWidth())), float(2 * (height / image->getHeight())));
    g->translate(float(Dez::Environment::screenWidth() / 2), float(Dez::Environment::screenHeight() / 2));
    g->drawImage(image);
    g->popTransform();
    g->setDrawMode(Dez::Graphics::DRAWMODE_NORMAL);
    g->setColorizationEnabled(false);
    g->popDebug();
}
