// The pointer cursors drawn against RecordingGraphics: the trail of a still
// and a moved mouse, the edge fade of secondary pointers and the chain of a
// hinge-dragged ball.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/flow/MubCursor.h"
#include "game/level/LevelModel.h"
#include "game/flow/FootholdFixture.h"

namespace {

// The horizontal scale of a draw, taken from the first element of its matrix. It is the plain
// scale only while the draw is not rotated.
float scaleOf(const RecordingGraphics::Call& call) {
    return call.transform[0][0];
}

// Copies the matching calls in recorded order, so an index tells which came first and the copies
// outlast a later clear().
std::vector<RecordingGraphics::Call> callsNamed(const RecordingGraphics& g, const std::string& name) {
    std::vector<RecordingGraphics::Call> found;
    for (const RecordingGraphics::Call& call : g.calls) {
        if (call.name == name) found.push_back(call);
    }
    return found;
}

// The manifest has to be written and parsed before its group can be loaded by name. Both cursor
// fixtures with different bases call this.
void loadCursorImage(DataFolderEnvironment& env, Dez::ResourceManager& resources) {
    env.write("cursor.xml",
              "<list><resources id='cursor'><image id='IMAGE_GLOBAL_CURSOR_CIRCLE' path='circle'/></resources></list>");
    resources.parseResourceFile("cursor.xml", nullptr);
    resources.loadResourceGroup("cursor");
}

class MubCursorTest : public GameFlowFixture {
protected:
    MubCursorTest() {
        loadCursorImage(env, *resources);
        env.setTime(0.0f);  // the pulse is 1 at time 0
    }

    RecordingGraphics g;
};

// The five updates after the jump fill points 0 to 4 with (300, 200), which makes point 5 the
// first from the old place. The 48 draws are two passes over 24 points: coloured in draws 0 to 23,
// black in 24 to 47 with the newest point last.
TEST_F(MubCursorTest, AStillMouseDrawsItsNewestPointsInPlaceAndShrinksBehindTheFirstThatDiffers) {
    model->init();
    env.mouse(0).fireMoveEvent(100, 100);
    updates(10);
    env.mouse(0).fireMoveEvent(300, 200);
    updates(5);
    MubCursor* cursor = model->getCursor(0);
    ASSERT_NE(cursor, nullptr);
    cursor->draw(&g, nullptr, nullptr, true);

    const std::vector<RecordingGraphics::Call> draws = g.draws();
    ASSERT_EQ(draws.size(), 48u);
    // The coloured pass runs from the oldest point (23) to the newest (0).
    auto coloured = [&](int j) { return draws[size_t(MubCursor::kTrailLength - 1 - j)]; };
    for (int j = 0; j < 5; ++j) {
        const RozAva::Vector2 at = coloured(j).toSurface();
        EXPECT_NEAR(at.x, 300.0f, 1e-3) << j;
        EXPECT_NEAR(at.y, 200.0f, 1e-3) << j;
        EXPECT_NEAR(scaleOf(coloured(j)), 0.7f, 1e-5) << j;
    }
    // Point 5 keeps the full size. Shrinking starts behind it, so point 6 is drawn at 0.7 * 0.96 =
    // 0.672.
    EXPECT_NEAR(scaleOf(coloured(5)), 0.7f, 1e-5);
    for (int j = 6; j < MubCursor::kTrailLength; ++j)
        EXPECT_NEAR(scaleOf(coloured(j)) / scaleOf(coloured(j - 1)), 0.96f, 1e-4) << j;
    // The jump was pulled in to 3.5 pixels behind the newest point.
    const RozAva::Vector2 pulled = cursor->getPoint(5);
    // Unpulled, the gap would be that of the jump itself, 200 across and 100 down, or about 223.6
    // pixels.
    EXPECT_NEAR(std::hypot(pulled.x - 300.0f, pulled.y - 200.0f), 3.5f, 1e-3);
    // Black pass: smaller, in black.
    EXPECT_NEAR(scaleOf(draws[47]), std::pow(0.9f * 0.7f, 1.3f), 1e-5);
    // The mask drops the top byte, so only the three colour bytes have to be zero.
    EXPECT_EQ(draws[47].color & 0xFFFFFFu, 0u);
}

TEST_F(MubCursorTest, ASecondaryCursorFadesNearTheEdgeAndThePrimaryNever) {
    const float h = 720.0f;
    for (int player : {0, 1}) {
        // This is 252 pixels from the left edge and 360 from the top. At this one spot player 1 is
        // half faded while player 0 stays at full alpha.
        env.mouse(player).setPosition(RozAva::Vector2(0.35f * h, 0.5f * h));
        MubCursor cursor(player);
        g.clear();
        cursor.draw(&g, nullptr, nullptr, true);
        const std::vector<RecordingGraphics::Call> alphas = callsNamed(g, "setAlpha");
        ASSERT_EQ(alphas.size(), 2u);
        EXPECT_NEAR(alphas[0].args[0], player == 0 ? 1.0 : 0.5, 1e-5) << player;
    }
}

class HingeCursorTest : public FootholdFixture {
protected:
    HingeCursorTest() { loadCursorImage(env, *resources); }
};

// The ball must be caught by an ordinary press before hingedrag is switched on. The pointer then
// jumps 500 pixels away (300 across, 400 down), well beyond the limit of the chain.
TEST_F(HingeCursorTest, TheHingeDragChainStopsAtAHundredPixels) {
    finishOpeningFlight();
    MubBall* ball = freeBall();
    ASSERT_NE(ball, nullptr);
    const RozAva::Vector2 p = onScreen(ball->getPosition());
    moveMouse(p.x, p.y);
    updates(1);
    env.mouse(0).fireDownEvent(Dez::Mouse::BUTTON_LEFT, 1);
    updates(1);
    ASSERT_EQ(level->getDragBall(0), ball);
    ball->getTemplate()->hingedrag = true;
    // Far from the ball, with no update to follow it.
    env.mouse(0).setPosition(RozAva::Vector2(p.x + 300.0f, p.y + 400.0f));

    MubCursor cursor(0);
    RecordingGraphics g;
    cursor.draw(&g, level->getScene()->getCamera(), nullptr, false);
    ASSERT_EQ(g.draws().size(), 48u);
    const RozAva::Vector2 s = cursor.getPoint(0);
    const RozAva::Vector2 last = cursor.getPoint(MubCursor::kTrailLength - 1);
    // The 100 pixels are cut into 24 steps and point 0 sits at the start, so point 23 is 23 steps
    // out, about 95.83 pixels.
    EXPECT_NEAR(std::hypot(last.x - s.x, last.y - s.y), 100.0f * 23.0f / 24.0f, 1e-2);
    // Toward the pointer: the direction (3, 4).
    EXPECT_NEAR((last.x - s.x) / (last.y - s.y), 0.75f, 1e-3);
    // The flag belongs to the template and not to this one ball, so it is put back.
    ball->getTemplate()->hingedrag = false;
}

}  // namespace

namespace {

// Counts the debug groups that cursors open when they draw, adding each comparison as 0 or 1.
int cursorGroups(const RecordingGraphics& g) {
    int n = 0;
    for (const RecordingGraphics::Call& call : g.calls) n += call.name == "pushDebug" && call.text == "MubCursor";
    return n;
}

class CursorRuleTest : public FootholdFixture {};

// The first draw, with the pointer merely over the ball, is the control: it proves that a cursor
// is normally drawn, without which the zero after the press would mean nothing.
TEST_F(CursorRuleTest, APointerHoldingAnOrdinaryBallShowsNoCursor) {
    model->init();
    finishOpeningFlight();
    MubBall* ball = freeBall();
    ASSERT_NE(ball, nullptr);
    const RozAva::Vector2 p = onScreen(ball->getPosition());
    moveMouse(p.x, p.y);
    updates(1);
    env.recording().clear();
    rez->draw(&env.recording());
    EXPECT_EQ(cursorGroups(env.recording()), 1);

    env.mouse(0).fireDownEvent(Dez::Mouse::BUTTON_LEFT, 1);
    updates(1);
    ASSERT_EQ(level->getDragBall(0), ball);
    env.recording().clear();
    rez->draw(&env.recording());
    EXPECT_EQ(cursorGroups(env.recording()), 0);
}

}  // namespace
