// A ball's look: the pupils, the point it looks at, the ghost copy, the size
// pulse, the collision size that follows the drawn size, the per-update look
// work (eyes opening, leaning parts, glances, blinks) and the drawing.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/core/Function.h"
#include "engine/core/Random.h"
#include "engine/core/TickClock.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/scene/Camera.h"
#include "game/animation/Animation.h"
#include "game/balls/BallPartTemplate.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/level/LevelModel.h"
#include "game/render/BallPart.h"
#include "physics/World.h"

namespace {

float lengthOf(const RozAva::Vector2& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

constexpr unsigned kGhostColor = 0x44ffffffu;
// A pointer this close to a shy eye opens it fully; from this far it starts to open.
constexpr float kShyEyeOpenDistance = 50.0f;  // world units
constexpr float kShyEyeNoticeDistance = 120.0f;  // world units
// A glance starts when a draw exceeds this value, so raising it makes glances rarer. With draws
// spread evenly from 0 to 1, each eye tested has a chance of about 0.75% per update.
constexpr float kGlanceChance = 0.9925f;

}  // namespace

// A type with alwayslookatmouse overrides every request. For a glance, the caller sets
// savedPupilState and pupilChangeTime first, because updateParts reads them to end it.
void MubBall::setPupilState(PupilState s) {
    if (tpl->alwayslookatmouse) {
        pupilState = PUPIL_POINTER;
        return;
    }
    pupilState = s;
    if (s != PUPIL_RANDOM) return;
    // One pair is drawn for the whole ball, so all its eyes glance the same way.
    const float x = 1.8f * RozAva::randomUnit() - 0.9f;
    const float y = 1.8f * RozAva::randomUnit() - 0.9f;
    for (auto& part : parts) {
        if (part->partTemplate->isEye) part->setPupilDirection(RozAva::Vector2(x, y));
    }
}

void MubBall::lookAt(const RozAva::Vector2& point) {
    pupilState = tpl->alwayslookatmouse ? PUPIL_POINTER : PUPIL_LOOK_AT;
    lookTarget = point;
    // A shy ball opens its eyes for a while to look.
    eyeOpenness = 5.0f + 5.0f * RozAva::randomUnit();
}

// The pointer is kept until updatePulse reaches the function's end, so the function must live that
// long. Null stops a pulse and leaves the scale at its last value.
void MubBall::setScaleFunction(RozAva::Function* f) {
    scaleFunction = f;
    scaleFunctionStart = liveNow();
}

// Returns the first part with that name, or null when the type has none, so callers must test the
// result.
BallPart* MubBall::getBodyPart() const {
    for (const auto& part : parts) {
        if (part->partTemplate->name == "body") return part.get();
    }
    return nullptr;
}

void MubBall::updateGeomSize() {
    dGeomID geom = getGeom(0);
    // ODE allows no change of a geom while its space collides.
    if (!geom || (getWorld() && getWorld()->isColliding())) return;
    // A ball still in kNoState (999) would index far past stateScales, so it gets the factor 1.
    const bool known = state >= 0 && state < BallTemplate::STATE_COUNT;
    const float x = scale * sizeFactor * (known ? tpl->stateScales[size_t(state)] : 1.0f);
    // Written as a negated test so that NaN is rejected along with negative sizes; the geom then
    // keeps its old size.
    if (!(x >= 0.0f) || !std::isfinite(x)) return;
    const int larger = std::max(tpl->sizeX, tpl->sizeY);
    if (tpl->shape == SHAPE_CIRCLE && dGeomGetClass(geom) == dSphereClass) {
        // The halving is done in integers: a 35 by 30 circle at factor 1 gets radius 17, not 17.5.
        dGeomSphereSetRadius(geom, float(larger / 2) * x);
    } else if (tpl->shape == SHAPE_RECTANGLE && dGeomGetClass(geom) == dBoxClass) {
        dGeomBoxSetLengths(geom, float(tpl->sizeX) * x, float(tpl->sizeY) * x, float(larger));
    }
}

bool MubBall::isShadowVisible() const {
    return shadowImage && isInWorld(nullptr);
}

RozAva::Vector2 MubBall::getClosestMouseWorldPos() {
    // The FLT_MAX result needs no special case in the callers here: it is too far away to open a
    // shy eye, and updateParts turns it into a centred pupil.
    RozAva::Vector2 nearest(FLT_MAX, FLT_MAX);
    if (!level) return nearest;
    const RozAva::Vector2 p = getPosition();
    float best = FLT_MAX;
    for (int k = 0; k < kPointerCount; ++k) {
        RozAva::Vector2 at;
        const bool known = state == tank ? level->getMouseWorldPosForTankCam(k, at)
                                         : level->getMouseWorldPosForSceneCam(k, at);
        if (!known) continue;
        const float d = std::hypot(at.x - p.x, at.y - p.y);
        if (d < best) {
            best = d;
            nearest = at;
        }
    }
    return nearest;
}

// --- the look update, once per game update ---------------------------------------------

void MubBall::updateEyeOpenness() {
    if (!tpl->hideeyes) {
        eyeOpenness = 1.0f;
        return;
    }
    if (RozAva::randomUnit() < 0.001f) eyeOpenness = 5.0f + 5.0f * RozAva::randomUnit();
    // Values above 1 act as a timer, since drawing caps openness at 1: starting from 5, the eye
    // stays fully open for about 80 updates. Below 1 the power closes it gradually, 0.5 becoming
    // about 0.44, and 0 stays 0. Exactly 1 must take the subtraction, because 1 to any power is 1
    // and the eye would not close.
    eyeOpenness = eyeOpenness >= 1.0f ? eyeOpenness - 0.05f : std::pow(eyeOpenness, 1.2f);
}

void MubBall::updatePulse(float t) {
    if (!scaleFunction) return;
    const float elapsed = t - scaleFunctionStart;
    if (scaleFunction->canEval(elapsed)) {
        scale = scaleFunction->eval(elapsed);
    } else {
        // The end value stays as the ball's scale after the pulse. The collision geom follows only
        // when updateGeomSize runs.
        scale = scaleFunction->getEndValue();
        scaleFunction = nullptr;
    }
}

// The velocity as a share of the type's top climbing speed, pointing against
// the motion while the ball is held or part of the structure.
RozAva::Vector2 MubBall::leanVector() const {
    const RozAva::Vector2 v = const_cast<MubBall*>(this)->getVelocity();
    const float speed = lengthOf(v);
    const float reference = (1.0f + tpl->speedvariance) * tpl->climbspeed;
    // A resting ball does not lean, nor does one whose type has no climbing speed.
    if (speed == 0.0f || reference == 0.0f) return RozAva::Vector2();
    // Dividing by the larger value keeps the result within length 1: with a reference of 2, speed
    // 1 gives 0.5 and speed 4 gives 1.
    const float d = std::max(reference, speed);
    RozAva::Vector2 n(v.x / d, v.y / d);
    if (state == dragging || state == attached) n = -n;
    return n;
}

void MubBall::updateParts(float t) {
    const RozAva::Vector2 n = leanVector();
    const RozAva::Vector2 position = getPosition();
    bool pointerKnown = false;
    RozAva::Vector2 pointer;
    for (auto& part : parts) {
        BallPart& p = *part;
        // Each update closes a fifth of the remaining gap, so a part going from 0 to 10 passes 2,
        // 3.6 and 4.88.
        p.currentOffset = p.hasRange ? p.currentOffset + (p.targetOffset - p.currentOffset) * 0.2f : p.baseOffset;
        if (!p.partTemplate->isEye) {
            p.setNormalizedTargetPosition(n);
            continue;
        }
        if (pupilState == PUPIL_RANDOM) {
            // The first eye to see the glance expire restores the state for the whole ball, so
            // later eyes in this same pass already take the branch below.
            if (t >= pupilChangeTime) setPupilState(savedPupilState);
        } else {
            // The lean is set first for every mode; centred eyes and a pointer over the ball
            // replace it below.
            p.setNormalizedTargetPosition(n);
            switch (pupilState) {
                case PUPIL_MOTION:
                    p.setPupilDirection(n);
                    break;
                case PUPIL_CENTERED:
                    p.setPupilDirection(RozAva::Vector2());
                    p.setNormalizedTargetPosition(RozAva::Vector2());
                    break;
                case PUPIL_POINTER: {
                    // The pointer is looked up once per update, at the first eye that needs it,
                    // and shared by the rest.
                    if (!pointerKnown) {
                        pointer = getClosestMouseWorldPos();
                        pointerKnown = true;
                    }
                    const RozAva::Vector2 d(pointer.x - position.x, pointer.y - position.y);
                    const float distance = lengthOf(d);
                    // With the pointer over the ball, within 20 units for a 40 by 30 type, the
                    // eyes look straight ahead. This also keeps tiny distances out of the
                    // division.
                    if (distance < 0.5f * float(std::max(tpl->sizeX, tpl->sizeY))) {
                        p.setPupilDirection(RozAva::Vector2());
                        p.setNormalizedTargetPosition(RozAva::Vector2());
                    } else {
                        // With no known pointer the distance overflows to infinity, and the
                        // division gives a zero direction.
                        p.setPupilDirection(d / distance);
                    }
                    break;
                }
                case PUPIL_LOOK_AT: {
                    const RozAva::Vector2 d(lookTarget.x - position.x, lookTarget.y - position.y);
                    const float distance = lengthOf(d);
                    p.setPupilDirection(distance == 0.0f ? d : d / distance);
                    break;
                }
                default:
                    break;
            }
        }
        const bool glancing = state == walking || state == climbing || state == attached;
        // Only these two modes may be interrupted, so a glance does not break off a look at a
        // pointer or a chosen point. Once one eye starts a glance, the state is PUPIL_RANDOM and
        // the remaining eyes skip the test.
        if (glancing && (pupilState == PUPIL_MOTION || pupilState == PUPIL_CENTERED) &&
            RozAva::randomUnit() > kGlanceChance) {
            savedPupilState = pupilState;
            pupilChangeTime = t + 0.2f + 0.3f * RozAva::randomUnit();
            setPupilState(PUPIL_RANDOM);
        }
    }
}

void MubBall::updateBlinks(float t) {
    // A blink colour of 0 turns blinking off. Otherwise about one update in 200 schedules a blink,
    // replacing the times of any still running.
    if (tpl->blinkcolor == 0 || std::rand() % 200 != 0) return;
    for (int slot = 0; slot < kBlinkSlots; ++slot) {
        // Each slot draws its own start and length, so the eyes blink slightly out of step: two
        // draws of 0.5 give a blink from t + 0.075 to t + 0.175.
        blinkStart[slot] = t + 0.15f * RozAva::randomUnit();
        blinkEnd[slot] = blinkStart[slot] + 0.05f + 0.1f * RozAva::randomUnit();
    }
}

// --- drawing ---------------------------------------------------------------------------

void MubBall::draw(Dez::Graphics* g, Dez::Camera* camera, float dx, float dy) {
    if (state == dead) return;
    const RozAva::Vector2 position = getPosition();
    // The test uses the ball's own position, so the ghost is not drawn either when the ball is out
    // of view. The extra 50 leaves room for parts reaching beyond the ball's size.
    if (camera && !camera->canSee(position, 0.0f, float(std::max(tpl->sizeX, tpl->sizeY)) + 50.0f)) return;
    g->pushDebug("MubBall");
    if (ghostEnabled) {
        // The faint copy first, then the ball itself over it.
        g->setColorizationEnabled(true);
        g->setColor(kGhostColor);
        g->setDrawMode(Dez::Graphics::DRAWMODE_ADDITIVE);
        drawOnce(g, camera, dx, dy, ghostPosition);
        g->setColorizationEnabled(false);
        g->setDrawMode(Dez::Graphics::DRAWMODE_NORMAL);
        // Cleared so that the nested call takes the plain branch; left set, draw would call itself
        // without end.
        ghostEnabled = false;
        draw(g, camera, dx, dy);
        ghostEnabled = true;
    } else {
        drawOnce(g, camera, dx, dy, position);
        g->setColorizationEnabled(false);
        g->setDrawMode(Dez::Graphics::DRAWMODE_NORMAL);
    }
    g->popDebug();
}

// Drawing also changes the look: a near pointer raises eyeOpenness, and closed eyes can end a
// PUPIL_LOOK_AT.
void MubBall::drawOnce(Dez::Graphics* g, Dez::Camera* camera, float dx, float dy, const RozAva::Vector2& centre) {
    const float t = liveNow();
    const float zoom = camera ? camera->getZoom() : 1.0f;
    const bool knownState = state >= 0 && state < BallTemplate::STATE_COUNT;
    // Apart from the zoom, these are the factors updateGeomSize uses, so the picture and the
    // collision shape scale alike.
    const float s = zoom * scale * sizeFactor * (knownState ? tpl->stateScales[size_t(state)] : 1.0f);
    const float rotation = getRotation();
    const RozAva::Vector2 velocity = getVelocity();
    const bool stretching =
        state == falling || state == dragging || state == dragging_attached || state == pipe || state == tank;
    bool pointerKnown = false;
    RozAva::Vector2 pointer;
    int eyeIndex = 0;
    for (auto& part : parts) {
        BallPart& p = *part;
        const BallPartTemplate& pt = *p.partTemplate;
        if (pt.isEye && tpl->hideeyes) {
            if (!pointerKnown) {
                pointer = getClosestMouseWorldPos();
                pointerKnown = true;
            }
            const float d = std::hypot(pointer.x - (centre.x + p.currentOffset.x),
                                       pointer.y - (centre.y + p.currentOffset.y));
            // Openness rises linearly as the pointer nears: 0 at 120 units, 0.5 at 85, 1 at 50 or
            // less. Taking the maximum keeps a longer opening from being cut short.
            if (d < kShyEyeNoticeDistance)
                eyeOpenness = std::max(eyeOpenness,
                                       std::min(1.0f, 1.0f - (d - kShyEyeOpenDistance) /
                                                                 (kShyEyeNoticeDistance - kShyEyeOpenDistance)));
            // The power in updateEyeOpenness only approaches zero, so a nearly closed eye is
            // snapped shut here and skipped. Looking at a point ends with it.
            if (eyeOpenness < 0.05f) {
                eyeOpenness = 0.0f;
                if (pupilState == PUPIL_LOOK_AT) pupilState = savedPupilState;
                continue;
            }
        }
        if (discovered ? !pt.showsIn(state) : !pt.visibleWhenSleeping) continue;

        RozAva::Vector2 o(p.currentOffset.x * scale, p.currentOffset.y * scale);
        if (pt.rotate) {
            const float c = std::cos(rotation), sn = std::sin(rotation);
            o = RozAva::Vector2(o.x * c - o.y * sn, o.x * sn + o.y * c);
        }
        const RozAva::Vector2 world(centre.x + o.x, centre.y + o.y);
        RozAva::Vector2 at = camera ? camera->worldToScreen(world, 0.0f) : RozAva::Vector2(world.x, -world.y);
        at.x += dx;
        at.y += dy;

        g->pushTransform();
        const float partScale = pt.scale * (pt.isEye ? std::min(1.0f, eyeOpenness) : 1.0f);
        if (partScale != 1.0f) g->scale(partScale, partScale);
        for (auto& anim : p.animations) {
            if (anim->isActive()) anim->apply(t, g);
        }
        bool blinking = false;
        if (pt.isEye) {
            // Eyes past the third share the third one's blink.
            const int slot = std::min(eyeIndex++, kBlinkSlots - 1);
            // Both ends are exclusive, so the initial pair of -1 and -1 matches no time.
            blinking = blinkStart[slot] < t && t < blinkEnd[slot];
            if (blinking) {
                g->setColorizationEnabled(true);
                g->setColor(tpl->blinkcolor);
            }
        }
        g->scale(s, s);
        if (pt.rotate) g->rotateRad(rotation);
        if (stretching && pt.stretchMaxSpeed > 0.0f) {
            // The stretch grows with speed up to its limit: at half the maximum speed, a parallel
            // factor of 1.5 gives 1.25.
            const float f = std::min(1.0f, lengthOf(velocity) / p.getStretchMaxSpeed());
            const float parallel = 1.0f + (p.getStretchParallel() - 1.0f) * f;
            const float perpendicular = 1.0f + (p.getStretchPerpendicular() - 1.0f) * f;
            // The arctangent covers only half a turn, which is enough because stretching is the
            // same for opposite directions. Vertical motion gets a right angle directly, avoiding
            // division by zero.
            const float a = velocity.x == 0.0f ? 1.5707964f : std::atan(velocity.y / velocity.x);
            // Turning, scaling and turning back stretches the image along the motion without
            // leaving it rotated.
            g->rotateRad(-a);
            g->scale(parallel, perpendicular);
            g->rotateRad(a);
        }
        // This position is already in screen pixels, so the move comes after the scaling and
        // turning.
        g->translate(at.x, at.y);
        if (p.image) g->drawImage(p.image);
        if (pt.isEye) {
            // A blinking eye shows its image in the blink colour and no pupil.
            if (blinking) {
                g->setColorizationEnabled(false);
            } else if (p.pupilImage) {
                g->pushTransform();
                g->translate(p.pupilOffset.x * s, -p.pupilOffset.y * s);
                g->drawImage(p.pupilImage);
                g->popTransform();
            }
        }
        g->popTransform();
    }
}
