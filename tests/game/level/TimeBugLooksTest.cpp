// What the player sees of a time bug: the parts of our "TimeBug" ball type
// (wings, body, eyes with pupils) drawn where the bug is and over the fizz
// that trails it, the wings beating
// while it flies and while it is hovered, the hovered look kept as long as
// the pointer stays, and eyes that follow the pointer, also in the copy an
// undo brings back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/balls/BallPartTemplate.h"
#include "game/effects/EffectsFactory.h"
#include "game/flow/Controller.h"
#include "game/flow/Model.h"
#include "game/level/TimeBug.h"
#include "game/render/BallPart.h"
#include "support/BuildPaths.h"
#include "support/RecordingGraphics.h"
#include "tests/game/level/DragFixture.h"

namespace {

using RozAva::Vector2;

class TimeBugLooksTest : public DragFixture {
protected:
    void SetUp() override {
        DragFixture::SetUp();
        // The type as the game ships it.
        for (const char* file : {"balls.xml", "resources.xml"}) {
            const std::string relative = std::string("res/balls/TimeBug/") + file;
            std::ifstream in(std::string(BuildPaths::gameDir()) + "/" + relative);
            std::stringstream text;
            text << in.rdbuf();
            ASSERT_FALSE(text.str().empty()) << relative;
            env.write(relative, text.str());
        }
        // The fizz that trails the bug, made when the bug enters the scene.
        env.write("bugfx.xml", "<list><resources id='bugfx'><image id='IMAGE_FIZZ' path='images/fizz'/></resources></list>");
        resources->parseResourceFile("bugfx.xml", nullptr);
        resources->loadResourceGroup("bugfx");
        env.write("fx.xml",
                  "<effects><particleeffect name='timebugFizz' maxparticles='10' rate='1'>"
                  "<particle image='IMAGE_FIZZ' lifespan='1'/></particleeffect></effects>");
        EffectsFactory::init("fx.xml", rez->getTickClock());
        level->addTimeBug(Vector2(-200, 100));
        bug = level->getTimeBug(0);
        ASSERT_NE(bug->getBall(), nullptr);
    }

    void TearDown() override {
        EffectsFactory::destroy();
        DragFixture::TearDown();
    }

    std::vector<RecordingGraphics::Call> drawn() {
        g.clear();
        bug->draw(&g, camera);
        return g.draws();
    }
    static int count(const std::vector<RecordingGraphics::Call>& calls, const std::string& part) {
        int n = 0;
        for (const auto& call : calls) n += call.text.find("res/balls/TimeBug/" + part) != std::string::npos;
        return n;
    }
    // The screen height of the first wing's image as drawn.
    float wingHeight() {
        for (const auto& call : drawn()) {
            if (call.text.find("TimeBug/wing") == std::string::npos) continue;
            return std::fabs(call.toSurface(0.0f, 0.5f).y - call.toSurface(0.0f, -0.5f).y);
        }
        ADD_FAILURE() << "no wing drawn";
        return 0.0f;
    }
    std::vector<BallPart*> eyes() {
        std::vector<BallPart*> found;
        MubBall* ball = bug->getBall();
        for (int i = 0; i < ball->getPartCount(); ++i) {
            if (ball->getPart(i)->partTemplate->isEye) found.push_back(ball->getPart(i));
        }
        return found;
    }

    RecordingGraphics g;
    TimeBug* bug = nullptr;
};

TEST_F(TimeBugLooksTest, TheBugIsDrawnWithItsTypesPartsWhereItIsOverItsFizz) {
    updates(4);  // the parts take their places at the ball's first look update
    for (const Vector2& at : {Vector2(-200, 100), Vector2(150, -40)}) {
        bug->setPosition(at);
        const Vector2 screen = camera->worldToScreen(at, bug->getDepth());
        const auto calls = drawn();
        size_t firstPart = calls.size(), fizzEnd = 0;
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].text == "images/fizz") fizzEnd = i + 1;
            if (calls[i].text.find("res/balls/TimeBug/") != std::string::npos) firstPart = std::min(firstPart, i);
        }
        EXPECT_GT(fizzEnd, 0u) << "no fizz";
        EXPECT_LE(fizzEnd, firstPart) << "fizz drawn over the bug";
        EXPECT_EQ(count(calls, "wing"), 2);
        EXPECT_EQ(count(calls, "body"), 1);
        EXPECT_EQ(count(calls, "eye"), 2);
        EXPECT_EQ(count(calls, "pupil"), 2);
        for (const auto& call : calls) {
            if (call.text.find("res/balls/TimeBug/") == std::string::npos) continue;
            const Vector2 p = call.toSurface();
            EXPECT_LT(std::hypot(p.x - screen.x, p.y - screen.y), 30.0f) << call.text << " at " << at.x;
        }
    }
}

TEST_F(TimeBugLooksTest, TheWingsBeatWhileItFliesAndWhileItIsHoveredUntilThePointerLeaves) {
    ASSERT_EQ(bug->getBall()->getState(), MubBall::falling);
    const float flying = wingHeight();
    updates(1);
    EXPECT_NE(wingHeight(), flying);

    bug->mouseEnter(&env.mouse(0));
    updates(10);
    EXPECT_EQ(bug->getBall()->getState(), MubBall::standing);
    const float hovered = wingHeight();
    updates(1);
    EXPECT_NE(wingHeight(), hovered);

    bug->mouseLeave(&env.mouse(0));
    EXPECT_EQ(bug->getBall()->getState(), MubBall::falling);
}

// Under the pointer the bug grows, so the player sees it will take the
// click; it shrinks back when the pointer leaves it.
TEST_F(TimeBugLooksTest, ItGrowsUnderThePointerAndShrinksBackWhenThePointerLeaves) {
    auto bodyWidth = [&] {
        for (const auto& call : drawn()) {
            if (call.text.find("TimeBug/body") == std::string::npos) continue;
            return std::fabs(call.toSurface(0.5f, 0.0f).x - call.toSurface(-0.5f, 0.0f).x);
        }
        ADD_FAILURE() << "no body drawn";
        return 0.0f;
    };
    // The pointer follows the bug, as a player's hand does.
    auto pointAtTheBug = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const Vector2 p = camera->worldToScreen(bug->getPosition(), bug->getDepth());
            env.mouse(0).fireMoveEvent(p.x, p.y);
            updates(1);
        }
    };
    auto pointAway = [&](int n) {
        for (int i = 0; i < n; ++i) {
            env.mouse(0).fireMoveEvent(5.0f, 700.0f);
            updates(1);
        }
    };
    // The game hears the mouse, as once it has loaded.
    env.mouse(0).addListener(rez->getController());
    pointAway(50);
    const float flying = bodyWidth();
    ASSERT_GT(flying, 0.0f);
    pointAtTheBug(50);
    EXPECT_EQ(bug->getBall()->getState(), MubBall::standing);
    EXPECT_NEAR(bodyWidth() / flying, 1.2f, 0.02f);
    pointAway(50);
    EXPECT_EQ(bug->getBall()->getState(), MubBall::falling);
    EXPECT_NEAR(bodyWidth() / flying, 1.0f, 0.02f);
    env.mouse(0).removeListener(rez->getController());
}

TEST_F(TimeBugLooksTest, ItsEyesFollowThePointerAlsoInTheCopyAnUndoBringsBack) {
    level->addTimeBug(Vector2(200, 100));
    model->captureUndoPoint(0);
    model->keepUndoPoint(0, nullptr);
    ASSERT_TRUE(model->canUndo());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the level played" : "after the undo");
        // The bugs drift toward the edges; the pointer stays level with this one.
        bug->setTarget(Vector2(-200, 100));
        for (float side : {1.0f, -1.0f}) {
            for (int i = 0; i < 6; ++i) {
                const Vector2 p = bug->getPosition();
                point(0, p.x + side * 150.0f, p.y);
                updates(1);
            }
            for (BallPart* eye : eyes()) {
                EXPECT_GT(eye->pupilOffset.x * side, 0.0f) << side;
                EXPECT_LT(std::fabs(eye->pupilOffset.y), std::fabs(eye->pupilOffset.x)) << side;
            }
        }
        if (round == 1) break;
        model->undo(level->getTimeBug(1));
        level = model->getLevelModel();
        camera = level->getScene()->getCamera();
        ASSERT_EQ(level->getTimeBugCount(), 1);
        bug = level->getTimeBug(0);
        ASSERT_NE(bug->getBall(), nullptr);
    }
}

}  // namespace
