// Nothing else in a level without an exit says what wins it: the line at the
// goal's height with its two flags and its words, and a sign post that gives
// the height, must all show whole in the view the level opens to, whatever
// the surface the game draws on. Each level of ours with a height goal is
// played from the start as the program plays it, and the frame after its
// opening flight is taken apart.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/graphics/Font.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/animation/ImageDrawable.h"
#include "game/level/EndCriteriaHeight.h"
#include "game/level/SignPost.h"
#include "support/BuildPaths.h"
#include "support/BuiltGameTest.h"
#include "support/RecordingGraphics.h"
#include "support/SurfaceBox.h"

namespace {

// The drawing surfaces the game draws a level on, and the settings that give
// them: without the off-screen buffer (use_fbo 0) the window's own size,
// which the settings take between 4:3 and 1.83:1 and above 455 lines, or the
// whole display in full screen; with use_fbo 1 the buffer's fixed 1600 x 900;
// with -1 or -2 the row of 1920 x 1080, 1600 x 900, 1280 x 720 or 800 x 600
// that the display or the window reaches.
struct Surface {
    int width;
    int height;
};
void PrintTo(const Surface& s, std::ostream* out) { *out << s.width << " x " << s.height; }
const Surface kSurfaces[] = {
    {800, 600},    // the smallest table window without the buffer; -2 in a window short of 1280 x 720
    {1024, 768},   // a window of the user's size, without the buffer
    {608, 456},    // the smallest 4:3 window the settings take
    {1280, 1024},  // full screen on a 5:4 display without the buffer
    {1280, 720},   // -1 or -2 on a 1280 x 720 display or window, or that window without the buffer
    {1600, 900},   // the default use_fbo 1 in a window of any shape; -1 or -2 on 1600 x 900
    {1920, 1080},  // -1 or -2 on a full HD display, or its full screen without the buffer
    {1830, 1000},  // the widest window the settings take
};

// Our levels whose file sets a height goal, in name order.
std::vector<std::string> heightLevels() {
    std::vector<std::string> ids;
    const std::filesystem::path levels = std::filesystem::path(BuildPaths::sourceDir()) / "content/res/levels";
    for (const auto& folder : std::filesystem::directory_iterator(levels)) {
        const std::string id = folder.path().filename().string();
        TiXmlDocument level;
        if (!level.LoadFile((folder.path() / (id + ".level")).string())) continue;
        if (level.RootElement()->FirstChildElement("targetheight")) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// What one frame shows of the goal: the line, each flag and the words.
struct GoalPieces {
    SurfaceBox line;
    std::vector<SurfaceBox> flags;
    SurfaceBox words;
};

class HeightGoalViewTest : public BuiltGameTest {
protected:
    // Plays the level from the start on a surface of that size, until its
    // opening flight is over and the bands have slid out.
    bool openLevel(const std::string& id, const Surface& surface) {
        env.recording().setSize(surface.width, surface.height);
        rez->setStartupLevel(id.c_str());
        start();
        // A pointer at the middle pans nothing.
        env.mouse(0).setPosition(RozAva::Vector2(surface.width / 2.0f, surface.height / 2.0f));
        return stepUntil(
            [&] {
                LevelModel* level = model->getLevelModel();
                return model->getState() == Model::STATE_LEVEL && model->getMoviePlayerCount() == 0 && level &&
                       level->isPanningEnabled() && level->getLetterboxAmount() == 0.0f;
            },
            3000);
    }

    GoalPieces goalPieces() {
        const Dez::Image* line = Dez::Environment::getImage("IMAGE_GLOBAL_HEIGHT_LINE");
        const Dez::Image* flag = Dez::Environment::getImage("IMAGE_GLOBAL_HEIGHT_FLAG");
        const Dez::Image* glyphs = env.getResourceManager()->getFont("FONT_OUTLINE_26")->getImage();
        GoalPieces pieces;
        for (const RecordingGraphics::Call& call : env.recording().calls) {
            if (call.name != "drawImage" || !call.image) continue;
            if (call.image == line) pieces.line.take(SurfaceBox::landing(call));
            if (call.image == flag) pieces.flags.push_back(SurfaceBox::landing(call));
            if (call.image == glyphs) pieces.words.take(SurfaceBox::landing(call));
        }
        return pieces;
    }

    SurfaceBox drawnBox(const Dez::Image* image) {
        SurfaceBox box;
        for (const RecordingGraphics::Call& call : env.recording().calls)
            if (call.name == "drawImage" && call.image == image) box.take(SurfaceBox::landing(call));
        return box;
    }

    std::vector<SignPost*> signs() {
        std::vector<SignPost*> found;
        for (Dez::SceneObject* object : model->getLevelModel()->getScene()->getObjects())
            if (auto* sign = dynamic_cast<SignPost*>(object)) found.push_back(sign);
        return found;
    }

    float height() {
        LevelModel* level = model->getLevelModel();
        for (int i = 0; i < level->getEndCriteriaCount(); ++i)
            if (auto* goal = dynamic_cast<const EndCriteriaHeight*>(level->getEndCriteria(i))) return goal->getHeight();
        return 0.0f;
    }

    // The box lies on the surface, at least `margin` pixels from each edge.
    ::testing::AssertionResult inside(const SurfaceBox& box, float margin) {
        const float w = float(env.recording().getWidth());
        const float h = float(env.recording().getHeight());
        if (!box.empty() && box.left >= margin && box.top >= margin && box.right <= w - margin &&
            box.bottom <= h - margin)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << box.left << ", " << box.top << ") to (" << box.right << ", "
                                             << box.bottom << ") is not " << margin << " pixels inside " << w << " x "
                                             << h;
    }

    // The line across the whole surface at the goal's height, a flag on it
    // near each side and the words above it between them, all on the surface.
    void expectGoalShowsWhole() {
        const float w = float(env.recording().getWidth());
        const float inset = float(env.getSafeZoneInset());
        const float goal = height();
        const float lineY = model->getCamera()->worldToScreen(RozAva::Vector2(0.0f, goal), 0.0f).y;
        const GoalPieces pieces = goalPieces();
        ASSERT_FALSE(pieces.line.empty()) << "no line at the height of " << goal;
        EXPECT_LE(pieces.line.left, 0.0f);
        EXPECT_GE(pieces.line.right, w);
        EXPECT_NEAR((pieces.line.top + pieces.line.bottom) / 2, lineY, 1.0f) << "the line is off the height " << goal;
        EXPECT_GE(pieces.line.top, 0.0f);
        EXPECT_LE(pieces.line.bottom, float(env.recording().getHeight()));
        ASSERT_EQ(pieces.flags.size(), 2u) << "flags drawn";
        EXPECT_LT(std::min(pieces.flags[0].right, pieces.flags[1].right), w / 2) << "no flag on the left";
        EXPECT_GT(std::max(pieces.flags[0].left, pieces.flags[1].left), w / 2) << "no flag on the right";
        for (const SurfaceBox& flag : pieces.flags) {
            EXPECT_TRUE(inside(flag, inset)) << "a flag";
            EXPECT_NEAR(flag.bottom, lineY, (pieces.line.bottom - pieces.line.top) / 2) << "a flag off the line";
            EXPECT_FALSE(pieces.words.overlaps(flag)) << "the words run into a flag";
        }
        EXPECT_TRUE(inside(pieces.words, inset)) << "the words";
        EXPECT_LE(pieces.words.bottom, lineY) << "the words cross the line";
    }
};

class HeightGoalOpeningTest : public HeightGoalViewTest,
                              public testing::WithParamInterface<std::tuple<std::string, Surface>> {};

TEST_P(HeightGoalOpeningTest, TheLineItsFlagsItsWordsAndTheSignsShowWhole) {
    const auto& [id, surface] = GetParam();
    ASSERT_TRUE(openLevel(id, surface)) << "the opening flight never ended";
    expectGoalShowsWhole();

    // Read, a sign stands still at its own size; unread, it swells to 1.3
    // times that, which must fit too.
    const std::vector<SignPost*> all = signs();
    for (SignPost* sign : all) sign->stopBeingAnnoying();
    step();
    const std::string number = std::to_string(int(height()));
    bool told = false;
    for (SignPost* sign : all) {
        SurfaceBox box = drawnBox(static_cast<ImageDrawable*>(sign->getDrawable())->getImage());
        const float dx = (box.right - box.left) * 0.15f;
        const float dy = (box.bottom - box.top) * 0.15f;
        box.left -= dx;
        box.right += dx;
        box.top -= dy;
        box.bottom += dy;
        std::string text;
        for (const Dez::UString& page : sign->getPages()) text += page.toUtf8();
        EXPECT_TRUE(inside(box, float(env.getSafeZoneInset()))) << "the sign \"" << text << "\"";
        told |= text.find(number) != std::string::npos;
    }
    EXPECT_TRUE(told) << "no sign gives the height " << number;
}

// A window without the buffer can be dragged to any shape, narrower than
// the settings take: the words then shrink to the room between the flags.
TEST_F(HeightGoalViewTest, InAWindowDraggedNarrowTheWordsShrinkBetweenTheFlags) {
    ASSERT_TRUE(openLevel("Stilts", Surface{360, 800})) << "the opening flight never ended";
    expectGoalShowsWhole();
}

std::string surfaceName(const testing::TestParamInfo<std::tuple<std::string, Surface>>& info) {
    const Surface& s = std::get<1>(info.param);
    return std::get<0>(info.param) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
}

INSTANTIATE_TEST_SUITE_P(OurLevels, HeightGoalOpeningTest,
                         testing::Combine(testing::ValuesIn(heightLevels()), testing::ValuesIn(kSurfaces)),
                         surfaceName);

}  // namespace
