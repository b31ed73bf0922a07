/*
 * Checks how a label turns raw text into drawn lines: numbered placeholders are filled, the result
 * is broken at bars and at the wrap width, and each line is placed by the alignment. Layout tests
 * read the lines back from the label, while drawing tests read the calls collected in the
 * environment's recording, so a test that draws more than once clears it in between. Expected
 * sizes follow from the test font, with 10 pixels for a small letter, 150 for W, 5 for a blank and
 * 20 for a line.
 */
#include "engine/scene/LabelGizmo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Camera.h"
#include "scene/SceneTestSupport.h"
#include "support/HeadlessEnvironment.h"

namespace {

using Dez::LabelGizmo;
using Dez::UString;
using Lines = std::vector<std::string>;

class LabelGizmoTest : public ::testing::Test {
protected:
    // Scale and wrap width are set before the text, so its layout takes both into account. A wrap
    // of -1 leaves lines unwrapped.
    std::unique_ptr<LabelGizmo> label(const char* text, int wrap = -1, float scale = 1.0f) {
        auto made = std::make_unique<LabelGizmo>("label", font.get(), 0.0f);
        made->setScale(scale);
        made->setWrapWidth(wrap);
        made->setText(UString(text));
        return made;
    }
    // Trailing blanks are kept, since they show where a line was broken and count towards its
    // width.
    static Lines linesOf(const LabelGizmo& l) {
        Lines out;
        for (const UString& line : l.getLines()) out.push_back(line.toUtf8());
        return out;
    }
    // Where the label put each line: the offset it gives just before the font draws.
    std::vector<std::pair<double, double>> lineOffsets() {
        std::vector<std::pair<double, double>> offsets;
        const auto& calls = env.recording().calls;
        // Comparing i + 1 with the size keeps an empty recording from wrapping the unsigned bound
        // round. Each call is matched with its successor, so other translations, such as the one
        // to the label's own point, are not taken for a line.
        for (size_t i = 0; i + 1 < calls.size(); ++i) {
            if (calls[i].name == "preTranslate" && calls[i + 1].name == "pushDebug" && calls[i + 1].text == "Font") {
                offsets.emplace_back(calls[i].args[0], calls[i].args[1]);
            }
        }
        return offsets;
    }
    int count(const std::string& name) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& call : env.recording().calls) n += call.name == name;
        return n;
    }

    HeadlessEnvironment env{1280, 720};
    FakeResourceLoader loader;
    std::unique_ptr<Dez::Font> font = scenetest::makeTestFont(loader);
};

TEST_F(LabelGizmoTest, PlaceholdersAreFilledFromTheirParameters) {
    struct Case {
        const char* raw;
        std::map<int, const char*> params;
        const char* text;
    };
    // Anything that is not a closed number with a parameter set stays as typed. In "{{0}}" only
    // the inner pair is a placeholder, which leaves "{X}". "{12}" is read as the number 12, so
    // parameter 1 does not touch it.
    const Case cases[] = {
        {"a{0}b", {{0, "X"}}, "aXb"},
        {"a{0}b", {}, "a{0}b"},
        {"{x}", {{0, "X"}}, "{x}"},
        {"{3}", {{0, "X"}}, "{3}"},
        {"{{0}}", {{0, "X"}}, "{X}"},
        {"{0}{1}{0}", {{0, "a"}, {1, "bb"}}, "abba"},
        {"{12}", {{1, "X"}}, "{12}"},
        {"tail{", {}, "tail{"},
        {"tail{0", {{0, "X"}}, "tail{0"},
        {"{0}", {{0, "{0}"}}, "{0}"},  // one pass: a parameter's own braces stay
        {"", {{0, "X"}}, ""},
    };
    for (const Case& c : cases) {
        auto l = label(c.raw);
        for (const auto& param : c.params) l->setParam(param.first, UString(param.second));
        EXPECT_STREQ(l->getText().toUtf8(), c.text) << c.raw;
    }
    auto l = label("{5}");
    // A parameter that was never set reads as empty, although its placeholder stays visible in the
    // text.
    EXPECT_STREQ(l->getParam(5).toUtf8(), "");
    l->setParam(5, UString("five"));
    EXPECT_STREQ(l->getParam(5).toUtf8(), "five");
    EXPECT_EQ(linesOf(*l), Lines{"five"});  // a parameter lays the text out again
}

TEST_F(LabelGizmoTest, TextBreaksAtBlanksBarsAndTheWrapWidth) {
    // Letters are 10 pixels wide, W 150, a blank 5.
    struct Case {
        const char* text;
        int wrap;
        float scale;
        // Blanks at the start and end of the text are dropped and runs of them shrink to one, but
        // a line broken at a bar or by wrapping ends in a single blank.
        Lines lines;
    };
    // Each bar ends a line, so "||" gives two empty lines and nothing after the last bar. Wrapping
    // compares the full width with the limit: 60 + 5 + 60 = 125 stays on one line at 125 and
    // breaks at 124.
    const Case cases[] = {
        {"one two|three", -1, 1, {"one two ", "three"}},
        {"||", -1, 1, {"", ""}},
        {"a|", -1, 1, {"a "}},  // the line ends at the bar with its blank; no empty line follows
        {"|a", -1, 1, {"", "a"}},
        {"  a   b  ", -1, 1, {"a b"}},
        {"", -1, 1, {}},
        {"aaaaaa bbbbbb", 100, 1, {"aaaaaa ", "bbbbbb"}},
        {"aaaaaa bbbbbb", 0, 1, {"aaaaaa bbbbbb"}},  // 0 does not wrap
        {"aaaaaa bbbbbb", 125, 1, {"aaaaaa bbbbbb"}},  // exactly full still fits
        {"W ab", 100, 1, {"", "W ", "ab"}},  // a first word wider than the wrap leaves an empty line
        // Scaled words (60 each) but an unscaled blank: 60 + 5 + 60 = 125 fits in 127.
        {"aaa aaa", 127, 2, {"aaa aaa"}},
        {"aaa aaa", 124, 2, {"aaa ", "aaa"}},
        {"a\\ b c", -1, 1, {"a\\ b c"}},  // an escaped blank stays in its word
        {"a\\|b", -1, 1, {"a\\|b"}},
    };
    for (const Case& c : cases) {
        auto l = label(c.text, c.wrap, c.scale);
        EXPECT_EQ(linesOf(*l), c.lines) << c.text << " wrap " << c.wrap;
    }
}

TEST_F(LabelGizmoTest, SizeCountsLinesAtTheLabelScale) {
    // Lines ended by a bar keep their trailing blank, which counts: "aaaa " is 45.
    auto l = label("aaaa|aa|a", -1, 0.5f);
    EXPECT_EQ(l->getLineCount(), 3);
    // The widest line is 45, which at a scale of 0.5 is 22.5 and is reported as the whole number
    // 22.
    EXPECT_EQ(l->getWidth(), 22);
    EXPECT_EQ(l->getHeight(), 30);  // (20 + 2 * 20) * 0.5
    auto empty = label("");
    EXPECT_EQ(empty->getWidth(), 0);
    // A change of scale waits for the next layout.
    l->setScale(1.0f);
    EXPECT_EQ(l->getWidth(), 45);
    // Multiplies the current scale of 1, so the width is 45 * 3 = 135.
    l->multiplyScale(3.0f);
    EXPECT_EQ(l->getWidth(), 135);
}

TEST_F(LabelGizmoTest, LinesAreAlignedAroundThePoint) {
    using Offsets = std::vector<std::pair<double, double>>;
    struct Case {
        const char* text;
        LabelGizmo::AlignmentH h;
        LabelGizmo::AlignmentV v;
        // Offsets run from the label's point, one pair for each line. Vertically they name the
        // middle of a line, hence 10 for the first line at the top. Two centred lines span -20 to
        // 20, so their middles are at -10 and 10; at the bottom they span -40 to 0, giving -30 and
        // -10.
        Offsets offsets;
    };
    // Lines of 25 ("aa" and its blank) and 40 pixels; two lines are 40 high, one line 20.
    const Case cases[] = {
        {"aa|aaaa", LabelGizmo::ALIGN_LEFT, LabelGizmo::VALIGN_TOP, {{0, 10}, {0, 30}}},
        {"aa|aaaa", LabelGizmo::ALIGN_CENTER, LabelGizmo::VALIGN_MIDDLE, {{-12.5, -10}, {-20, 10}}},
        {"aa|aaaa", LabelGizmo::ALIGN_RIGHT, LabelGizmo::VALIGN_BOTTOM, {{-25, -30}, {-40, -10}}},
        {"aa", LabelGizmo::ALIGN_LEFT, LabelGizmo::VALIGN_TOP, {{0, 10}}},
        {"aa", LabelGizmo::ALIGN_LEFT, LabelGizmo::VALIGN_MIDDLE, {{0, 0}}},
        {"aa", LabelGizmo::ALIGN_LEFT, LabelGizmo::VALIGN_BOTTOM, {{0, -10}}},
    };
    for (const Case& c : cases) {
        auto l = label(c.text);
        l->setAlignment(c.h, c.v);
        // lineOffsets reads the whole recording, so lines from the previous case must go first.
        env.recording().clear();
        l->draw(&env.recording(), 300, 200);
        EXPECT_EQ(lineOffsets(), c.offsets) << c.text << " " << c.h << "/" << c.v;
    }
}

TEST_F(LabelGizmoTest, DrawsInItsColourAtItsPointTurnedByItsRotation) {
    auto l = label("ab");
    l->setColor(0xFF336699u);
    l->setRotation(0.5f);
    l->draw(&env.recording(), 300, 200);
    const auto draws = env.recording().draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_TRUE(draws[0].colorization);
    EXPECT_EQ(draws[0].color, 0xFF336699u);
    // The first glyph's centre, 5 right of the pen and 10 down, turned about the
    // point as the renderer turns (counter-clockwise on the surface).
    const auto p = draws[0].toSurface();
    // With the angle of 0.5 the point (5, 10) turns to about (9.18, 6.38), which puts the centre
    // near (309.18, 206.38).
    EXPECT_NEAR(p.x, 300 + 5 * std::cos(0.5) + 10 * std::sin(0.5), 1e-3);
    EXPECT_NEAR(p.y, 200 - 5 * std::sin(0.5) + 10 * std::cos(0.5), 1e-3);
    EXPECT_EQ(env.recording().calls.back().name, "popDebug");
    // Equal counts alone would not show the final depth, so the next line also checks that only
    // the base transform is left.
    EXPECT_EQ(count("pushTransform"), count("popTransform"));
    EXPECT_EQ(env.recording().getTransformStackSize(), 1);
}

TEST_F(LabelGizmoTest, WorldLabelsGoThroughTheCameraAtAFixedSize) {
    Dez::Camera camera("");
    camera.setZoom(3.0f);
    auto l = label("a");
    l->setPosition(0, 0);
    l->draw(&env.recording(), &camera);
    auto draws = env.recording().draws();
    ASSERT_EQ(draws.size(), 1u);
    // World (0, 0) lands at the middle of the 1280 by 720 surface, and the glyph's centre adds 5
    // and 10. Had the zoom of 3 scaled the label, the centre would lie at (655, 390) instead.
    EXPECT_NEAR(draws[0].toSurface().x, 645, 1e-3);
    EXPECT_NEAR(draws[0].toSurface().y, 370, 1e-3);
    EXPECT_NEAR(draws[0].toSurface(1, 0).x - draws[0].toSurface().x, 1.0, 1e-4);  // unscaled glyph

    env.recording().clear();
    l->setContext(Dez::SceneObject::CONTEXT_SCREEN);
    l->setPosition(100, 50);
    l->draw(&env.recording(), &camera);
    draws = env.recording().draws();
    ASSERT_EQ(draws.size(), 1u);
    // The camera is still passed in, but a label in screen context ignores it: 100 + 5 = 105.
    EXPECT_NEAR(draws[0].toSurface().x, 105, 1e-3);
}

TEST_F(LabelGizmoTest, LabelsOffTheSurfaceOrHiddenDrawNothing) {
    // "aaaaaa" is 60 wide and 20 high; the cull box reaches that far each way.
    struct Case {
        float x, y;
        bool drawn;
    };
    // The box is the same on every side: x must lie between -60 and 1340 and y between -20 and
    // 740. At 1339 the label starts beyond the right edge and is still drawn, so the test for
    // leaving it out is generous.
    const Case cases[] = {
        {-61, 100, false}, {-59, 100, true}, {1341, 100, false}, {1339, 100, true},
        {100, -21, false}, {100, -19, true}, {100, 741, false},  {100, 739, true},
    };
    auto l = label("aaaaaa");
    for (const Case& c : cases) {
        env.recording().clear();
        l->draw(&env.recording(), c.x, c.y);
        EXPECT_EQ(!env.recording().draws().empty(), c.drawn) << c.x << "," << c.y;
        // A label that is left out may still make calls, but they have to balance.
        EXPECT_EQ(count("pushDebug"), count("popDebug")) << c.x << "," << c.y;
        EXPECT_EQ(env.recording().getTransformStackSize(), 1);
    }
    env.recording().clear();
    l->setVisible(false);
    l->draw(&env.recording(), 100, 100);
    // A hidden label is held to more than a culled one: it may record no call whatever, not even a
    // balanced pair.
    EXPECT_TRUE(env.recording().calls.empty());
}

TEST_F(LabelGizmoTest, CopyKeepsTheLookAndRawTextButNotTheParameters) {
    auto l = label("a{0} aa", 25, 1.0f);
    l->setParam(0, UString("bbbb"));
    // "abbbb" is 50 wide and exceeds the wrap of 25 as the first word, so an empty line comes
    // before it.
    EXPECT_EQ(linesOf(*l), (Lines{"", "abbbb ", "aa"}));
    l->setColor(0xFF00FF00u);
    l->setAlignment(LabelGizmo::ALIGN_RIGHT, LabelGizmo::VALIGN_BOTTOM);
    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<LabelGizmo> copy = RozAva::Cloneable::typedClone(*l, &map);
    // The map leads from the original to its copy, so it can be used to look the copy up
    // afterwards.
    EXPECT_EQ(map[l.get()], copy.get());
    // The font is shared with the original, not cloned.
    EXPECT_EQ(copy->getFont(), font.get());
    EXPECT_STREQ(copy->getText().toUtf8(), "a{0} aa");
    EXPECT_STREQ(copy->getParam(0).toUtf8(), "");
    // With no parameter the placeholder is plain text again. The first word now fits into 25, so
    // the empty line is gone, but adding "aa" would take at least 10 + 5 + 20 = 35 and still
    // breaks.
    EXPECT_EQ(linesOf(*copy), (Lines{"a{0} ", "aa"}));  // laid out again at the same wrap width
    // The original is never drawn, so the recording holds the copy's calls alone.
    copy->draw(&env.recording(), 300, 300);
    EXPECT_EQ(env.recording().draws().at(0).color, 0xFF00FF00u);
    // The last line "aa" is 20 wide, and right alignment moves it left by that much, which shows
    // that the alignment was copied.
    EXPECT_NEAR(lineOffsets().back().first, -20, 1e-6);
}

}  // namespace
