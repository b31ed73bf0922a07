/*
 * Shows a sign in the level that draws attention until it is read and opens a paged dialogue when
 * clicked. The text is cut into pages once, at construction. Until the sign is read, tick can make
 * it pulse, and an attached particle effect may run beside it. A press followed by a release over
 * the sign pauses the game and hands the host a series of movies with a resume message behind
 * them. The read flag ties these together: opening the dialogue sets it, which ends the pulse, and
 * copies of the sign keep it.
 */
#include "game/level/SignPost.h"

#include <cmath>

#include "engine/core/Circle.h"
#include "engine/core/Messenger.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Mouse.h"
#include "game/animation/ImageDrawable.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/flow/MessageSender.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelModel.h"

namespace {

// The sign grows by up to this share, so its scale runs between 1 and 1.3 times the base.
constexpr float kPulseGrowth = 0.3f;
constexpr float kPulseSpeed = 8.0f;  // radians per second

// Every non-empty run of characters between separators is a page.
std::vector<Dez::UString> splitPages(const Dez::UString& text) {
    std::vector<Dez::UString> pages;
    int start = 0;
    while (start <= text.length()) {
        int end = text.findChar(L'|', start, false);
        if (end < 0) end = text.length();
        if (end > start) pages.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pages;
}

}  // namespace

SignPost::SignPost(LevelModel& owner, const std::string& id, float depth, Dez::Image* image, float rotation, float scaleX,
                   float scaleY, uint8_t alpha, int colour, const Dez::UString& text, const std::string& particles,
                   bool pulsing)
    : SceneObject(id, depth),
      host(owner.getHost()),
      level(&owner),
      pages(splitPages(text)),
      particlesName(particles),
      baseScaleX(scaleX),
      baseScaleY(scaleY),
      pulse(pulsing) {
    setDrawable(std::make_unique<ImageDrawable>(image, rotation, scaleX, scaleY, alpha, uint32_t(colour)));
    // The area has a fixed radius of 50, whatever the size or scale of the image.
    setBoundary(std::make_unique<RozAva::Circle>(0, 0, 50));
}

// The alert effect is left out because it is attached to the other sign; handleAdd makes one for
// the copy. The start time is taken over, so the pulse keeps its phase. The level pointer still
// names the old level until remap runs.
SignPost::SignPost(const SignPost& other)
    : SceneObject(other),
      wasRead(other.wasRead),
      host(other.host),
      level(other.level),
      startTime(other.startTime),
      pages(other.pages),
      particlesName(other.particlesName),
      baseScaleX(other.baseScaleX),
      baseScaleY(other.baseScaleY),
      pulse(other.pulse) {}

SignPost::~SignPost() = default;

std::unique_ptr<RozAva::Cloneable> SignPost::clone(CopyMap* map) {
    return recorded(std::unique_ptr<SignPost>(new SignPost(*this)), map);
}

void SignPost::remap(CopyMap& map) {
    SceneObject::remap(map);
    level = findCopy(level, map);
}

void SignPost::handleAdd(Dez::Scene* added) {
    SceneObject::handleAdd(added);
    EffectsFactory* effects = EffectsFactory::instance();
    // An effect that is already there is kept and not replaced by a second one.
    if (particlesName.empty() || !effects || alertEffect) return;
    alertEffect = effects->createAttached(particlesName, depth, this);
}

void SignPost::handleRemove(Dez::Scene* removed) {
    SceneObject::handleRemove(removed);
    alertEffect.reset();
}

bool SignPost::tick() {
    const float now = host.getGameTime();
    // The first tick fixes the start of the pulse. The effect also gets its colour here, from the
    // level's text colour at that moment.
    if (startTime < 0.0f) {
        startTime = now;
        if (alertEffect && level) alertEffect->color = level->textColor;
    }
    float f = 1.0f;
    // At the start the sine is 0 and the factor is 1.3; it falls to 1 where the sine reaches 1 or
    // -1. The absolute value halves the period to pi / 8, about 0.39 seconds.
    if (!wasRead && pulse) f = 1.0f + (1.0f - std::fabs(std::sin((now - startTime) * kPulseSpeed))) * kPulseGrowth;
    // Computed from the base scale each time, so the growth does not add up over ticks, and a read
    // sign falls back to its base size.
    if (auto* image = dynamic_cast<ImageDrawable*>(drawable)) image->setScale(baseScaleX * f, baseScaleY * f);
    if (alertEffect && alertEffect->tick()) alertEffect.reset();
    return false;
}

void SignPost::draw(Dez::Graphics* g, Dez::Camera* camera) {
    g->pushDebug("SignPost");
    SceneObject::draw(g, camera);
    // The hover highlight is the sign drawn a second time, added onto itself. The normal mode is
    // restored for what is drawn next.
    if (hovered) {
        g->setDrawMode(Dez::Graphics::DRAWMODE_ADDITIVE);
        SceneObject::draw(g, camera);
        g->setDrawMode(Dez::Graphics::DRAWMODE_NORMAL);
    }
    if (alertEffect) alertEffect->draw(g, camera);
    g->popDebug();
}

void SignPost::mouseEnter(Dez::Mouse* mouse) {
    if (!mouse || (level && level->continueButtonClicked) || !mouse->isEnabled() || !mouse->getButtonsEnabled())
        return;
    const int j = mouse->getId();
    // A pointer that is dragging a ball does not light the sign. The range check protects the
    // level's per-pointer arrays.
    if (level && j >= 0 && j < kPointerCount && level->getDragBall(j)) return;
    hovered = true;
}

void SignPost::mouseLeave(Dez::Mouse*) {
    hovered = false;
    // Leaving cancels the press, so coming back and releasing without a new press opens nothing.
    pressed = false;
}

void SignPost::mouseDown(Dez::Mouse*, const RozAva::Vector2&, int) {
    pressed = true;
}

// The release leaves the press standing: a later release over the sign opens
// the dialogue again.
void SignPost::mouseUp(Dez::Mouse* mouse, const RozAva::Vector2& p, int) {
    if (!pressed || !host.isGameMenuAllowed() || host.isUndoEffectInProgress() || host.isLevelEnding()) return;
    // Without a mouse the release counts as pointer 0.
    const int j = mouse ? mouse->getId() : 0;
    // The ball is let go before the last checks, so it is released even when they keep the
    // dialogue from opening.
    if (level && j >= 0 && j < kPointerCount) level->releaseDragBall(j, p, false);
    if ((level && level->continueButtonClicked) || host.isControllerPaused()) return;
    openDialogue(j, p);
}

// The order matters: the pause message goes out at once, the movies are queued, and the resume
// message is queued last so that the game stays paused through the dialogue.
void SignPost::openDialogue(int, const RozAva::Vector2&) {
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance()) messenger->sendMessage("pause", nullptr, nullptr);
    wasRead = true;
    // Only the supply of new particles ends here; the effect itself stays until its tick reports
    // that it is done.
    if (alertEffect) alertEffect->emitting = false;
    if (level) level->stopAllWhistles();
    LevelFactory* factory = LevelFactory::instance();
    const std::string prefix = dialoguePrefix(level && factory ? factory->getId(level) : std::string(), host);
    for (const DialogueStep& step : dialogueSeries(prefix, pages.size()))
        host.queueDialogueMovie(step.movie, pages[step.page], step.untilClick);
    host.queueTickable(std::make_unique<MessageSender>("resume"));
}

// Three movies per page: a way in, a loop that waits for a click, and a way out. Two pages give
// _in, _loop, _flipin for the first and _flipout, _loop, _out for the second. No pages give an
// empty series.
std::vector<SignPost::DialogueStep> SignPost::dialogueSeries(const std::string& prefix, size_t pageCount) {
    std::vector<DialogueStep> series;
    for (size_t k = 0; k < pageCount; ++k) {
        series.push_back({prefix + (k == 0 ? "_in" : "_flipout"), k, false});
        series.push_back({prefix + "_loop", k, true});
        series.push_back({prefix + (k + 1 == pageCount ? "_out" : "_flipin"), k, false});
    }
    return series;
}

// The later islands have a sign of their own; the corporation levels keep
// the first one, except the last corporation level.
std::string SignPost::dialoguePrefix(const std::string& levelId, const LevelHost& host) {
    static const std::string kPlain = "signpostDlg";
    static const std::string kLater = "signpostDlgIsh";
    // The ids named here are settled first; for the others the host's island state decides.
    if (levelId == "kezc3d") return kLater;
    if (levelId == "kezcd" || levelId == "cotm" || levelId == "cotmd") return kPlain;
    return host.isFourthIslandOpenToPlayer() ? kLater : kPlain;
}

// Marks the sign as read without a dialogue: the particles run out and the next tick puts it back
// to its base size.
void SignPost::stopBeingAnnoying() {
    if (alertEffect) alertEffect->emitting = false;
    wasRead = true;
}
