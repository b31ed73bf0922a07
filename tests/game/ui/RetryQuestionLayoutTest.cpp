// The retry question over a level of the built game, drawn as a frame shows
// it: its words break into the same lines and its buttons stand in the same
// places every time it is asked, at every surface size the game takes, and
// the words keep clear of the buttons.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/Font.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "support/BuiltGameTest.h"
#include "support/RecordingGraphics.h"
#include "support/SurfaceBox.h"

namespace {

struct QuestionFrame {
    std::vector<std::string> lines;
    SurfaceBox words;
    SurfaceBox ok;
    SurfaceBox cancel;
};

class RetryQuestionLayoutTest : public BuiltGameTest {
protected:
    RetryQuestionLayoutTest() {
        env.store().values() = {{"profile_0", "Asker,0,0,0,0,_,_,0"}, {"mrpp", "0"}};
        start();
    }

    bool reachFoothold() {
        if (!stepUntilState(Model::STATE_WORLD)) return false;
        send("island1");
        if (!stepUntilState(Model::STATE_ISLAND)) return false;
        send("pl_Foothold");
        return stepUntilState(Model::STATE_LEVEL);
    }

    // Asks, takes the frame that shows the question apart, and says no.
    QuestionFrame ask() {
        send("restartlevel");
        step();
        QuestionFrame frame;
        Dez::LabelGizmo* body = model->getMessageBody();
        for (const Dez::UString& line : body->getLines()) frame.lines.push_back(line.toUtf8());
        const Dez::Image* words = body->getFont()->getImage();
        for (const RecordingGraphics::Call& call : env.recording().calls) {
            if (call.name != "drawImage" || !call.image) continue;
            if (call.image == words) frame.words.take(SurfaceBox::landing(call));
            if (call.image == model->getMessageOkButton()->getImage()) frame.ok.take(SurfaceBox::landing(call));
            if (call.image == model->getMessageCancelButton()->getImage())
                frame.cancel.take(SurfaceBox::landing(call));
        }
        send("restartlevelno");
        step();
        return frame;
    }
};

void expectSameBox(const SurfaceBox& a, const SurfaceBox& b, const char* what) {
    EXPECT_NEAR(a.left, b.left, 0.5f) << what;
    EXPECT_NEAR(a.top, b.top, 0.5f) << what;
    EXPECT_NEAR(a.right, b.right, 0.5f) << what;
    EXPECT_NEAR(a.bottom, b.bottom, 0.5f) << what;
}

TEST_F(RetryQuestionLayoutTest, EveryShowingBreaksTheWordsAlikeAndKeepsThemClearOfTheButtons) {
    ASSERT_TRUE(reachFoothold());
    // The first size is the one the game starts with: its first showing is
    // the first the game ever makes.
    const std::vector<std::pair<int, int>> sizes = {
        {env.recording().getWidth(), env.recording().getHeight()}, {1600, 900}, {800, 600}, {1920, 1080}, {608, 456}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        if (w != env.recording().getWidth() || h != env.recording().getHeight()) resize(w, h);
        const QuestionFrame first = ask();
        const QuestionFrame again = ask();
        ASSERT_FALSE(first.words.empty());
        ASSERT_FALSE(first.ok.empty());
        ASSERT_FALSE(first.cancel.empty());
        EXPECT_EQ(first.lines, again.lines);
        expectSameBox(first.words, again.words, "words");
        expectSameBox(first.ok, again.ok, "OK");
        expectSameBox(first.cancel, again.cancel, "Cancel");

        // The words break where they are drawn wider than the wrap width.
        Dez::LabelGizmo* body = model->getMessageBody();
        for (const Dez::UString& line : body->getLines())
            EXPECT_LE(float(body->getFont()->getStringWidth(line)) * body->getScale(), 0.8f * float(w))
                << line.toUtf8();
        EXPECT_FALSE(first.words.overlaps(first.ok));
        EXPECT_FALSE(first.words.overlaps(first.cancel));
    }
}

}  // namespace
