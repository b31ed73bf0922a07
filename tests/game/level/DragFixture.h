/*
 * Stages a playable level for tests of pointers and dragging: setup copies the test data and a
 * sound list into the test environment, creates the ball factory, and keeps pointers to the level,
 * its physics world and its camera. The helpers then fill the level with balls and strands and
 * move the mice through the camera, while updates from the base fixture drive the game between
 * steps. start has to run before any of them, because they work through those kept pointers.
 * Sounds are checked by counting the play calls the environment has recorded.
 */
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/level/LevelModel.h"
#include "physics/World.h"
#include "support/GameFlowFixture.h"
#include "support/LogCapture.h"
#include "support/BuildPaths.h"

// A level being played with the drag test ball types of tests/data/drag, its
// camera at the origin and mouse 0 inside the window; pointers are placed in
// world coordinates.
class DragFixture : public GameFlowFixture {
protected:
    void SetUp() override { start("Field"); }
    void TearDown() override {
        Rez::destroy();
        BallFactory::destroy();
    }

    void start(const std::string& levelId) {
        std::srand(5);
        copyTestData();
        // Each sound's path lands under sounds/, which is the name played() looks for in the
        // recorded calls.
        env.write("dragsounds.xml",
                  "<list><resources id='drag'><SetDefaults path='sounds/' idprefix='SOUND_DRAG_'/>"
                  "<sound id='MARKER' path='marker'/><sound id='PICKUP' path='pickup'/>"
                  "<sound id='DETACHING' path='detaching'/><sound id='DETACHED' path='detached'/>"
                  "<sound id='SNAP' path='snap'/><sound id='ATTACH' path='attach'/>"
                  "<sound id='ATTACHCLOSER' path='attachcloser'/><sound id='DROP' path='drop'/>"
                  "<sound id='THROW' path='throw'/></resources></list>");
        resources->parseResourceFile("dragsounds.xml", nullptr);
        resources->loadResourceGroup("drag");
        // The factory takes its clock from rez and has to be set up before ball() asks for its
        // instance.
        BallFactory::init(rez->getTickClock());
        level = playLevel(levelId);
        world = level->getScene()->getSimulation();
        camera = level->getScene()->getCamera();
        camera->setPosition(0, 0);
        env.mouse(0).fireEnterEvent();
    }

    void copyTestData() {
        namespace fs = std::filesystem;
        const fs::path root = std::string(BuildPaths::testDataDir()) + "/drag";
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            env.write(fs::relative(entry.path(), root).string(), text.str());
        }
    }

    // Throws instead of asserting because ASSERT macros need a void function; the log captured
    // during creation is reported first, so the cause shows. The level owns the ball, and the
    // returned pointer only borrows it.
    MubBall* ball(const std::string& type, float x, float y) {
        LogCapture log;
        std::unique_ptr<MubBall> ownedMade = BallFactory::instance()->create(type);
        MubBall* made = ownedMade.get();
        if (!made) {
            for (const std::string& line : log.lines()) ADD_FAILURE() << line;
            throw std::runtime_error("no ball of the type " + type);
        }
        made->setPosition(x, y);
        level->add(std::move(ownedMade));
        return made;
    }
    // The strand takes its template from the first ball, so the order of the arguments matters.
    MubStrand* join(MubBall* a, MubBall* b) {
        auto* strand = new MubStrand(a->getTemplate(), a, b);
        level->add(std::unique_ptr<MubStrand>(strand));
        return strand;
    }
    void point(int j, float x, float y) {
        env.mouse(j).setPosition(camera->worldToScreen(RozAva::Vector2(x, y), 0.0f));
    }
    // Points at the ball and ticks until it is the pointer's candidate.
    void hover(int j, MubBall* target) {
        const RozAva::Vector2 p = target->getPosition();
        point(j, p.x, p.y);
        for (int i = 0; i < 4 && level->getSelectionCandidate(j) != target; ++i) updates(1);
        ASSERT_EQ(level->getSelectionCandidate(j), target);
    }
    // The call returns false even though the drag begins, so success shows in getDragBall or in
    // the ball's state.
    void pickUp(int j, MubBall* target) {
        hover(j, target);
        ASSERT_FALSE(level->tryDraggingSelectionCandidate(j));
    }
    // The name must end the call or be followed by a space, so counting "attach" leaves out
    // "attachcloser".
    int played(const std::string& sound) {
        const std::string prefix = "play sounds/" + sound;
        return int(std::count_if(env.sounds().calls.begin(), env.sounds().calls.end(), [&](const std::string& c) {
            return c.rfind(prefix, 0) == 0 && (c.size() == prefix.size() || c[prefix.size()] == ' ');
        }));
    }

    LevelModel* level = nullptr;
    ZezuZod::World* world = nullptr;
    Dez::Camera* camera = nullptr;
};
