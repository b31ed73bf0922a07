/*
 * Sets up Foothold from its built game files for tests and gives them helpers to find balls and
 * drive the pointer. The constructor copies the files into the test environment, starts the
 * factories, hooks the controller to the mice and keys, and only then plays the level. The
 * destructor undoes this in reverse. A separate scene object logs the pointer events that reach
 * it, as text and as points.
 */
#include "game/flow/FootholdFixture.h"

#include <fstream>
#include <iterator>

#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/effects/EffectsFactory.h"
#include "game/flow/Controller.h"
#include "game/level/LevelModel.h"
#include "physics/MaterialFactory.h"
#include "support/BuildPaths.h"

namespace {

// A file that can't be opened gives an empty string, not an error. Binary mode keeps the bytes
// unchanged.
std::string footholdFixtureGameFile(const std::string& path) {
    std::ifstream in(std::string(BuildPaths::gameDir()) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string describe(const char* what, Dez::Mouse* mouse) {
    return std::string(what) + " " + std::to_string(mouse ? mouse->getId() : -1);
}

}  // namespace

PointerRecorder::PointerRecorder(const std::string& id, float x, float y, float w, float h)
    : SceneObject(id, 0.0f), x(x), y(y), w(w), h(h) {
    setContext(CONTEXT_SCREEN);
}

// The right and bottom edges are outside: with x 10 and w 5, 10 is a hit and 15 is not.
bool PointerRecorder::contains(const RozAva::Vector2& p, float) {
    return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
}

void PointerRecorder::mouseEnter(Dez::Mouse* mouse) {
    calls.push_back(describe("enter", mouse));
}

void PointerRecorder::mouseLeave(Dez::Mouse* mouse) {
    calls.push_back(describe("leave", mouse));
}

// Enter and leave add no point, so the two lists don't share indexes: enter, move, down gives
// three calls but two points.
void PointerRecorder::mouseMove(Dez::Mouse* mouse, const RozAva::Vector2& p) {
    calls.push_back(describe("move", mouse));
    points.push_back(p);
}

void PointerRecorder::mouseDown(Dez::Mouse* mouse, const RozAva::Vector2& p, int button) {
    calls.push_back(describe("down", mouse) + " " + std::to_string(button));
    points.push_back(p);
}

void PointerRecorder::mouseUp(Dez::Mouse* mouse, const RozAva::Vector2& p, int button) {
    calls.push_back(describe("up", mouse) + " " + std::to_string(button));
    points.push_back(p);
}

FootholdFixture::FootholdFixture() {
    // The factories below are given these same relative paths, so the copies come first.
    for (const std::string path : {"properties/materials.xml", "properties/fx.xml", "res/balls/Builder/balls.xml",
                                   "res/balls/Builder/resources.xml", "res/balls/Anchor/balls.xml",
                                   "res/balls/Anchor/resources.xml", "res/levels/Foothold/Foothold.scene",
                                   "res/levels/Foothold/Foothold.resrc"}) {
        env.write(path, footholdFixtureGameFile(path));
    }
    MaterialFactory::init("properties/materials.xml");
    EffectsFactory::init("properties/fx.xml", rez->getTickClock());
    BallFactory::init(rez->getTickClock());
    controller = rez->getController();
    for (int i = 0; i < 4; ++i) env.mouse(i).addListener(controller);
    env.keys().addListener(controller);
    level = playLevel("Foothold", footholdFixtureGameFile("res/levels/Foothold/Foothold.level"));
}

FootholdFixture::~FootholdFixture() {
    // The controller comes from rez, so it is unhooked from the same four mice and the keys before
    // rez is destroyed.
    for (int i = 0; i < 4; ++i) env.mouse(i).removeListener(controller);
    env.keys().removeListener(controller);
    Rez::destroy();
    BallFactory::destroy();
    EffectsFactory::destroy();
    MaterialFactory::destroy();
}

// The flight's stops and travel take under seven seconds; the balls settle
// meanwhile.
void FootholdFixture::finishOpeningFlight() {
    updates(400);
}

// Returns the first match in the level's order, or null when each ball is attached or can't be
// dragged.
MubBall* FootholdFixture::freeBall() {
    for (int i = 0; i < level->getMubBallCount(); ++i) {
        MubBall* ball = level->getMubBall(i);
        if (!ball->isAttached() && ball->isDraggable()) return ball;
    }
    return nullptr;
}

RozAva::Vector2 FootholdFixture::onScreen(const RozAva::Vector2& world) {
    return level->getScene()->getCamera()->worldToScreen(world, 0.0f);
}

// Only mice 0 to 3 have the controller as a listener.
void FootholdFixture::moveMouse(float x, float y, int mouse) {
    env.mouse(mouse).fireMoveEvent(x, y);
}
