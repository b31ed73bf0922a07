// The level's exit, goals, pipe captures and end-of-level tank: opening and
// closing the exit, taking balls into the pipe and the tank, and the periodic
// end and stranded tests.
#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Messenger.h"
#include "engine/core/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/ImageAnimation.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/effects/SuckEffect.h"
#include "game/flow/TextEffect.h"
#include "game/level/LevelHost.h"
#include "game/level/CollectedGizmo.h"
#include "game/level/EndCriteria.h"
#include "game/level/Fire.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/level/Pipe.h"
#include "game/level/TankGizmo.h"
#include "physics/RadialForceField.h"
#include "physics/World.h"

namespace {

const float kPi = 3.1415927f;


// Both drag states count, so a ball in the player's hand is skipped by suckBalls whether or not it
// still hangs on the structure.
bool isDragged(const MubBall* ball) {
    return ball->getState() == MubBall::dragging || ball->getState() == MubBall::dragging_attached;
}

// Pipe-hit sounds are numbered 1 to 11.
const int kPipeHitSounds = 11;
const int kCaptureSplatCount = 6;

}  // namespace

// --- the exit ------------------------------------------------------------------------

void LevelModel::setExit(std::unique_ptr<LevelExit> newExit, bool intense) {
    exit = std::move(newExit);
    if (!exit || !scene) return;
    // The effect was given a raw pointer to the exit it was built for, so it is rebuilt with each
    // new exit. It leaves the scene before the reset destroys it, because the scene does not own
    // it.
    if (suckEffect) {
        (void)scene->removeObject(suckEffect.get());
        suckEffect.reset();
    }
    suckEffect = std::make_unique<SuckEffect>(host->getTickClock(), 0.01f, intense, exit.get());
    scene->addObjectUnowned(*suckEffect);
    ZezuZod::World* world = scene->getSimulation();
    // Built only when there is no field yet and the scene has a simulation. It starts disabled,
    // and setExitReachable switches it together with the exit.
    if (!exitForceField && world) {
        auto field = std::make_unique<ZezuZod::RadialForceField>(ZezuZod::ForceField::FIELD_FORCE, exit->getPosition(),
                                                                 exit->radius, -40.0f, -40.0f, 4.0f, 0.0f);
        field->enabled = false;
        field->antigravAffected = false;
        field->affectsAntiGravBodies = false;
        // The field is the level's: a copy of the world leaves it out and the
        // level's copy adds its own.
        field->cloneWithWorld = false;
        addExitForceField(*world, std::move(field));
    }
    // Made once and kept when the exit changes. The level owns it, the scene only refers to it,
    // and captureAtExit asks it to update after each counted ball.
    if (!collectedGizmo) {
        collectedGizmo = std::make_unique<CollectedGizmo>(*this, ballsRequired);
        scene->addObjectUnowned(*collectedGizmo);
    }
}

// The exit opens when at least one suckable ball that is attached and not dragged lies within its
// reach. Loose balls nearby do not open it. The answer is worked out afresh on each call and
// handed to setExitReachable, which acts only on a change.
void LevelModel::suckBalls() {
    if (!exit) return;
    bool reachable = false;
    for (MubBall* ball : balls) {
        if (!ball->getTemplate()->suckable || isDragged(ball)) continue;
        const RozAva::Vector2& p = ball->getPosition();
        if (!exit->canSuck(p)) continue;
        if (ball->isAttached()) {
            reachable = true;
        } else if (ball->isClimbing() && exit->canSuck(ball->getTemplate()->name)) {
            // A climber within reach lets go and heads on along its path.
            RozAva::Vector2 path = ball->getPathVector();
            // The path is scaled to the ball's climbing speed: a path of (3, 4) has length 5, so a
            // climbspeed of 2 gives a factor of 0.4 and a velocity of (1.2, 1.6). A path of length
            // zero sets no velocity, which avoids a division by zero.
            const float length = std::hypot(path.x, path.y);
            if (length > 0.0f) {
                const float speed = ball->getTemplate()->climbspeed / length;
                ball->setVelocity(path.x * speed, path.y * speed);
            }
            ball->setState(MubBall::falling);
        }
    }
    // Once the continue button is clicked the exit counts as out of reach, whatever the structure
    // touches, so it closes unless it was latched before.
    setExitReachable(reachable && !continueButtonClicked, false);
}

void LevelModel::setExitReachable(bool reachable, bool latch) {
    // A latched exit ignores later calls, both to open and to close.
    if (exitLatched) return;
    // This stands before the test for a change, so the loop is stopped on each unlatched call with
    // false, even when the exit is already closed.
    if (!reachable) Dez::Environment::stopSound("SOUND_GLOBAL_SUCK_LOOP");
    // suckBalls reports again and again; without this return the balls would turn and the
    // activation sound would start on each report instead of once per opening.
    if (reachable == exitReachable) return;
    exitLatched = exitLatched || latch;
    if (reachable) {
        // Without a pipe the balls look at the exit itself.
        RozAva::Vector2 target;
        if (pipe && !pipe->getPoints().empty()) {
            target = pipe->getPoints().front();
        } else if (exit) {
            target = exit->getPosition();
        }
        for (MubBall* ball : balls) ball->lookAt(target);
        Dez::Environment::playSound("SOUND_GLOBAL_PIPE_ACTIVATED", false, 1.0f);
    }
    // The effect, the force field and the pipe follow the same flag so that look, pull and pipe
    // agree. Each may be absent.
    if (suckEffect) suckEffect->setIntense(reachable);
    if (exitForceField) exitForceField->enabled = reachable;
    if (pipe) pipe->setActive(reachable);
    exitReachable = reachable;
}

bool LevelModel::exitRequirementMet() const {
    // A required count of zero never satisfies this, so such a level cannot finish by counting
    // balls. With 5 required, the fifth ball meets it and further ones keep it met.
    return exit && ballsRequired > 0 && ballsCollected >= ballsRequired;
}

int LevelModel::getAttachedBallCount() const {
    return int(std::count_if(balls.begin(), balls.end(), [](MubBall* b) { return b->isAttachedActively(); }));
}

bool LevelModel::hasActiveDiscoveredStrand() const {
    for (MubStrand* strand : strands) {
        MubBall* first = strand->getBall0();
        MubBall* second = strand->getBall1();
        if (strand->isActive() && first && first->isDiscovered()) return true;
        if (second && second->isDiscovered()) return true;
    }
    return false;
}

// --- capture at the exit ---------------------------------------------------------------

bool LevelModel::canCapture(MubBall* ball) {
    if (!exitReachable || !exit || ball->flinging) return false;
    const BallTemplate* type = ball->getTemplate();
    // Two filters must agree: the ball type's own suckable flag and the exit's answer for that
    // type's name.
    if (!type->suckable || !exit->canSuck(type->name)) return false;
    const MubBall::State s = ball->getState();
    // Only these four states may be captured. A ball already in the pipe or tank state fails here,
    // so it cannot be counted twice.
    if (s != MubBall::walking && s != MubBall::climbing && s != MubBall::falling && s != MubBall::standing) {
        return false;
    }
    // The reach is 2 units more than the exit's radius, and the limit itself is outside: with
    // radius 30, a ball at 31.9 is taken and one at 32 is not.
    return distance(ball->getPosition(), exit->getPosition()) < exit->radius + 2.0f;
}

// A ball at the open exit leaves the world for the pipe (or, in a level
// without a pipe, drops straight into the tank) and is counted.
void LevelModel::addExitForceField(ZezuZod::World& world, std::unique_ptr<ZezuZod::RadialForceField> field) {
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. If add
    // returns something that tests true, the pointer is dropped, and the null checks elsewhere
    // then skip the field.
    exitForceField = field.get();
    if (world.add(std::move(field), nullptr)) exitForceField = nullptr;
}

bool LevelModel::captureAtExit(MubBall* ball) {
    if (!canCapture(ball)) return false;
    ball->setOnFire(false);
    // The ball leaves the simulation before its state changes. What takeOut returns goes to keep,
    // because the ball is still used through its raw pointer below.
    if (ZezuZod::World* world = scene->getSimulation(); world && ball->isInWorld(world)) keep(world->takeOut(ball));
    // The counter stops at 11, the number of the last hit sound, so the first capture plays sound
    // 1 and the eleventh and later ones play sound 11.
    if (pipeHitCount <= 10) ++pipeHitCount;
    ball->setState(MubBall::pipe);
    // This has to come before showCaptureText, which prints the count and compares it with the
    // harder goal.
    ++ballsCollected;
    if (collectedGizmo) collectedGizmo->update();
    showCaptureText();
    ball->setPipe(pipe.get());
    // Strictly more than required: with 5 required, the fifth ball does not play this and the
    // sixth does.
    if (ballsCollected > ballsRequired) ball->playSound(MubBall::SOUND_ATTACHCLOSER, 1.0f, false);
    squirt(ball, kCaptureSplatCount);
    char sound[64];
    std::snprintf(sound, sizeof sound, "SOUND_GLOBAL_PIPEHIT%d", std::min(pipeHitCount, kPipeHitSounds));
    Dez::Environment::playSound(sound, false, 1.0f);
    // With a pipe the ball stays in the level in its pipe state until it is sent on to the tank.
    // Without one it is removed from the level's balls right here, so a caller walking that list
    // must allow for it shrinking.
    if (!pipe) addToTank(ball);
    return true;
}

void LevelModel::showCaptureText() {
    Dez::Environment* env = Dez::Environment::instance();
    Dez::UString text;
    const char* animation = "ball_counter";
    if (capturedHarderBallGoal()) {
        Dez::ResourceManager* resources = env ? env->getResourceManager() : nullptr;
        text = resources ? resources->getString("OCD_TEXT_EFFECT") : Dez::UString("OCD_TEXT_EFFECT");
        animation = "ball_counter_ocd";
        Dez::Environment::playSound("SOUND_GLOBAL_OCD_ACHEIVED", false, 1.0f);
    } else {
        char count[16];
        std::snprintf(count, sizeof count, "%0d", ballsCollected);
        text = Dez::UString(count);
    }
    // The tilt is a whole number from -10 to 9.
    const float rotation = float(std::rand() % 20 - 10);
    // The exit is used unchecked: canCapture has already made sure of it before captureAtExit
    // comes here.
    const RozAva::Vector2& at = exit->getPosition();
    showTextEffect("FONT_INGAME36", text, animation, at.x, at.y, -1.0f, rotation,
                   env ? env->getUIScaleFactor() : 1.0f);
}

// True on the capture that brings the count to the shown island's harder
// ball goal for this level.
bool LevelModel::capturedHarderBallGoal() {
    LevelFactory* factory = LevelFactory::instance();
    if (!factory) return false;
    const int goal = host->getHarderBallGoal(factory->getId(this));
    // A negative goal never matches. Equality rather than "at least" makes a goal of 12 answer
    // true at twelve balls and no longer at thirteen.
    return goal >= 0 && goal == ballsCollected;
}

void LevelModel::sendFinishedPipeBallToTank(MubBall* ball) {
    addToTank(ball);
}

// --- the end and stranded tests ---------------------------------------------------------

void LevelModel::runEndTests() {
    // The tests are spread out by chance: the end test runs in about one call in ten, the stranded
    // test in one in fifty. The second goes on after the exit goal is reached, because it then
    // hides the retry button.
    if (std::rand() % 10 == 0 && host->isPlayingLevel() && !exitGoalReached) checkEndOfLevel();
    if (std::rand() % 50 == 0 && host->isPlayingLevel()) checkIfPlayerIsStranded();
}

void LevelModel::reachExitGoal() {
    host->dropContinueButton();
    // This flag keeps runEndTests from testing for the end again, and turns
    // checkIfPlayerIsStranded into a mere check that the retry button stays hidden.
    exitGoalReached = true;
    if (retryButton && retryButton->isVisible()) {
        retryButton->setEnabled(false);
        retryButton->setVisible(false);
        if (menuButton) {
            menuButton->setVisible(false);
            menuButton->setEnabled(false);
        }
    }
}

void LevelModel::checkEndOfLevel() {
    if (exitRequirementMet()) reachExitGoal();
    // The goals are tested whether or not the exit requirement is met. A met goal stays in the
    // list, so the host may be told about it again on a later test.
    for (const auto& goal : endCriteria) {
        if (!goal->isMet(*this)) continue;
        const std::string id = LevelFactory::instance() ? LevelFactory::instance()->getId(this) : "unknown";
        host->endCriteriaMet(goal.get(), id);
    }
}

void LevelModel::checkIfPlayerIsStranded() {
    if (exitGoalReached) {
        if (retryButton && retryButton->isVisible()) {
            retryButton->setEnabled(false);
            retryButton->setVisible(false);
        }
        return;
    }
    // Attached counts balls of all types, the other three only suckable ones. A suckable ball
    // falls into one group at most: not yet discovered, discovered and loose, or attached but
    // detachable. One that is attached and cannot be detached adds to none of them.
    int attached = 0, undiscovered = 0, free = 0, detachable = 0;
    for (MubBall* ball : balls) {
        const bool active = ball->isAttachedActively();
        if (active) ++attached;
        if (!ball->getTemplate()->suckable) continue;
        if (!ball->isDiscovered()) {
            ++undiscovered;
        } else if (!active) {
            ++free;
        } else if (ball->isDetachable()) {
            ++detachable;
        }
    }
    const int available = free + detachable;
    const int bugs = int(timeBugs.size());
    const int remaining = ballsRequired - ballsCollected;
    const std::string id = LevelFactory::instance() ? LevelFactory::instance()->getId(this) : "";
    const bool corporation = id == "kezc" || id == "kezcd" || id == "kezc3d";
    // On these levels about one test in twenty takes this branch and returns without judging the
    // retry hint; the others go on as usual.
    if (corporation && std::rand() % 20 == 0) {
        if (attached == 0) RozAva::Messenger::instance()->sendMessage("open_nuke_cover", nullptr, nullptr);
        return;
    }
    const int total = bugs + available + undiscovered;
    // Say 10 balls are required and 4 collected, so 6 remain. With 4 available, no bugs and 3
    // undiscovered, the total is 7: 6 is below 7 but above 4, so the player counts as stranded
    // until more balls are discovered. With 6 available and some attached, none of the conditions
    // holds.
    const bool stranded = attached == 0 || (remaining > 0 && bugs + available == 0) ||
                          (remaining < total && remaining > available) || remaining > total;
    // The verdict only lights the retry label; it does not end the level.
    if (stranded && retryButton) {
        const uint32_t white = 0xFFFFFFFF;
        retryButton->setTextColor(white, white, white, white, white, white, white, white);
    }
}

void LevelModel::addEndCriteria(std::unique_ptr<EndCriteria> goal) {
    // Null goals are dropped here, which lets the loops over endCriteria use each entry unchecked.
    if (goal) endCriteria.push_back(std::move(goal));
}

// --- the tank ---------------------------------------------------------------------------

// The tank gauge and its scene come with the first tick, and the goals start
// listening then.
// The first tick's tank gauge joins the tank scene, then the goals start in order.
void LevelModel::setUpTankAndGoals() {
    tankGizmo = std::make_unique<TankGizmo>(*this);
    tankScene->addObjectUnowned(*tankGizmo);
    for (const auto& goal : endCriteria) goal->init(*this);
}

void LevelModel::addToTank(MubBall* ball) {
    // The tank is checked before the ball is touched, so without a tank world it keeps its place
    // and its state.
    ZezuZod::World* tankWorld = tankScene ? tankScene->getSimulation() : nullptr;
    if (!tankWorld) {
        RozAva::debugLog("no tank yet: the ball stays in the level\n");
        return;
    }
    // Ownership passes from the level through this local to placeIn; tankBalls holds only the raw
    // pointer.
    std::unique_ptr<MubBall> owned = removeBall(ball);
    ball->setState(MubBall::tank);
    tankBalls.push_back(ball);
    placeIn(tankWorld, std::move(owned));
    // The ball's edge ends up 2 units short of height 71: a radius of 15 puts the centre at 54.
    ball->setPosition(0.0f, 71.0f - ball->getRadius() - 2.0f);
    // ODE adds up forces until the next step, so any left on the body are cleared before the drop.
    if (dBodyID body = ball->getOdeBody()) dBodySetForce(body, 0, 0, 0);
    const float r = RozAva::randomUnit();
    // A random value of 0 gives a sideways speed of -2, 0.5 gives none and 1 gives 2; the spin is
    // spread around zero in the same way.
    ball->setVelocity(r * 4.0f - 2.0f, -10.0f);
    ball->setRotationSpeed(RozAva::randomUnit() * 10.0f - 5.0f);
    updateBallSizes(false);
}

void LevelModel::pumpPipe() {
    // addToTank shortens this list, so the walk goes backwards and checks the index again in case
    // more than one entry has gone.
    for (int i = int(balls.size()) - 1; i >= 0; --i) {
        if (i >= int(balls.size())) continue;
        if (balls[size_t(i)]->getState() == MubBall::pipe) addToTank(balls[size_t(i)]);
    }
    // Forced, because after the continue click the resizing inside addToTank returns early.
    updateBallSizes(true);
}

// The tank balls share 70 % of the small tank's area; past that they shrink
// together.
void LevelModel::updateBallSizes(bool force) {
    if (continueButtonClicked && !force) return;
    const float capacity = 0.7f * (tankGizmo ? tankGizmo->area : TankGizmo::kArea);
    float total = 0.0f;
    for (MubBall* ball : tankBalls) {
        const float r = ball->getRadius();
        total += kPi * r * r;
    }
    for (MubBall* ball : tankBalls) {
        const float r = ball->getRadius();
        float s = 0.75f;
        // The radius cancels out, so the balls all shrink by the same factor, 0.75 times the root
        // of capacity over total. With a capacity of 700 and a total of 2800 that is 0.75 times
        // 0.5, or 0.375.
        if (total > capacity && r > 0.0f) s = 0.75f * std::sqrt(r * r * capacity / total) / r;
        ball->setScale(s);
        ball->updateGeomSize();
    }
}

void LevelModel::tickSuckedBalls() {
    for (int i = int(tankBalls.size()) - 1; i >= 0; --i) tankBalls[size_t(i)]->tick();
}

// --- text effects and fires -------------------------------------------------------------

void LevelModel::showTextEffect(const char* fontId, const Dez::UString& text, const char* animation, float x, float y,
                                float maxWidth, float rotation, float scale) {
    // Without a scene no effect is made. A missing font or animation is passed on as null.
    if (!scene) return;
    Dez::Environment* env = Dez::Environment::instance();
    Dez::ResourceManager* resources = env ? env->getResourceManager() : nullptr;
    Dez::Font* font = resources ? resources->getFont(fontId) : nullptr;
    AnimationFactory* animations = AnimationFactory::instance();
    std::unique_ptr<ImageAnimation> anim = animations ? animations->getAnim(animation) : nullptr;
    auto effect =
        std::make_unique<TextEffect>(scene.get(), font, text, x, y, std::move(anim), false, scale, maxWidth, rotation);
    effect->setColor(textColor);
    // tickables takes the effect over, whereas createTextEffect hands it to its caller.
    tickables.push_back(std::move(effect));
}

void LevelModel::add(std::unique_ptr<Fire> fire) {
    // The reference is taken before the move empties the pointer, so the fire passed in must not
    // be null.
    Fire& added = *fire;
    fires.push_back(std::move(fire));
    if (scene) scene->addObjectUnowned(added);
}

std::unique_ptr<Fire> LevelModel::removeFire(Fire* fire) {
    std::unique_ptr<Fire> removed;
    auto found = std::find_if(fires.begin(), fires.end(), [fire](const auto& each) { return each.get() == fire; });
    if (found != fires.end()) {
        // Moving the fire out first means erase destroys only an empty slot, and the fire is still
        // alive when it leaves the scene below. The result is null if the level did not own it.
        removed = std::move(*found);
        fires.erase(found);
    }
    if (scene && scene->containsObject(fire)) (void)scene->removeObject(fire);
    return removed;
}

void LevelModel::setEndView(const RozAva::Vector2& position, float zoom) {
    endView = std::make_unique<RozAva::Vector2>(position);
    endViewZoom = zoom;
}
