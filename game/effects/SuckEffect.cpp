/*
 * Feeds dust into the level's exit at a calm or an intense pace. The base class's tick() calls for
 * particles at the current rate, and createParticle() places each on a ring and hands it the
 * centre and a pull to follow. setIntense() switches the pace by scaling the rate and pull in
 * place, and starts or stops the sounds.
 */
#include "game/effects/SuckEffect.h"

#include <cmath>
#include <vector>

#include "engine/audio/SoundPlayer.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "game/effects/ParticleRandom.h"
#include "game/effects/ParticleTemplate.h"
#include "game/effects/SuckEffectParticle.h"
#include "game/level/LevelExit.h"

namespace {

const int kSlots = 32;
const float kRate = 0.03f;  // particles per update
const float kPull = 0.0005f;  // share of the way in per update, gained each update
const float kIntenseRate = 60.0f;
const float kIntensePull = 12.0f;
const float kTwoPi = 6.2831855f;
const float kPi = 3.1415927f;

// Dust that neither moves by itself nor expires: the particle moves it.
std::unique_ptr<ParticleTemplate> dustDefinition(std::vector<std::string> images) {
    // Speed and acceleration are 0, dampening and both scales are 1 and the life is -1, so
    // Particle's own motion, shrinking and expiry have no effect.
    return std::make_unique<ParticleTemplate>(std::move(images), 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f,
                                              1.0f, false, false, 1.0f, false, 1.0f, 0.0f, 0.0f, -1.0f, -1.0f);
}

Dez::Sound* soundById(const char* id) {
    Dez::ResourceManager* resources = Dez::Environment::instance()->getResourceManager();
    return resources ? resources->getSound(id) : nullptr;
}

}  // namespace

SuckEffect::SuckEffect(const RozAva::TickClock& clock, float depth, bool startIntense, LevelExit* exit)
    : SimpleParticleEffect(clock, "", depth, kSlots), pull(kPull) {
    // The order matters: createParticle() takes the first definition when calm and the second when
    // intense.
    addParticleDefinition(dustDefinition({"IMAGE_FX_DUST1", "IMAGE_FX_DUST2"}));
    addParticleDefinition(dustDefinition({"IMAGE_FX_DUST1", "IMAGE_FX_DUST2", "IMAGE_FX_DUST3"}));
    rate = kRate;
    burstCount = 0;
    emitting = true;
    if (exit) setSuction(exit->getPosition(), exit->radius);
    // Comes last because it multiplies the rate and pull set above. A calm start matches the
    // initial flag and returns at once, without playing the end sound.
    setIntense(startIntense);
}

std::unique_ptr<RozAva::Cloneable> SuckEffect::clone(CopyMap* map) {
    return recorded(std::make_unique<SuckEffect>(*this), map);
}

void SuckEffect::setSuction(const RozAva::Vector2& at, float suctionRadius) {
    centre = at;
    radius = suctionRadius;
    setPosition(at);
}

std::unique_ptr<Particle> SuckEffect::createParticle() {
    const float theta = ParticleRandom::unit() * kTwoPi - kPi;
    // A radius of 100 gives distances from 70 to 110.
    const float distance = radius * (0.7f + 0.4f * ParticleRandom::unit());
    ParticleTemplate* definition = definitions[intense ? 1 : 0].get();
    const float startX = centre.x + float(distance * std::cos(double(theta)));
    const float startY = centre.y + float(distance * std::sin(double(theta)));
    // Varies by a fifth either way, so the dust doesn't arrive in step: 0.0004 to 0.0006 when
    // calm, 0.0048 to 0.0072 when intense.
    const float acceleration = (0.8f + 0.4f * ParticleRandom::unit()) * pull;
    return std::make_unique<SuckEffectParticle>(*clock, definition, startX, startY, centre, acceleration);
}

void SuckEffect::setIntense(bool value) {
    // Without this, a repeated call would scale again, taking the rate from 1.8 to 108, and
    // restart the sounds.
    if (value == intense) return;
    intense = value;
    if (intense) {
        rate *= kIntenseRate;
        pull *= kIntensePull;
        Dez::SoundPlayer* player = Dez::Environment::instance()->getSoundPlayer();
        if (player) player->playSoundChain({soundById("SOUND_GLOBAL_SUCK_BEGIN"), soundById("SOUND_GLOBAL_SUCK_LOOP")}, true);
    } else {
        // Undoes the multiplication above, so both branches must use the same factors.
        rate /= kIntenseRate;
        pull /= kIntensePull;
        stopLoopingSound();
    }
    // The rate starts anew from the switch, with no catch-up burst.
    tickCount = 1;
    // At the intense rate of 1.8 the next tick has 1 due and adds none; the one after has 3 due
    // and adds 2.
    emittedCount = 1;
}

// Finds the loop by its sound id and not by a handle, so it needs no effect object.
void SuckEffect::stopLoopingSound() {
    Dez::SoundPlayer* player = Dez::Environment::instance()->getSoundPlayer();
    if (player) player->stopSound(soundById("SOUND_GLOBAL_SUCK_LOOP"));
    Dez::Environment::playSound("SOUND_GLOBAL_SUCK_END", false, 1.0f);
}
