/*
 * Runs a time flash in two phases: the first tick() slows the host's time factor and performs the
 * undo, and later ticks raise the factor to 1. The factor lives in the host, and draw() reads its
 * brightness from there, so the flash fades as time speeds up.
 */
#include "game/level/UndoEffect.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Camera.h"
#include "game/level/LevelHost.h"

Dez::Image* UndoEffect::gImage = nullptr;

namespace {

constexpr float kTimeStep = 0.016f;  // of the time factor, gained each update

float depthBelowCamera(const LevelHost& host) {
    Dez::Camera* camera = host.getCamera();
    return camera ? camera->getDepth() - 10.0f : 0.0f;
}

}  // namespace

UndoEffect::UndoEffect(LevelHost& host, TimeBug* bug)
    : Dez::SceneObject("", depthBelowCamera(host)), host(host), timeBug(bug) {
    // Tried again by each new effect while the image is still null.
    if (!gImage) gImage = Dez::Environment::getImage("IMAGE_GLOBAL_UNDO_BG");
}

bool UndoEffect::tick() {
    if (pending) {
        host.undoEffectStarted();
        pending = false;
        host.setTimeFactor(kTimeStep);
        if (timeBug) host.undo(timeBug);
        timeBug = nullptr;
        Dez::Environment::playSound("SOUND_GLOBAL_UNDO", false, 1.0f);
    } else {
        // The cap yields exactly 1.0f, which the exact comparison below relies on. From 0.016 the
        // factor reaches 0.992 on the 62nd tick and 1 on the 63rd.
        host.setTimeFactor(std::min(host.getTimeFactor() + kTimeStep, 1.0f));
    }
    if (host.getTimeFactor() != 1.0f) return false;
    host.undoEffectEnded();
    return true;
}

// A factor of 0.016 gives 246, 0.25 gives 127, and 0.5 or more gives 0.
int UndoEffect::greyLevel(float timeFactor) {
    const float above = (1.0f - timeFactor) - 0.5f;
    return above >= 0.0f ? int(255.0f * 2.0f * above) : 0;
}

void UndoEffect::draw(Dez::Graphics* g, Dez::Camera*) {
    // An empty image has no size to stretch over the surface.
    if (!gImage || gImage->getWidth() <= 0 || gImage->getHeight() <= 0) return;
    g->pushDebug("UndoEffect");
    const unsigned int c = unsigned(greyLevel(host.getTimeFactor()));
    g->setDrawMode(Dez::Graphics::DRAWMODE_ADDITIVE);
    g->setColorizationEnabled(true);
    // The multiplication repeats the grey in red, green and blue: 127 becomes 0xFF7F7F7F.
    g->setColor(0xFF000000u + c * 0x010101u);
    const int width = g->getWidth();
    const int height = g->getHeight();
    g->pushTransform();
    g->scale(float(2 * (width / gImage->getWidth())), float(2 * (height / gImage->getHeight())));
    g->translate(float(width / 2), float(height / 2));
    g->drawImage(gImage);
    g->popTransform();
    g->setDrawMode(Dez::Graphics::DRAWMODE_NORMAL);
    g->setColorizationEnabled(false);
    g->popDebug();
}

// Forgetting the bug keeps the first tick from undoing a second time; that tick still slows time
// and plays the sound.
void UndoEffect::cancel() {
    if (!pending || !timeBug) return;
    host.undo(timeBug);
    timeBug = nullptr;
}
