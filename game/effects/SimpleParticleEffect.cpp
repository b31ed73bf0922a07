/*
 * Decides on each tick how many particles are due and leaves making and moving them to the base
 * class. It compares the number due since the start with the number already asked for, so
 * fractional rates work without a stored remainder.
 */
#include "game/effects/SimpleParticleEffect.h"

#include <climits>

#include "game/effects/SimpleParticleEffectTemplate.h"

SimpleParticleEffect::SimpleParticleEffect(const RozAva::TickClock& clock, const std::string& name, float depth,
                                           SimpleParticleEffectTemplate* tpl)
    : BaseParticleEffect(clock, name, depth, tpl), emitting(tpl->getRate() > 0.0f), rate(tpl->getRate()) {}

SimpleParticleEffect::SimpleParticleEffect(const RozAva::TickClock& clock, const std::string& name, float depth,
                                           int maxParticles)
    : BaseParticleEffect(clock, name, depth, maxParticles), emitting(false), rate(0.0f) {}

std::unique_ptr<RozAva::Cloneable> SimpleParticleEffect::clone(CopyMap* map) {
    return recorded(std::make_unique<SimpleParticleEffect>(*this), map);
}

bool SimpleParticleEffect::tick() {
    // A disabled tick isn't counted, so no backlog builds up meanwhile.
    if (!enabled) return false;
    if (tickCount == 0) emit(burstCount);
    if (emitting) {
        const float wanted = float(tickCount) * rate;
        // Converting a float too large for an int is undefined, hence the cap.
        const int target = wanted < float(INT_MAX) ? int(wanted) : INT_MAX;
        // With a rate of 0.5 and a burst of 3, nothing is added until the tick count reaches 8,
        // where 4 are due.
        if (target > emittedCount) emit(target - emittedCount);
    }
    bool empty = BaseParticleEffect::tick();
    ++tickCount;
    return empty && !emitting;
}

void SimpleParticleEffect::emit(int count) {
    BaseParticleEffect::emit(count);
    if (count > 0) emittedCount += count;
}

std::unique_ptr<Particle> SimpleParticleEffect::createParticle() {
    return BaseParticleEffect::createParticle();
}
