/*
 * Cuts an image into a grid and throws the pieces outward, each with an optional puff of dust at
 * the same spot. All the work happens in the constructor: it sizes the ring from the grid, borrows
 * a particle definition from a temporary dust effect, then walks the grid once to create and place
 * the particles. After that the base class runs them, and emitting or copying does nothing.
 */
#include "game/effects/ShatterParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Rect.h"
#include "engine/graphics/Image.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/ParticleRandom.h"
#include "game/effects/ShatterParticle.h"
#include "game/effects/SimpleParticleEffect.h"

namespace {

const char* const kDustEffect = "geomExplosionDust";
const float kTwoPi = 6.2831855f;

// The image's size and the size of one piece, in image pixels; a size of 0 yields no pieces.
struct Grid {
    float width;
    float height;
    float pieceWidth;
    float pieceHeight;

    // Calls visit(x, y) for the top left corner of every piece. The corners
    // are accumulated in floats, so a size that does not divide evenly can
    // get one more, nearly empty, column or row.
    template <typename Visit>
    void forEachPiece(Visit visit) const {
        for (float y = 0.0f; y < height; y += pieceHeight) {
            for (float x = 0.0f; x < width; x += pieceWidth) visit(x, y);
        }
    }

    // Counts with the same walk that creates the pieces, so an extra column or row from rounding
    // is counted too; columns times rows could fall short.
    int pieceCount() const {
        int count = 0;
        forEachPiece([&count](float, float) { ++count; });
        return count;
    }
};

// A 100 by 60 image in 4 columns and 3 rows has pieces of 25 by 20, 12 in all, and so 24 slots.
// Without an image the sizes are 0 and the walk ends at once.
Grid gridOf(Dez::Image* image, int columns, int rows) {
    const float w = image ? float(image->getWidth()) : 0.0f;
    const float h = image ? float(image->getHeight()) : 0.0f;
    return {w, h, w / float(std::max(1, columns)), h / float(std::max(1, rows))};
}

// The first particle definition of the dust effect, with the effect that owns
// it; null when the effects file has none.
std::unique_ptr<SimpleParticleEffect> makeDust() {
    EffectsFactory* effects = EffectsFactory::instance();
    std::unique_ptr<SimpleParticleEffect> dust = effects ? effects->createSimple("", kDustEffect, 0.0f) : nullptr;
    if (!dust || dust->getDefinitions().empty()) {
        RozAva::debugLog("shatter: the effect '%s' has no particles; pieces fly without dust\n", kDustEffect);
        return nullptr;
    }
    return dust;
}

}  // namespace

// Every piece and every puff of dust needs its own slot in the ring.
ShatterParticleEffect::ShatterParticleEffect(const RozAva::TickClock& clock, const std::string& id, float depth,
                                             Dez::Image* image, const RozAva::Vector2& position, float angle, float,
                                             float, int columns, int rows)
    : BaseParticleEffect(clock, id, depth, 2 * gridOf(image, columns, rows).pieceCount()) {
    // Worked out again because the base class needed the count before any local could exist.
    const Grid grid = gridOf(image, columns, rows);
    const int halfWidth = image ? image->getWidth() / 2 : 0;
    const int halfHeight = image ? image->getHeight() / 2 : 0;
    std::unique_ptr<SimpleParticleEffect> dust = grid.pieceCount() > 0 ? makeDust() : nullptr;
    // Points into the local dust effect, which must live until the walk is done. The puffs take
    // their values from it while being built and keep no pointer to it.
    ParticleTemplate* dustDefinition = dust ? dust->getDefinitions().front().get() : nullptr;
    const double c = std::cos(double(angle));
    const double s = std::sin(double(angle));

    grid.forEachPiece([&](float x, float y) {
        RozAva::Rect source(0, 0, 0, 0, false);
        source.set(x, y, grid.pieceWidth, grid.pieceHeight, false);
        // Trims the last column and row to the image, so that a piece added by rounding doesn't
        // reach past its edge.
        source.right = std::min(source.right, grid.width);
        source.bottom = std::min(source.bottom, grid.height);
        // Sideways speed lies in -8 to 8 and upward speed in -3 to 24, so most pieces rise first
        // and then fall under the acceleration of -0.25.
        const float vx = ParticleRandom::unit() * 16.0f - 8.0f;
        const float vy = ParticleRandom::unit() * 27.0f - 3.0f;
        const float spin = 1.0f + 3.0f * ParticleRandom::unit();
        const float size = 1.0f + 2.0f * ParticleRandom::unit();
        auto piece = std::make_unique<ShatterParticle>(clock, image, source, RozAva::Vector2(vx, vy),
                                                       RozAva::Vector2(0.0f, -0.25f), 0.99f, 4.0f, 0.0f, false, spin,
                                                       angle, size);
        // Takes the corner relative to the image's centre, turns it by the image's angle and moves
        // it into the world. In an image 100 wide, a corner at x = 25 lies at -25, which is 25
        // left of the position when the angle is 0.
        const double dx = double(x) - halfWidth;
        const double dy = double(y) - halfHeight;
        const RozAva::Vector2 at(float(dx * c - dy * s) + position.x, float(dx * s + dy * c) + position.y);
        piece->setPosition(at);
        addParticle(std::move(piece));
        // Leaves only this visit; the walk goes on with the next piece.
        if (!dustDefinition) return;
        // A random turn over the full circle keeps the puffs from all drifting the same way.
        auto puff = std::make_unique<Particle>(clock, dustDefinition, ParticleRandom::unit() * kTwoPi);
        puff->setPosition(at);
        addParticle(std::move(puff));
    });
}

std::unique_ptr<RozAva::Cloneable> ShatterParticleEffect::clone(CopyMap*) {
    return nullptr;
}

void ShatterParticleEffect::remap(CopyMap&) {}

void ShatterParticleEffect::emit(int) {}
