/*
 * Sets up a particle from values its maker has already chosen, with no definition and no random
 * draws, and draws just its rectangle of a shared image. Motion, ageing and shrinking come from
 * Particle unchanged.
 */
#include "game/effects/ShatterParticle.h"

#include "engine/graphics/Graphics.h"

ShatterParticle::ShatterParticle(const RozAva::TickClock& clock, Dez::Image* pieceImage, const RozAva::Rect& source,
                                 const RozAva::Vector2& pieceVelocity, const RozAva::Vector2& pieceAcceleration,
                                 float pieceDampening, float pieceLifespan, float pieceFinalScale, bool pieceFade,
                                 float pieceRotationSpeed, float rotation, float pieceScale)
    : Particle(clock), source(source) {
    image = pieceImage;
    velocity = pieceVelocity;
    acceleration = pieceAcceleration;
    dampening = pieceDampening;
    lifespan = pieceLifespan;
    // Must come from the same live clock that remainingLife() reads, or the shrinking would not
    // span the whole life.
    deathTime = gameTimeNow() + pieceLifespan;
    finalScale = pieceFinalScale;
    fade = pieceFade;
    rotationSpeed = pieceRotationSpeed;
    initialRotation = rotation;
    scale = pieceScale;
}

void ShatterParticle::draw(Dez::Graphics* g, Dez::Camera* camera, float depth) {
    g->pushDebug("ShatterParticle");
    Particle::draw(g, camera, depth, &source);
    g->popDebug();
}

// Whoever copies particles has to expect null here and skip the piece.
std::unique_ptr<Particle> ShatterParticle::clone() {
    return nullptr;
}
