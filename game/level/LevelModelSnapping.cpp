// Which balls a free ball would join: strand targets, preview and climb
// strands, fading of overstretched previews, auto-attachment and the holding
// of a ball at strand length.
#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelModel.h"
#include "physics/CollisionListener.h"
#include "physics/World.h"

using RozAva::Vector2;

namespace {

// Counted twice in getDragStrandTargets, so a maxlen2 of 100 gives a search radius of 140.
constexpr float kReachMargin = 20.0f;  // world units
constexpr float kLineMargin = 30.0f;  // world units
constexpr float kMinPairAngle = 20.0f;  // degrees
// Overstretch beyond maxlen2 over which a preview goes from full to invisible.
constexpr float kFadeLength = 20.0f;  // world units
constexpr float kClimbLineMargin = 30.0f;  // world units

float distance(MubBall* a, MubBall* b) {
    return distance(a->getPosition(), b->getPosition());
}

// Distance of p from the infinite line through a and b (from a when they
// coincide).
float distanceFromLine(const Vector2& p, const Vector2& a, const Vector2& b) {
    const float len = distance(a, b);
    if (!(len > 0.0f)) return distance(p, a);
    return std::fabs((a.y - p.y) * (b.x - a.x) - (a.x - p.x) * (b.y - a.y)) / len;
}

// The angle at vertex v of the triangle v, p, q in degrees; a side of no
// length gives 0, so such a triangle never passes an angle test.
float angleAt(const Vector2& v, const Vector2& p, const Vector2& q) {
    const Vector2 u(p.x - v.x, p.y - v.y), w(q.x - v.x, q.y - v.y);
    const float lu = std::hypot(u.x, u.y), lw = std::hypot(w.x, w.y);
    if (!(lu > 0.0f) || !(lw > 0.0f)) return 0.0f;
    // Rounding can push the cosine of nearly parallel sides just past 1 or -1, where acos would
    // give NaN.
    const float c = std::clamp((u.x * w.x + u.y * w.y) / (lu * lw), -1.0f, 1.0f);
    return std::acos(c) * 180.0f / 3.1415927f;
}

// Target arrays keep their balls at the front and nulls behind; each cull restores that by
// clearing from the first unused slot.
void clearFrom(MubBall** targets, int from) {
    for (int i = from; i < LevelModel::kMaxDragStrands; ++i) targets[i] = nullptr;
}

// Marks every strand that touches geometry during one collision pass, and
// lets no such contact take effect.
class StrandGeometryProbe : public ZezuZod::CollisionListener {
public:
    bool handleCollision(ZezuZod::World*, ZezuZod::Body* a, ZezuZod::Body* b, const Vector2&, const Vector2&,
                         float) override {
        // The single | is deliberate: both calls must run, since either body may be the strand and
        // mark() has the side effect of setting its flag.
        return !(mark(a, b) | mark(b, a));
    }
    void handleCollisionsComplete(ZezuZod::World*) override {}

private:
    static bool mark(ZezuZod::Body* strandBody, ZezuZod::Body* other) {
        auto* strand = dynamic_cast<MubStrand*>(strandBody);
        if (!strand || dynamic_cast<MubStrand*>(other) || dynamic_cast<MubBall*>(other)) return false;
        // A body with contact switched off does not flag the strand, yet the pair still counts as
        // handled and is refused.
        if (other->isContactEnabled()) strand->geomIntersecting = true;
        return true;
    }
};

}  // namespace

// Gathers candidates in reach, drops those behind geometry, then culls by the template's strand
// count. The array needs kMaxDragStrands slots. Callers must go by the returned count, because a
// result of 0 can leave balls in the array, for example with one candidate and two strands.
int LevelModel::getDragStrandTargets(MubBall* ball, MubBall** targets) {
    clearFrom(targets, 0);
    BallTemplate* t = ball->getTemplate();
    const int s = t->strands;
    if (s == 0) return 0;
    const Vector2 p = ball->getPosition();
    // A ball the exit can take from here gets no targets, so it does not attach on its way out.
    if (exitReachable && exit && exit->canSuck(p) && exit->canSuck(t->name)) return 0;

    const float reach = float(t->maxlen2) + kReachMargin + kReachMargin;
    for (MubBall* other : balls) {
        if (other == ball || other->getTemplate()->grumpy) continue;
        const bool allowFalling = other->getState() == MubBall::falling && other->getTemplate()->fallingattachment;
        if (!other->canAttach(allowFalling)) continue;
        const float d = distance(other->getPosition(), p);
        if (d > reach) continue;
        // With the last slot taken, a candidate must be strictly nearer than the ball there; on a
        // tie the earlier one stays.
        MubBall* fourth = targets[kMaxDragStrands - 1];
        if (fourth && distance(fourth->getPosition(), p) <= d) continue;
        insertAtEndAndBubbleUp(targets, kMaxDragStrands, other, p);
    }
    int count = int(std::count_if(targets, targets + kMaxDragStrands, [](MubBall* b) { return b != nullptr; }));
    if (count > 0 && strandGeom) dropTargetsBehindGeometry(ball, targets, count);

    // A one-strand template with maxlen1 hangs from its nearest target; without it, exactly two
    // candidates are needed, to be joined as a pair.
    if (s == 1) {
        if (t->hasMaxlen1) return count >= 1 ? cullToSingleStrandTarget(targets, count) : 0;
        return count == 2 ? cullToTwoStrandTargets(ball, targets, count) : 0;
    }
    // A template with three or more strands also takes the pair route when only two candidates
    // remain.
    if (count == 2 || (count >= 3 && s == 2)) return cullToTwoStrandTargets(ball, targets, count);
    if (count >= 3) return cullToMoreThanTwoStrandTargets(ball, targets, count);
    return 0;
}

// Tests each line of attachment by putting a temporary strand into the level and running one
// collision pass with the probe listening. Without a physics world all targets stay.
void LevelModel::dropTargetsBehindGeometry(MubBall* ball, MubBall** targets, int& count) {
    ZezuZod::World* world = scene ? scene->getSimulation() : nullptr;
    if (!world) return;
    MubStrand* temporary[kMaxDragStrands] = {};
    for (int i = 0; i < count; ++i) {
        auto strand = std::make_unique<MubStrand>(ball->getTemplate(), ball, targets[i]);
        temporary[i] = strand.get();
        temporary[i]->setIsActive(false);
        temporary[i]->geomEnabled = true;
        add(std::move(strand));
    }
    StrandGeometryProbe probe;
    world->addCollisionListener(&probe);
    // Raised only around this one pass, so the level can tell it from ordinary collision
    // detection.
    checkingStrandGeom = true;
    world->detectCollisions();
    checkingStrandGeom = false;
    world->removeCollisionListener(&probe);
    // The result flags live on the temporary strands, so they are read before those are removed.
    const int kept = eliminateGeomIntersectingDragStrands(count, temporary, targets);
    // Still runs over the old count; lowering it first would leave some temporary strands in the
    // level.
    for (int i = 0; i < count; ++i) removeStrand(temporary[i], false, false);
    count = kept;
}

// Compacts in place and keeps the order: A, B, C with B flagged becomes A, C, null. Writing is
// safe because kept never passes i.
int LevelModel::eliminateGeomIntersectingDragStrands(int n, MubStrand** strands, MubBall** targets) {
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (!strands[i]->geomIntersecting) targets[kept++] = targets[i];
    }
    clearFrom(targets, kept);
    return kept;
}

// The first target always stays; only its partner is chosen. A partner whose line to it passes
// close to the ball wins over an earlier one that is merely legal. Returns 2, or 0 with the array
// cleared.
int LevelModel::cullToTwoStrandTargets(MubBall* ball, MubBall** targets, int count) {
    if (count < 2) {
        clearFrom(targets, 0);
        return 0;
    }
    MubBall* first = targets[0];
    const float maxlen1 = float(ball->getTemplate()->maxlen1);
    const Vector2 p = ball->getPosition();
    auto choose = [&](MubBall* second) {
        targets[1] = second;
        clearFrom(targets, 2);
        return 2;
    };
    for (int i = 1; i < count; ++i) {
        MubBall* c = targets[i];
        if (distance(first, c) < maxlen1 && !first->isAttachedTo(c) &&
            distanceFromLine(p, first->getPosition(), c->getPosition()) < kLineMargin)
            return choose(c);
    }
    for (int i = 1; i < count; ++i) {
        if (isLegalConnection(ball, first, targets[i])) return choose(targets[i]);
    }
    clearFrom(targets, 0);
    return 0;
}

// An unjoined pair would be bridged by one strand, so it must be closer than maxlen1. With double
// strands enabled, a joined pair would form a triangle with the ball, so no corner may be under
// kMinPairAngle: 20, 80, 80 degrees passes, 15, 80, 85 does not.
bool LevelModel::isLegalConnection(MubBall* ball, MubBall* a, MubBall* b) {
    const bool joined = a->isAttachedTo(b);
    const bool singleFits = distance(a, b) < float(ball->getTemplate()->maxlen1);
    if (!doubleStrandsEnabled) return singleStrandsEnabled && !joined && singleFits;
    if (!joined) return singleStrandsEnabled && singleFits;
    const Vector2 p = ball->getPosition(), pa = a->getPosition(), pb = b->getPosition();
    const float smallest = std::min({angleAt(p, pa, pb), angleAt(pa, p, pb), angleAt(pb, p, pa)});
    return smallest >= kMinPairAngle;
}

// Needs at least one target, which the caller has checked.
int LevelModel::cullToSingleStrandTarget(MubBall** targets, int) {
    clearFrom(targets, 1);
    return 1;
}

// Keeps the leading targets up to the strand count: four candidates and three strands give 3, with
// the fourth slot cleared.
int LevelModel::cullToMoreThanTwoStrandTargets(MubBall* ball, MubBall** targets, int count) {
    const int s = std::max(0, ball->getTemplate()->strands);
    clearFrom(targets, std::min(s, kMaxDragStrands));
    return std::min(count, s);
}

// Picks the active, walkable strand whose line runs closest to the point, or null; on a tie the
// earlier strand stays.
MubStrand* LevelModel::getClimbStrand(const Vector2& point) {
    if (!doubleStrandsEnabled) return nullptr;
    MubStrand* best = nullptr;
    float bestDistance = 0.0f;
    for (MubStrand* strand : strands) {
        MubBall* a = strand->getBall0();
        MubBall* b = strand->getBall1();
        if (!a || !b || !strand->isActive() || !strand->isWalkable()) continue;
        const float len = strand->getLength();
        const Vector2 pa = a->getPosition(), pb = b->getPosition();
        if (!(distance(pa, pb) > 0.0f)) continue;
        const float e = distanceFromLine(point, pa, pb);
        // The line is infinite, so the end distances bound it: 10 units past one end of a strand
        // 100 long is 110 from the other end and is rejected.
        if (e >= kClimbLineMargin || distance(point, pa) >= len || distance(point, pb) >= len) continue;
        if (!best || e < bestDistance) {
            best = strand;
            bestDistance = e;
        }
    }
    return best;
}

// Full up to maxlen2, then linear: with maxlen2 100, a length of 110 gives 0.5 and 120 or more
// gives 0.
float LevelModel::getVanishingFactor(MubStrand* strand) {
    MubBall* a = strand->getBall0();
    MubBall* b = strand->getBall1();
    if (!a || !b) return 1.0f;
    const float l = distance(a, b);
    const float m = float(strand->getTemplate()->maxlen2);
    if (l < m) return 1.0f;
    return std::max(0.0f, 1.0f - (l - m) / kFadeLength);
}

// Three or more previews stay fully visible however long they are. Fewer share one factor, so a
// pair fades together: 0.9 and 0.4 both become 0.4.
void LevelModel::updateVanishingFactors(MubStrand** strands, int n) {
    if (n <= 0) return;
    if (n >= 3) {
        for (int i = 0; i < n; ++i) {
            if (!strands[i]->isActive()) strands[i]->setVanishingFactor(1.0f);
        }
        return;
    }
    MubBall* a = strands[0]->getBall0();
    MubBall* b = strands[0]->getBall1();
    // A lone strand between two attached balls previews a bridge, not a hanging ball, so it does
    // not fade.
    if (n == 1 && a && b && a->isAttachedActively() && b->isAttachedActively()) {
        strands[0]->setVanishingFactor(1.0f);
        return;
    }
    float smallest = 1.0f;
    for (int i = 0; i < n; ++i) {
        if (!strands[i]->isActive()) smallest = std::min(smallest, getVanishingFactor(strands[i]));
    }
    for (int i = 0; i < n; ++i) {
        if (!strands[i]->isActive()) strands[i]->setVanishingFactor(smallest);
    }
}

// Ownership goes to the level through add(), hence the raw pointer taken beforehand. The natural
// length is the strand's length at creation.
MubStrand* LevelModel::makeRealStrand(BallTemplate* type, MubBall* from, MubBall* to) {
    auto made = std::make_unique<MubStrand>(type, from, to);
    MubStrand* strand = made.get();
    strand->geomEnabled = strandGeom;
    strand->setIsActive(true);
    strand->setVanishingFactor(0.0f);
    strand->setNaturalLength(strand->getLength());
    add(std::move(made));
    return strand;
}

// Two outcomes: the ball is used up as a strand between two unjoined targets, or it stays and gets
// a strand to each target.
void LevelModel::tryAttach(MubBall* ball) {
    MubBall* targets[kMaxDragStrands] = {};
    const int count = getDragStrandTargets(ball, targets);
    if (count == 0) return;
    ball->playSound(MubBall::SOUND_ATTACH, 1.0f, false);
    BallTemplate* type = ball->getTemplate();
    if (singleStrandsEnabled && count == 2 && !targets[0]->isAttachedTo(targets[1])) {
        MubStrand* strand = makeRealStrand(type, targets[0], targets[1]);
        // The ball leaves the level here and is handed to the new strand, so it is not touched
        // after this.
        carry(strand, removeBall(ball));
    } else if (doubleStrandsEnabled) {
        for (int i = 0; i < count; ++i) makeRealStrand(type, ball, targets[i]);
        ball->setState(MubBall::attached);
    }
    updateWalkingMap();
}

// --- holding a ball at strand length ------------------------------------------------------

void LevelModel::snapDragBall(int j, const Vector2& position) {
    // The slot index is not checked here, so j must be valid; an empty slot is fine.
    MubBall* ball = dragBall[j];
    if (!ball) return;
    ball->setGhostPosition(position);
    if (ball->canClimb()) ball->setGhostEnabled(true);
}

// Goes from the centre toward the wish by exactly radius: centre (0, 0), radius 50, toward (60,
// 80) gives (30, 40). With no direction to follow it returns the centre.
Vector2 LevelModel::snapToCircle(const Vector2& centre, float radius, const Vector2& toward) {
    const float d = distance(centre, toward);
    if (!(d > 0.0f)) return centre;
    return centre + (toward - centre) / d * radius;
}

// True means the ball must be held at out; false means the wish can stand, or the strands give no
// answer, and out is untouched.
bool LevelModel::getSnapPosition(int j, const Vector2& wanted, MubStrand** strands, int n, Vector2& out) {
    MubBall* ball = dragBall[j];
    if (!ball || (n != 1 && n != 2)) return false;
    Vector2 far[2];
    for (int i = 0; i < n; ++i) {
        MubBall* end = strands[i]->getOtherEnd(ball);
        if (!end) return false;
        far[i] = end->getPosition();
    }
    const BallTemplate* t = ball->getTemplate();
    if (n == 1) {
        const float m1 = float(t->maxlen1);
        // One unit of slack: with maxlen1 100, a wish at 100.5 stays free, while one at 101 is
        // pulled back to 100.
        if (distance(far[0], wanted) < m1 + 1.0f) return false;
        out = snapToCircle(far[0], m1, wanted);
        return true;
    }
    const float m = float(t->maxlen2);
    // The slack also lets a point snapped exactly onto a circle pass despite rounding.
    auto withinBoth = [&](const Vector2& p) {
        return distance(p, far[0]) <= m + 1.0f && distance(p, far[1]) <= m + 1.0f;
    };
    if (withinBoth(wanted)) return false;
    // Tries the simple pull toward the nearer end first; it serves only if the result is in reach
    // of the other end too.
    const Vector2& nearer = distance(wanted, far[0]) <= distance(wanted, far[1]) ? far[0] : far[1];
    out = snapToCircle(nearer, m, wanted);
    if (withinBoth(out)) return true;
    // The meeting point of the two circles of radius m nearer to the wish.
    const float d = distance(far[0], far[1]);
    out = Vector2();
    if (d > 0.0f && d <= 2.0f * m) {
        // Half the distance between the two meeting points: m 100 and d 120 give 80. The max
        // guards the root against rounding when d is close to 2m.
        const float h = std::sqrt(std::max(0.0f, m * m - d * d * 0.25f));
        const Vector2 mid((far[0].x + far[1].x) * 0.5f, (far[0].y + far[1].y) * 0.5f);
        // Unit vector at right angles to the line between the ends; the meeting points lie h along
        // it on either side of the middle.
        const Vector2 u(-(far[1].y - far[0].y) / d, (far[1].x - far[0].x) / d);
        const Vector2 p1(mid.x + u.x * h, mid.y + u.y * h), p2(mid.x - u.x * h, mid.y - u.y * h);
        out = distance(p1, wanted) <= distance(p2, wanted) ? p1 : p2;
    }
    return true;
}

// Velocity is cleared first, so each ball found between the two starts its fall from rest.
void LevelModel::dropBallsBetween(MubBall* a, MubBall* b) {
    for (MubBall* ball : balls) {
        if (!ball->isBetween(a, b)) continue;
        ball->setVelocity(0, 0);
        ball->setState(MubBall::falling);
    }
}
