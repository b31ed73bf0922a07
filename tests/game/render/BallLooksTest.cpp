/*
 * Checks how a ball looks: where its eyes point and when they open or blink, how its parts lean,
 * and which images are drawn for it. A test first shapes the shared ball type by adding parts and
 * setting flags, then creates a ball with ballAt(), runs updates and inspects the ball or its
 * recorded draw calls. Drawing goes to a RecordingGraphics, so order, colour and draw mode can be
 * compared without a screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallPartTemplate.h"
#include "game/level/LevelFixture.h"
#include "game/render/BallPart.h"
#include "support/RecordingGraphics.h"

namespace {

// Balls of a type with a body and eyes in a level whose camera sits at the
// origin; pointer 0 is placed in world coordinates.
class BallLooksTest : public LevelFixture {
protected:
    // The base SetUp comes first because the level, type and resources used here come from it. The
    // resource file must be parsed before its group can be loaded, and the fixed seed makes random
    // choices repeat from run to run.
    void SetUp() override {
        LevelFixture::SetUp();
        env.write("looks.xml",
                  "<list><resources id='looks'><SetDefaults path='images/' idprefix='IMAGE_'/>"
                  "<image id='BODY' path='body'/><image id='EYE' path='eye'/><image id='PUPIL' path='pupil'/>"
                  "<image id='SLEEP' path='sleep'/></resources></list>");
        resources->parseResourceFile("looks.xml", nullptr);
        resources->loadResourceGroup("looks");
        camera = level->getScene()->getCamera();
        camera->setPosition(0, 0);
        env.mouse(0).fireEnterEvent();
        std::srand(7);
    }
    // Adds a part with one image and all offsets 0 except the horizontal range. It is registered
    // for every state and shown during sleep, so no state hides it by accident. The returned
    // reference stays valid when more parts are added, because the vector holds pointers.
    BallPartTemplate& addPart(const std::string& name, const std::string& image, int xrangeMin = 0,
                              int xrangeMax = 0) {
        type->parts.push_back(std::make_unique<BallPartTemplate>(name, std::vector<std::string>{image}, 0, 0, 0, 0, 0,
                                                                 xrangeMin, xrangeMax, 0, 0));
        BallPartTemplate& part = *type->parts.back();
        for (int s = 0; s < BallTemplate::STATE_COUNT; ++s) part.addState(s);
        part.visibleWhenSleeping = true;
        return part;
    }
    BallPartTemplate& addEye() {
        BallPartTemplate& eye = addPart("eye", "IMAGE_EYE");
        eye.isEye = true;
        eye.setPupilImageIds({"IMAGE_PUPIL"});
        return eye;
    }
    // Takes world coordinates, converts them to the screen position a mouse reports, and runs one
    // update so that the ball reacts to it.
    void pointerAt(float x, float y) {
        env.mouse(0).setPosition(camera->worldToScreen(RozAva::Vector2(x, y), 0));
        updates(1);
    }
    // Clearing the recorder first limits the result to the calls of this one draw.
    std::vector<RecordingGraphics::Call> drawn(MubBall* ball) {
        g.clear();
        ball->draw(&g, camera, 0, 0);
        return g.draws();
    }
    // Counts calls whose text contains the given piece of an image path, so "eye" finds the eye
    // image but not the pupil.
    int count(const std::vector<RecordingGraphics::Call>& calls, const std::string& path) {
        int n = 0;
        for (const auto& call : calls) n += call.text.find(path) != std::string::npos;
        return n;
    }

    RecordingGraphics g;
    Dez::Camera* camera = nullptr;
};

TEST_F(BallLooksTest, APointerFollowingTypeLooksAtThePointerWhateverIsAsked) {
    type->alwayslookatmouse = true;
    MubBall* ball = ballAt(0, 0);
    for (auto s : {MubBall::PUPIL_RANDOM, MubBall::PUPIL_MOTION, MubBall::PUPIL_CENTERED, MubBall::PUPIL_LOOK_AT}) {
        ball->setPupilState(s);
        EXPECT_EQ(ball->getPupilState(), MubBall::PUPIL_POINTER) << s;
    }
    ball->lookAt(RozAva::Vector2(10, 10));
    EXPECT_EQ(ball->getPupilState(), MubBall::PUPIL_POINTER);
}

// Moving left at full lean, a falling ball pushes both parts to their left edge, -10. Dragging
// reverses the direction: the part ranging from -10 to 10 goes to 10, while the one ending at 0
// has no room and stays at 0.
TEST_F(BallLooksTest, PartsLeanWithAFallingBallAndAgainstADraggedOne) {
    addPart("leftonly", "IMAGE_BODY", -10, 0);
    addPart("both", "IMAGE_BODY", -10, 10);
    struct Case {
        MubBall::State state;
        float leftOnly, both;
    };
    for (const Case& c : {Case{MubBall::falling, -10.0f, -10.0f}, Case{MubBall::dragging, 0.0f, 10.0f}}) {
        MubBall* ball = ballAt(0, 0);
        ball->setState(c.state);
        for (int i = 0; i < 60; ++i) {
            // Set again before each update so that the simulation cannot change the speed while
            // the offsets settle over 60 updates.
            ball->setVelocity(-5.0f, 0.0f);
            updates(1);
        }
        EXPECT_NEAR(ball->getPart(0)->currentOffset.x, c.leftOnly, 0.1f) << c.state;
        EXPECT_NEAR(ball->getPart(1)->currentOffset.x, c.both, 0.1f) << c.state;
        level->removeBall(ball);
    }
}

TEST_F(BallLooksTest, PupilsAreCentredWhileThePointerIsOverTheBallAndFollowItOtherwise) {
    // Keeps the eyes from hiding, so the pupils can be judged at any pointer distance.
    type->hideeyes = false;
    addEye();
    level->setBallSelectionEnabled(false);  // a hovered ball would look straight ahead
    MubBall* ball = ballAt(0, 0);
    ball->setState(MubBall::attached);  // looks at the pointer
    ASSERT_EQ(ball->getPupilState(), MubBall::PUPIL_POINTER);
    pointerAt(5, 5);
    updates(1);
    EXPECT_EQ(ball->getPart(0)->pupilOffset.x, 0.0f);
    EXPECT_EQ(ball->getPart(0)->pupilOffset.y, 0.0f);
    pointerAt(300, 0);
    updates(1);
    EXPECT_GT(ball->getPart(0)->pupilOffset.x, 0.0f);
    EXPECT_NEAR(ball->getPart(0)->pupilOffset.y, 0.0f, 1e-3f);
}

// Openness grows from 0 at a distance of 120 to 1 at 50. At 85 it is (120 - 85) / (120 - 50) =
// 0.5, and at 30 it is held at 1. Fully closed eyes are not drawn at all.
TEST_F(BallLooksTest, ShyEyesOpenAsThePointerComesNear) {
    addEye();
    MubBall* ball = ballAt(0, 0);
    pointerAt(500, 0);
    EXPECT_EQ(count(drawn(ball), "eye"), 0);
    pointerAt(85, 0);  // halfway between 120 and 50
    auto half = drawn(ball);
    ASSERT_EQ(count(half, "eye"), 1);
    EXPECT_NEAR(ball->getEyeOpenness(), 0.5f, 0.01f);
    pointerAt(30, 0);
    drawn(ball);
    EXPECT_FLOAT_EQ(ball->getEyeOpenness(), 1.0f);
}

TEST_F(BallLooksTest, LookingAtAPointKeepsShyEyesOpenFor80To180Updates) {
    addEye();
    // With the pointer this far off, only lookAt() can be holding the eyes open.
    pointerAt(5000, 5000);
    for (unsigned seed : {1u, 2u, 3u}) {
        std::srand(seed);
        MubBall* ball = ballAt(0, 0);
        ball->lookAt(RozAva::Vector2(100, 0));
        int open = 0;
        // The limit of 400 ends the loop should the eyes stay open for good.
        while (ball->getEyeOpenness() >= 1.0f && open < 400) {
            updates(1);
            ++open;
        }
        EXPECT_GE(open, 80) << seed;
        // The count includes the update in which the eyes start to close, hence 181 rather than
        // 180.
        EXPECT_LE(open, 181) << seed;
        level->removeBall(ball);
    }
}

TEST_F(BallLooksTest, TheGhostIsDrawnFirstFaintAndAdditiveThenTheBall) {
    addPart("body", "IMAGE_BODY");
    MubBall* ball = ballAt(0, 0);
    ball->setGhostPosition(RozAva::Vector2(100, 0));
    ball->setGhostEnabled(true);
    const auto calls = drawn(ball);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(camera->screenToWorld(calls[0].toSurface(), 0).x, 100.0f, 0.5f);
    EXPECT_TRUE(calls[0].colorization);
    // An alpha of 0x44 is 68 of 255, a little over a quarter.
    EXPECT_EQ(calls[0].color, 0x44ffffffu);
    EXPECT_EQ(calls[0].drawMode, 1);
    EXPECT_NEAR(camera->screenToWorld(calls[1].toSurface(), 0).x, 0.0f, 0.5f);
    // Colour and draw mode must be back to normal here, or the ball itself would come out as faint
    // as its ghost.
    EXPECT_FALSE(calls[1].colorization);
    EXPECT_EQ(calls[1].drawMode, 0);
    EXPECT_TRUE(ball->isGhostEnabled());
}

TEST_F(BallLooksTest, ASleepingOnlyPartShowsOnlyWhileTheBallSleeps) {
    // Built without addPart() because that registers all states; this part has none and can appear
    // only through the sleeping flag.
    type->parts.push_back(std::make_unique<BallPartTemplate>("zz", std::vector<std::string>{"IMAGE_SLEEP"}, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 0));
    type->parts.back()->visibleWhenSleeping = true;
    MubBall* ball = ballAt(0, 0);
    EXPECT_EQ(count(drawn(ball), "sleep"), 0);
    ball->setDiscovered(false);
    EXPECT_EQ(count(drawn(ball), "sleep"), 1);
}

TEST_F(BallLooksTest, DeadAndOutOfViewBallsAreNotDrawn) {
    addPart("body", "IMAGE_BODY");
    // Far outside the view of a camera at the origin, so nothing may be drawn even though the ball
    // is alive.
    MubBall* far = ballAt(5000, 0);
    EXPECT_TRUE(drawn(far).empty());
    MubBall* near = ballAt(0, 0);
    EXPECT_EQ(drawn(near).size(), 1u);
    near->setState(MubBall::dead);
    EXPECT_TRUE(drawn(near).empty());
}

// Blink times are kept in slots, one per eye up to the last slot, which further eyes share. Every
// slot gets its own start and length, so the eyes blink at nearly the same time without being in
// step.
TEST_F(BallLooksTest, AllEyesBlinkTogetherInTheirWindowsAndTheFourthSharesTheThirdsSlot) {
    type->hideeyes = false;
    type->blinkcolor = 0xff123456u;
    for (int i = 0; i < 4; ++i) addEye();
    MubBall* ball = ballAt(0, 0);
    int updatesRun = 0;
    // A negative start means that no blink is planned. The limit of 3000 updates ends the wait if
    // none ever comes.
    while (ball->getBlinkStart(0) < 0.0f && updatesRun < 3000) {
        updates(1);
        ++updatesRun;
    }
    ASSERT_GE(ball->getBlinkStart(0), 0.0f);
    const float at = rez->getGameTime();
    for (int slot = 0; slot < MubBall::kBlinkSlots; ++slot) {
        // Starts may be spread over less than 0.15 seconds from the current time; the 0.05 below
        // it allows for a start set slightly before the clock was read.
        EXPECT_GE(ball->getBlinkStart(slot), at - 0.05f) << slot;
        EXPECT_LT(ball->getBlinkStart(slot), at + 0.15f) << slot;
        EXPECT_GE(ball->getBlinkEnd(slot) - ball->getBlinkStart(slot), 0.05f - 1e-4f) << slot;
        EXPECT_LT(ball->getBlinkEnd(slot) - ball->getBlinkStart(slot), 0.15f) << slot;
    }
    int framesBlinking = 0;
    for (int i = 0; i < 20; ++i) {
        std::vector<bool> blinking;
        // Eyes are drawn in part order, so index 3 is the fourth eye. A blinking eye is recognised
        // by being drawn in the type's blink colour.
        for (const auto& call : drawn(ball)) {
            if (call.text.find("eye") != std::string::npos)
                blinking.push_back(call.colorization && call.color == 0xff123456u);
        }
        ASSERT_EQ(blinking.size(), 4u);
        EXPECT_EQ(blinking[3], blinking[2]) << i;
        framesBlinking += blinking[0];
        rez->update();
    }
    EXPECT_GT(framesBlinking, 0);

    // A blink colour of 0 turns blinking off, so even after 1000 updates the start keeps its unset
    // value of -1.
    type->blinkcolor = 0;
    MubBall* plain = ballAt(50, 0);
    for (int i = 0; i < 1000; ++i) updates(1);
    EXPECT_EQ(plain->getBlinkStart(0), -1.0f);
}

}  // namespace
