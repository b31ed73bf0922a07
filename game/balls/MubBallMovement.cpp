// How a ball moves by itself, once per update: its tick, the motor, turning
// around, climbing along strands and riding the exit pipe.
#include <cmath>
#include <cstdlib>

#include "engine/core/TickClock.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelModel.h"
#include "game/level/Pipe.h"
#include "physics/Motor.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kMaxTankSpeed = 10.0f;  // world units per physics step
constexpr float kPipeSpeed = 12.0f;  // world units per update at time factor 1
constexpr float kNoClimbAfterFall = 0.5f;  // seconds

RozAva::Vector2 minus(const RozAva::Vector2& a, const RozAva::Vector2& b) {
    return a - b;
}

// Without a level the factor is 1, so callers can multiply by it unchecked.
float speedFactorOf(LevelModel* level) {
    return level ? level->getBallSpeedFactor() : 1.0f;
}

}  // namespace

// Steps run in a fixed order because later ones read the state that earlier ones set. A ball that
// starts falling in the climbing or walking branch is no longer walking when checkTurnAround() is
// reached. The death time is tested after the other state changes, so it overrides whatever state
// they chose.
bool MubBall::tick() {
    const float t = now();
    limitTankSpeed();
    Body::tick();
    if (state == dragging) setDisabled(false);
    ++tickCount;
    if (onFire) burn(t);
    leaveBurningStrand(t);
    updateEyeOpenness();
    if (state == climbing) {
        climb();
    } else if (state == pipe) {
        tickPipe();
    } else if (state == walking && touchesNothing()) {
        setState(falling);
    }
    updatePulse(t);
    if (tickCount % 2 == 0) updateParts(t);
    updateBlinks(t);
    // The motor is refreshed on every sixth tick only, so its settings can lag behind a state
    // change by up to six ticks.
    if (tickCount % 6 == 0) tickMotor();
    if (state == walking) checkTurnAround();
    if (levelScene && popped && t > popTime) releaseContents(t);
    spreadDiscovery();
    fallWhenUnsupported();
    if (t > deathTime) setState(dead);
    thrust();
    return false;
}

// Scales both components by the same factor, so the direction is kept: (12, 16) has speed 20 and
// becomes (6, 8). The division is only reached above the cap, so the speed is never 0 there.
void MubBall::limitTankSpeed() {
    if (state != tank) return;
    const RozAva::Vector2 v = getVelocity();
    const float speed = length(v);
    if (speed > kMaxTankSpeed) setVelocity(v.x / speed * kMaxTankSpeed, v.y / speed * kMaxTankSpeed);
}

void MubBall::burn(float t) {
    // A positive strandIgniteTime means the strands are still waiting to be lit; setting it to -1
    // makes this happen once per ignition.
    if (strandIgniteTime > 0.0f && t >= strandIgniteTime) {
        setStrandsOnFire();
        strandIgniteTime = -1.0f;
    }
    if (t > ignitionTime + tpl->burntime) setState(dead);
}

void MubBall::leaveBurningStrand(float t) {
    if (state != climbing || !climbStrand || !climbStrand->isBurning()) return;
    // The pause keeps canClimb() false for half a second, so the ball cannot go straight back onto
    // a strand. Left at time 10, it may climb again once the time is past 10.5.
    noClimbUntil = t + kNoClimbAfterFall;
    setState(falling);
}

void MubBall::spreadDiscovery() {
    // The random draw comes last, so only a discovered, actively attached ball makes it. Such a
    // ball passes discovery on about once in 30 ticks.
    if (!discovered || !isAttachedActively() || std::rand() % 30 != 0) return;
    // The loop runs over a copy of the list, so it stays valid even if a call inside it changes
    // the ball's strands. The other end can be null when that ball has been forgotten by the
    // strand.
    for (MubStrand* strand : std::vector<MubStrand*>(strands)) {
        MubBall* other = strand->getOtherEnd(this);
        if (other && !other->discovered) other->setDiscovered(true);
    }
}

// Unlike the walking test in tick(), this one also covers standing balls, and it spares static
// balls and those held by an active attachment.
void MubBall::fallWhenUnsupported() {
    if (state != walking && state != standing) return;
    if (!tpl->isStatic && touchesNothing() && !isAttachedActively()) setState(falling);
}

// Only a ball in a physics world can lose its footing: one drawn by something
// else (a time bug's body) keeps the state its owner gives it.
bool MubBall::touchesNothing() {
    return isInWorld(nullptr) && !isInContact();
}

void MubBall::thrust() {
    if (tpl->thrust == 0.0f || !isAttachedActively()) return;
    const float d = length(thrustDirection);
    // Written as a negated comparison so that a NaN length is rejected along with 0. Direction (3,
    // 4) with a thrust of 10 gives the force (6, 8).
    if (!(d > 0.0f)) return;
    addForce(thrustDirection.x / d * tpl->thrust, thrustDirection.y / d * tpl->thrust);
}

// --- the motor -----------------------------------------------------------------

void MubBall::tickMotor() {
    if (!motor) return;
    // The force starts at 0 on each refresh, so any state without a case below, such as falling,
    // leaves the motor powerless.
    motor->setMaxForce(0.0f);
    switch (state) {
        case walking: {
            // The sign is taken from the motor's present speed, so a reversal made by
            // checkTurnAround() survives this refresh.
            const float k = motor->getRotationSpeed() < 0.0f ? -1.0f : float(int(speedFactorOf(level)));
            motor->setRotationSpeed(discovered ? k * walkSpeed * speedMultiplier : 0.0f);
            motor->setMaxForce(tpl->walkforce);
            break;
        }
        case climbing:
            motor->setRotationSpeed(0.0f);
            motor->setMaxForce(10.0f);
            if (getRotationSpeed() < 0.001f) turnClimberUpright();
            break;
        case dragging:
            if (tpl->hingedrag) {
                motor->setRotationSpeed(0.0f);
                motor->setMaxForce(1000.0f);
            }
            break;
        case attached:
        case detaching:
        case standing:
        case stuck:
        case stuck_attached:
        case stuck_detaching:
            // A fixed ball keeps the zero force set above; the others are braked hard against
            // rotation.
            if (!isFixed()) {
                motor->setRotationSpeed(0.0f);
                motor->setMaxForce(10000.0f);
            }
            break;
        default:
            break;
    }
}

// A climber slowly turns to stand upright along its way.
void MubBall::turnClimberUpright() {
    setRotationSpeed(0.0f);
    const RozAva::Vector2 v = getVelocity();
    // The arctangent cannot tell opposite directions apart, so the sign of v.x * v.y picks the
    // half turn, and the result is then brought back to within -pi to pi. Velocity (1, 1) gives
    // 3pi/4, then 7pi/4, and finally -pi/4. Straight up or down gives pi, then 2pi, and finally 0.
    float a = v.x == 0.0f ? kPi : std::atan(v.y / v.x) + kPi / 2.0f;
    if (v.x * v.y >= 0.0f) a += kPi;
    if (a > kPi) a -= 2.0f * kPi;
    if (a < -kPi) a += 2.0f * kPi;
    const float r = getRotation();
    // Closes a twentieth of the remaining angle per motor refresh, which makes the turn gradual.
    setRotation(r + 0.05f * (a - r));
}

// --- walking ---------------------------------------------------------------------

float MubBall::distanceToClosestBall(const RozAva::Vector2& p) {
    // Returns 0 both without a level and when no ball is found, so in checkTurnAround() the two
    // distances are then equal and only the distance moved can cause a turn.
    if (!level) return 0.0f;
    MubBall* closest[1] = {nullptr};
    if (level->findBallsClosestTo(p, closest, 1, -1.0f, true, false, nullptr) == 0) return 0.0f;
    return length(minus(closest[0]->getPosition(), p));
}

// A walking ball turns when it has moved away from the structure or has
// hardly moved since the last check.
void MubBall::checkTurnAround() {
    // A check happens about once in 300 ticks. lastCheckPosition changes only then, so the 20
    // units below are measured over that whole interval, not over one tick.
    if (!motor || std::rand() % 300 != 0) return;
    const RozAva::Vector2 p = getPosition();
    // Both distances use the balls as they stand now. With 100 before and 130 after, the ball is
    // walking away and turns.
    const float before = distanceToClosestBall(lastCheckPosition);
    const float after = distanceToClosestBall(p);
    if (after > before || length(minus(p, lastCheckPosition)) < 20.0f) motor->setRotationSpeed(-motor->getRotationSpeed());
    lastCheckPosition = p;
}

// --- climbing ----------------------------------------------------------------------

bool MubBall::canClimb() const {
    // A climb speed of 0 would leave the ball sitting on the strand forever, so it counts as
    // unable to climb.
    if (!tpl->climber || tpl->stacking || climbSpeed == 0.0f) return false;
    if (state != walking && state != falling && state != dragging && state != standing) return false;
    return now() > noClimbUntil;
}

void MubBall::doNotClimb(float seconds) {
    noClimbUntil = now() + seconds;
}

MubBall* MubBall::getPathStart() const {
    if (!climbStrand) return nullptr;
    return climbReversed ? climbStrand->getBall1() : climbStrand->getBall0();
}

MubBall* MubBall::getPathEnd() const {
    if (!climbStrand) return nullptr;
    return climbReversed ? climbStrand->getBall0() : climbStrand->getBall1();
}

RozAva::Vector2 MubBall::getPathVector() const {
    MubBall* start = getPathStart();
    MubBall* end = getPathEnd();
    if (!start || !end) return RozAva::Vector2();
    return minus(end->getPosition(), start->getPosition());
}

bool MubBall::isBetween(MubBall* a, MubBall* b) const {
    if (state != climbing) return false;
    MubBall* start = getPathStart();
    MubBall* end = getPathEnd();
    return (start == a && end == b) || (start == b && end == a);
}

// The strand must not be null. The old strand loses a climber before the new one gains one, so
// choosing the same strand again leaves its count unchanged. Progress is estimated from the
// distances to both ends: 30 from the start and 70 from the end gives 0.3.
void MubBall::setPath(MubStrand* strand, bool reversed) {
    setState(climbing);
    if (climbStrand) --climbStrand->climbers;
    climbStrand = strand;
    climbReversed = reversed;
    ++strand->climbers;
    MubBall* start = getPathStart();
    MubBall* end = getPathEnd();
    const float a = start ? length(minus(getPosition(), start->getPosition())) : 0.0f;
    const float b = end ? length(minus(getPosition(), end->getPosition())) : 0.0f;
    climbProgress = a + b > 0.0f ? a / (a + b) : 0.0f;
}

void MubBall::climb() {
    MubBall* start = getPathStart();
    MubBall* end = getPathEnd();
    if (!start || !end) {
        noClimbUntil = now() + kNoClimbAfterFall;
        setState(falling);
        return;
    }
    // An undiscovered climber does not advance. It can wake only when both ends of its strand are
    // discovered, with a chance of 1 in 30 per tick.
    if (!discovered) {
        if (std::rand() % 30 == 0 && start->discovered && end->discovered) setDiscovered(true);
        return;
    }
    float step = speedFactorOf(level) * clock->getTimeFactor();
    const float span = length(minus(end->getPosition(), start->getPosition()));
    if (end->isDetaching()) {
        // The ball turns back from an end that is detaching, unless the start is a dead end.
        // Mirroring the progress, say from 0.3 to 0.7, keeps it at the same spot, and swapping the
        // locals makes the rest of the method use the new direction.
        if (!start->isDeadEnd()) {
            climbReversed = !climbReversed;
            climbProgress = 1.0f - climbProgress;
            std::swap(start, end);
        }
        step *= 2.0f;
    } else if (start->isDetaching()) {
        step *= 2.0f;
    }
    // A selection candidate holds still, except when the pipe is active and its type cannot be
    // flung. Its progress stays put, but its position is still recomputed below, so it follows a
    // moving strand.
    if (level && level->getHost().isSelectionCandidate(this)) {
        Pipe* levelPipe = level ? level->getPipe() : nullptr;
        if (!(levelPipe && levelPipe->isActive() && !tpl->canFling())) step = 0.0f;
    }
    // Coincident balls leave nothing to climb: the strand is done at once.
    climbProgress = span > 0.0f ? std::min(1.0f, (climbProgress * span + step * climbSpeed) / span) : 1.0f;
    const RozAva::Vector2 s = start->getPosition();
    const RozAva::Vector2 d = minus(end->getPosition(), s);
    // The position is set directly from the progress; the velocity also gives turnClimberUpright()
    // the direction of travel.
    if (span > 0.0f) setVelocity(d.x / span * tpl->climbspeed, d.y / span * tpl->climbspeed);
    setPosition(s.x + d.x * climbProgress, s.y + d.y * climbProgress);
    if (climbProgress >= 1.0f) finishClimb(end);
}

void MubBall::finishClimb(MubBall* end) {
    // Fire passes both ways between the climber and the ball it reaches.
    if (end->onFire) setOnFire(true);
    if (onFire) end->setOnFire(true);
    if (MubStrand* next = getNextPathEdge()) {
        // The next strand leaves from the ball just reached, so the path is reversed exactly when
        // that ball is the strand's ball 1.
        setPath(next, next->getBall1() == end);
    } else {
        noClimbUntil = now() + kNoClimbAfterFall;
        setState(falling);
    }
    climbProgress = 0.0f;
}

// Sorts the usable strands at the reached ball into three lists and picks at random from the first
// that is not empty. Downhill strands lead to a smaller path value. The current strand can only be
// ordinary or a fallback, so the ball goes back along it when nothing is downhill.
MubStrand* MubBall::getNextPathEdge() {
    MubBall* end = getPathEnd();
    if (!end) return nullptr;
    LevelExit* exit = level ? level->getExit() : nullptr;
    const bool exitWantsUs = exit && exit->isSelective() && exit->canSuck(tpl->name);
    std::vector<MubStrand*> downhill, ordinary, fallback;
    for (MubStrand* s : end->strands) {
        MubBall* q = s->getOtherEnd(end);
        if (!q || s->isBurning() || q->onFire || !s->isActive() || !s->isWalkable()) continue;
        if (q->isDetaching()) {
            // A strand is ordinary from two climbers on, even if it leads downhill, unless a
            // selective exit accepts this type. One leading to a detaching ball is a last resort.
            fallback.push_back(s);
        } else if (exitWantsUs || s->climbers < 2) {
            (q->pathValue < end->pathValue && s != climbStrand ? downhill : ordinary).push_back(s);
        } else {
            ordinary.push_back(s);
        }
    }
    for (auto* candidates : {&downhill, &ordinary, &fallback}) {
        if (!candidates->empty()) return (*candidates)[size_t(std::rand()) % candidates->size()];
    }
    return nullptr;
}

// Relaxes path values as in a shortest-path search, where a negative value means not known yet.
// The ball first takes the best offer of its neighbours, then improves theirs. A neighbour at 0
// over a strand of length 100 gives 100 here, and a neighbour at 300 over length 50 then drops to
// 150.
void MubBall::updateAndPropagatePathValue(int depth) {
    for (MubStrand* s : strands) {
        MubBall* q = s->getOtherEnd(this);
        if (!q) continue;
        const float l = s->getLength();
        if (q->pathValue >= 0.0f && (pathValue < 0.0f || pathValue > q->pathValue + l)) pathValue = q->pathValue + l;
    }
    if (pathValue < 0.0f) return;
    for (MubStrand* s : strands) {
        MubBall* q = s->getOtherEnd(this);
        if (!q) continue;
        const float l = s->getLength();
        if (q->pathValue < 0.0f || q->pathValue > pathValue + l) q->pathValue = pathValue + l;
    }
    // Depth 0 still updates this ball and its direct neighbours. Each further level revisits every
    // neighbour, including the one it came from, so the work multiplies quickly with depth.
    if (depth < 1) return;
    for (MubStrand* s : std::vector<MubStrand*>(strands)) {
        if (MubBall* q = s->getOtherEnd(this)) q->updateAndPropagatePathValue(depth - 1);
    }
}

// --- the pipe --------------------------------------------------------------------------

void MubBall::setPipe(Pipe* p) {
    pipeRef = p;
    pipeSegment = 0;
    pipeProgress = 0.0f;
}

bool MubBall::reachedEndOfPipe() const {
    if (!pipeRef || state != pipe) return false;
    // Four points make segments 0 to 2, so the end is segment 2 at full progress. The size is cast
    // before subtracting, so an empty list gives -2 rather than a huge unsigned number.
    return pipeSegment == int(pipeRef->getPoints().size()) - 2 && pipeProgress >= 1.0f;
}

void MubBall::tickPipe() {
    if (!pipeRef) return;
    const std::vector<RozAva::Vector2>& points = pipeRef->getPoints();
    // A segment needs a point at both of its ends; otherwise the ball stays where it is.
    if (pipeSegment < 0 || pipeSegment + 1 >= int(points.size())) return;
    const RozAva::Vector2 a = points[size_t(pipeSegment)];
    const RozAva::Vector2 d = minus(points[size_t(pipeSegment) + 1], a);
    const float m = length(d);
    // A segment of no length is passed at once.
    pipeProgress = m > 0.0f ? std::min(1.0f, (pipeProgress * m + kPipeSpeed * clock->getTimeFactor()) / m) : 1.0f;
    const RozAva::Vector2 before = getPosition();
    setPosition(a.x + d.x * pipeProgress, a.y + d.y * pipeProgress);
    const RozAva::Vector2 after = getPosition();
    // The velocity is the distance just covered in this update, since the position was set
    // directly.
    setVelocity(after.x - before.x, after.y - before.y);
    // Progress past a corner is dropped, and each segment starts at 0. The last segment stays at
    // 1, which is what reachedEndOfPipe() looks for.
    if (pipeProgress >= 1.0f && pipeSegment < int(points.size()) - 2) {
        pipeProgress = 0.0f;
        ++pipeSegment;
    }
}
