/*
 * Models the strand drawn between a dragged ball and a free end point, as a Spring with one body.
 * setEndPoint moves the free end and plays the stretch sounds, applyForces pulls the ball towards
 * it, and two queries compare the strand or the ball's state with what detaching needs. The
 * methods that need the ball first test for null.
 */
#include "game/balls/DetachmentStrand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/platform/Environment.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"

namespace {

constexpr float kExtensionConstant = 0.0002f;  // force per world unit of stretch
constexpr float kCompressionConstant = 1.0f;  // force per world unit of squeeze
constexpr float kMaxForce = 99999.0f;

}  // namespace

// The ball must not be null here, as its position and template are read at once. The end point
// starts on the ball, so the strand begins with length 0.
DetachmentStrand::DetachmentStrand(MubBall* ball)
    : Spring("", ball, nullptr, 0.0f, 0.0f, kExtensionConstant, kCompressionConstant, kMaxForce),
      endPoint(ball->getPosition()) {
    const std::string& id = ball->getTemplate()->getDetachStrandImageId();
    if (!id.empty()) image = Dez::Environment::getImage(id);
}

MubBall* DetachmentStrand::getBall() const {
    return static_cast<MubBall*>(bodyA);
}

std::unique_ptr<RozAva::Cloneable> DetachmentStrand::clone(CopyMap* map) {
    auto copy = std::unique_ptr<DetachmentStrand>(new DetachmentStrand(*this));
    // The copy's sound level counts up from the bottom again, whatever level the original had
    // reached.
    copy->flingSoundLevel = 0;
    return recorded(std::move(copy), map);
}

float DetachmentStrand::getLength() {
    MubBall* ball = getBall();
    if (!ball) return 0.0f;
    const RozAva::Vector2 p = ball->getPosition();
    return std::hypot(p.x - endPoint.x, p.y - endPoint.y);
}

// Returns the factor f, not the size of the force. With natural length and damping at 0, a stretch
// of 100 gives f = -0.02 and a pull of 2; a stretch of 200 gives a pull of 8.
float DetachmentStrand::applyForces() {
    MubBall* ball = getBall();
    if (!ball) return 0.0f;
    const BallTemplate* t = ball->getTemplate();
    if (t->thrust != 0.0f || t->canFling()) return 0.0f;
    const RozAva::Vector2 p = ball->getPosition();
    const RozAva::Vector2 d(p.x - endPoint.x, p.y - endPoint.y);
    // D is left at its full length on purpose: the pull grows with the
    // square of the stretch, which is what tears a ball off its strands.
    const float f = -extensionConstant * (std::hypot(d.x, d.y) - naturalLength) * (1.0f - damping);
    ball->addForce(f * d.x, f * d.y);
    return f;
}

void DetachmentStrand::setEndPoint(const RozAva::Vector2& point, float maxLength) {
    endPoint = point;
    // Written as a negation so that NaN also leaves here; the end point has moved by then, only
    // the sound is skipped.
    if (!(maxLength > 0.0f)) return;
    const float share = getLength() / maxLength * 10.0f;
    // Length 45 of 100 gives share 4.5 and target 4. Comparing as floats first keeps a huge share
    // out of the int cast.
    const int target = share >= float(kMaxFlingSoundLevel) ? kMaxFlingSoundLevel : int(share);
    if (target == flingSoundLevel) return;
    // One step per call, up or down: from level 2 with target 4, this call plays sound 3 and the
    // next one sound 4.
    flingSoundLevel += target > flingSoundLevel ? 1 : -1;
    char id[32];
    std::snprintf(id, sizeof id, "SOUND_GLOBAL_FLING%d", flingSoundLevel);
    Dez::Environment::playSound(id, false, 1.0f);
}

bool DetachmentStrand::isLongEnoughForDetachment() {
    MubBall* ball = getBall();
    return ball && getLength() > float(ball->getTemplate()->getDetachStrandMaxLength());
}

// Judges by state alone, without looking at the length: true once the ball is neither being
// dragged or detached nor flinging.
bool DetachmentStrand::isSnappingBack() {
    MubBall* ball = getBall();
    if (!ball) return false;
    const MubBall::State s = ball->getState();
    return s != MubBall::detaching && s != MubBall::dragging_attached && s != MubBall::stuck_detaching &&
           !ball->flinging;
}
