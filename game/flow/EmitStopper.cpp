/*
 * Clears the effect's emitting flag whether the step runs or is cancelled.
 */
#include "game/flow/EmitStopper.h"

#include "game/effects/SimpleParticleEffect.h"

EmitStopper::EmitStopper(SimpleParticleEffect* effect) : effect(effect) {}

bool EmitStopper::tick() {
    cancel();
    return true;
}

void EmitStopper::cancel() {
    if (effect) effect->emitting = false;
}
