/*
 * Draws text labels into a recording graphics object and checks the calls it collected. Setting
 * the text breaks it into lines; drawing then places those lines around an anchor with alignment,
 * turn, colour, animation and an optional plate behind them. Animations come from a factory that
 * the fixture starts before a test and stops after it. Time is the environment's clock, which the
 * tests move by hand between attaching an animation and drawing.
 */
#include "game/animation/LabelGizmo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Camera.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/AnimationTestFiles.h"
#include "game/animation/ImageAnimation.h"
#include "scene/SceneTestSupport.h"
#include "engine/resources/ResourceManager.h"
#include "support/ResourceFolderEnvironment.h"

namespace {

using Dez::UString;
using Lines = std::vector<std::string>;
using Offsets = std::vector<std::pair<double, double>>;

// The members exist before the constructor body runs and outlive the destructor body, so the
// factory is created and destroyed while env is alive.
class GameLabelTest : public ::testing::Test {
protected:
    GameLabelTest() { AnimationFactory::init(); }
    ~GameLabelTest() override { AnimationFactory::destroy(); }

    // The wrap width goes in before the text, because setText does the breaking. A wrap of -1
    // means no wrapping. The label gets a plain pointer to the fixture's font.
    std::unique_ptr<LabelGizmo> label(const char* text, int wrap = -1) {
        auto made = std::make_unique<LabelGizmo>("label", font.get(), 0.0f, 0.0f);
        made->setWrapWidth(wrap);
        made->setText(UString(text));
        return made;
    }
    static Lines linesOf(const LabelGizmo& l) {
        Lines out;
        for (const UString& line : l.getLines()) out.push_back(line.toUtf8());
        return out;
    }
    // Writes the fixture, loads it and returns an instance the caller owns. The plate test does
    // this three times with "fade", so loading a name again has to succeed too.
    std::unique_ptr<ImageAnimation> animation(const std::string& name) {
        env.write("res/anim/" + name + ".anim.binuni", animationFixture(name));
        EXPECT_TRUE(AnimationFactory::instance()->loadAnim(name, nullptr, true));
        return AnimationFactory::instance()->getAnim(name);
    }
    // The offset each line is given just before it is turned and drawn.
    Offsets lineOffsets() {
        Offsets offsets;
        const auto& calls = env.recording().calls;
        // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an
        // empty call list.
        for (size_t i = 0; i + 1 < calls.size(); ++i) {
            if (calls[i].name == "preTranslate" && calls[i + 1].name == "preRotateDeg")
                offsets.emplace_back(calls[i].args[0], calls[i].args[1]);
        }
        return offsets;
    }
    std::vector<double> argsOf(const std::string& name) {
        for (const auto& call : env.recording().calls)
            if (call.name == name) return call.args;
        return {};
    }

    ResourceFolderEnvironment env;
    FakeResourceLoader loader;
    // Letters 10 pixels wide and 20 high, W 150, a blank 5.
    std::unique_ptr<Dez::Font> font = scenetest::makeTestFont(loader);
};

// A leading or doubled bar leaves an empty line, a trailing one adds nothing. Runs of blanks
// shrink to one and those at the ends vanish. A word moves to the next line when line, blank and
// word together exceed the wrap width; an exact fit stays, and a width of 0 or -1 turns wrapping
// off.
TEST_F(GameLabelTest, TextBreaksAtBlanksBarsAndTheWrapWidth) {
    struct Case {
        const char* text;
        int wrap;
        Lines lines;
    };
    // For "W ab" at 100, W is 150 wide and closes the still empty line, then stands alone although
    // it is too wide, and "ab" goes to a third line. For "ab ab ab ab" at 50, a third word would
    // make 45 + 5 + 20 = 70, so the line closes after two.
    const Case cases[] = {
        {"ab|ba", -1, {"ab", "ba"}},
        {"ab||ba", -1, {"ab", "", "ba"}},
        {"ab|", -1, {"ab"}},
        {"|ab", -1, {"", "ab"}},
        {"  a   b  ", -1, {"a b"}},
        {"", -1, {}},
        {"W ab", 100, {"", "W", "ab"}},  // a first word wider than the wrap leaves an empty line
        {"ab ab", 0, {"ab ab"}},
        {"aaaa aaaa", 85, {"aaaa aaaa"}},  // 40 + 5 + 40 fits exactly
        {"aaaa aaaa", 84, {"aaaa", "aaaa"}},
        // Each line starts measuring afresh: 20 + 5 + 20 fits 50 on both lines.
        {"ab ab ab ab", 50, {"ab ab", "ab ab"}},
        {"ab ab ab ab ab ab", 50, {"ab ab", "ab ab", "ab ab"}},
        {"ab ab|ab ab", 50, {"ab ab", "ab ab"}},
        {"a\\ b a", -1, {"a\\ b a"}},  // an escaped blank or bar stays in its word
        {"a\\|b", -1, {"a\\|b"}},
    };
    for (const Case& c : cases) {
        auto l = label(c.text, c.wrap);
        EXPECT_EQ(linesOf(*l), c.lines) << c.text << " wrap " << c.wrap;
    }
}

// Breaking happens in setText and is skipped when the text is unchanged. At 30 pixels "ab ab", 45
// wide, would need two lines, yet it stays one until a different text arrives.
TEST_F(GameLabelTest, OnlyANewTextBreaksTheLinesAgain) {
    auto l = label("ab ab");
    l->setWrapWidth(30);
    EXPECT_EQ(linesOf(*l), Lines{"ab ab"});
    l->setText(UString("ab ab"));
    EXPECT_EQ(linesOf(*l), Lines{"ab ab"});
    l->setText(UString("ab ba"));
    EXPECT_EQ(linesOf(*l), (Lines{"ab", "ba"}));
}

TEST_F(GameLabelTest, SizeIsTheWidestLineAndTheLinesHeight) {
    auto l = label("aaaa|aa|a");
    EXPECT_EQ(l->getWidth(), 40);
    EXPECT_EQ(l->getHeight(), 60);
    EXPECT_EQ(label("")->getWidth(), 0);
    LabelGizmo fontless("none", nullptr, 0.0f, 0.0f);
    fontless.setText(UString("ab"));
    EXPECT_TRUE(fontless.getLines().empty());
    fontless.draw(&env.recording(), 10, 10);
    EXPECT_TRUE(env.recording().calls.empty());
}

// An offset is the left end and vertical middle of a line, seen from the anchor. Two lines make a
// block 40 high: from the middle they sit at -20 + 10 = -10 and 10, from the bottom at -40 + 10 =
// -30 and -10. Centring halves the width in whole pixels, so 25 gives -12.
TEST_F(GameLabelTest, LinesAreAlignedAroundTheAnchor) {
    struct Case {
        const char* text;
        AlignmentH h;
        AlignmentV v;
        Offsets offsets;
    };
    // Lines of 25 ("a a") and 40 pixels; a line is 20 high.
    const Case cases[] = {
        {"aa", ALIGN_LEFT, VALIGN_TOP, {{0, 10}}},
        {"aa", ALIGN_LEFT, VALIGN_MIDDLE, {{0, 0}}},
        {"aa", ALIGN_LEFT, VALIGN_BOTTOM, {{0, -10}}},
        {"a a|aaaa", ALIGN_LEFT, VALIGN_TOP, {{0, 10}, {0, 30}}},
        {"a a|aaaa", ALIGN_CENTER, VALIGN_MIDDLE, {{-12, -10}, {-20, 10}}},
        {"a a|aaaa", ALIGN_RIGHT, VALIGN_BOTTOM, {{-25, -30}, {-40, -10}}},
    };
    for (const Case& c : cases) {
        auto l = label(c.text);
        l->setAlignment(c.h, c.v);
        env.recording().clear();
        l->draw(&env.recording(), 300, 200);
        EXPECT_EQ(lineOffsets(), c.offsets) << c.text << " " << c.h << "/" << c.v;
        EXPECT_EQ(env.recording().getTransformStackSize(), 1);
    }
}

TEST_F(GameLabelTest, EachLineTurnsAboutItsOwnOriginAtTheAnchor) {
    LabelGizmo l("turned", font.get(), 0.0f, 90.0f);
    l.setText(UString("a"));
    l.setColor(0xFF336699u);
    l.setPosition(0, 0);
    Dez::Camera camera("camera");
    l.draw(&env.recording(), &camera);
    const auto draws = env.recording().draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].color, 0xFF336699u);
    EXPECT_TRUE(draws[0].colorization);
    // The line starts 10 below the screen point of the world origin, and the
    // glyph's centre, 5 past the pen, is turned a quarter about that start.
    const RozAva::Vector2 anchor = camera.worldToScreen(RozAva::Vector2(0, 0), 0.0f);
    // The letter is 10 wide and drawn from its centre, so its own point (-5, 0) is where the pen
    // stood.
    const RozAva::Vector2 pen = draws[0].toSurface(-5, 0);
    const RozAva::Vector2 centre = draws[0].toSurface();
    EXPECT_NEAR(pen.x, anchor.x, 1e-3);
    EXPECT_NEAR(pen.y, anchor.y + 10, 1e-3);
    EXPECT_NEAR(centre.x, pen.x, 1e-3);
    EXPECT_NEAR(std::abs(centre.y - pen.y), 5.0, 1e-3);
    EXPECT_FALSE(env.recording().calls.back().colorization);
}

TEST_F(GameLabelTest, AnAnimationFadesTintsScalesAndPlaysOnlySoundsThatExist) {
    // The clock stands at 3.0 when the animation is attached and at 3.5 at the draw, so the alpha
    // is that of half a second into the fade.
    env.setTime(3.0f);
    auto l = label("ab");
    l->setAnimation(animation("fade"));
    l->scale = 2.0f;
    env.setTime(3.5f);
    l->draw(&env.recording(), 100, 100);
    EXPECT_NEAR(argsOf("setAlpha").at(0), 127.0 / 255.0, 1e-6);
    EXPECT_EQ(argsOf("scale"), (std::vector<double>{2.0, 2.0}));

    // "tour" names three sounds, of which only the second is declared: the
    // others are not handed to the player.
    env.write("sounds.xml", "<list><resources id='g'><sound id='SOUND_GLOBAL_SECOND' path='second'/></resources></list>");
    ASSERT_TRUE(env.resources().parseResourceFile("sounds.xml", nullptr));
    auto sounding = label("ab");
    sounding->setAnimation(animation("tour"));
    for (int i = 0; i < 50; ++i) {
        env.advanceTime(0.04f);
        sounding->draw(&env.recording(), 100, 100);
    }
    ASSERT_EQ(env.sounds().calls.size(), 1u);
    EXPECT_NE(env.sounds().calls[0].find("second 1.00"), std::string::npos) << env.sounds().calls[0];

    env.recording().clear();
    auto still = label("ab");
    // The scale field acts through an animation: without one, even a scale of 2 leads to no scale
    // call.
    still->scale = 2.0f;
    still->draw(&env.recording(), 100, 100);
    EXPECT_TRUE(argsOf("setAlpha").empty());
    EXPECT_TRUE(argsOf("scale").empty());
}

TEST_F(GameLabelTest, APlateLiesUnderTheLinesWithItsPaddingAndFadesWithThem) {
    std::unique_ptr<Dez::Image> plate = loader.createImage("plate", 0);  // 1 x 1
    struct Case {
        const char* text;
        AlignmentH h;
        AlignmentV v;
        double left, top, right, bottom;  // the block of lines around the anchor
    };
    // Lines of 20 ("aa"), 25 ("a a") and 40 pixels, each 20 high.
    const Case cases[] = {
        {"aa", ALIGN_LEFT, VALIGN_TOP, 0, 0, 20, 20},
        {"a a|aaaa", ALIGN_CENTER, VALIGN_MIDDLE, -20, -20, 20, 20},
        {"a a|aaaa", ALIGN_RIGHT, VALIGN_BOTTOM, -40, -40, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The case before left the clock at 3.5; going back to 3.0 gives this fade the same half
        // second.
        env.setTime(3.0f);
        auto l = label(c.text);
        l->setAlignment(c.h, c.v);
        l->setColor(0xFF000000u);
        l->setPlate(plate.get(), 6.0f, 3.0f);
        l->setAnimation(animation("fade"));
        env.setTime(3.5f);
        env.recording().clear();
        l->draw(&env.recording(), 300, 200);
        const auto draws = env.recording().draws();
        ASSERT_GE(draws.size(), 2u);
        ASSERT_EQ(draws[0].image, plate.get());
        // The image is 1 x 1 around its centre, so these are opposite corners of the stretched
        // plate. Taking min and max below keeps the check independent of which corner lands where.
        const RozAva::Vector2 a = draws[0].toSurface(-0.5f, -0.5f), b = draws[0].toSurface(0.5f, 0.5f);
        EXPECT_NEAR(std::min(a.x, b.x), 300 + c.left - 6, 1e-3);
        EXPECT_NEAR(std::max(a.x, b.x), 300 + c.right + 6, 1e-3);
        EXPECT_NEAR(std::min(a.y, b.y), 200 + c.top - 3, 1e-3);
        EXPECT_NEAR(std::max(a.y, b.y), 200 + c.bottom + 3, 1e-3);
        // In its own colours, at the letters' alpha; the letters keep theirs.
        EXPECT_TRUE(draws[0].colorization);
        EXPECT_EQ(draws[0].color, 0x7FFFFFFFu);
        for (size_t i = 1; i < draws.size(); ++i) EXPECT_EQ(draws[i].color, 0x7F000000u);
    }
}

// The copy takes over text, wrap width, alignment, colour and the phase of the animation, but not
// the scale of 3 or the turn of 45 degrees.
TEST_F(GameLabelTest, ACopyBreaksTheTextAgainAndGoesOnInTheSamePhase) {
    env.setTime(1.0f);
    LabelGizmo l("source", font.get(), 2.0f, 45.0f);
    l.setWrapWidth(30);
    l.setText(UString("ab ab"));
    l.setAlignment(ALIGN_RIGHT, VALIGN_BOTTOM);
    l.setColor(0xFF00FF00u);
    l.scale = 3.0f;
    l.setAnimation(animation("fade"));
    env.setTime(1.5f);
    l.draw(&env.recording(), 0, 0);

    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<LabelGizmo> copy = RozAva::Cloneable::typedClone(l, &map);
    EXPECT_EQ(map[&l], copy.get());
    EXPECT_EQ(linesOf(*copy), (Lines{"ab", "ab"}));
    EXPECT_EQ(copy->scale, 1.0f);
    env.recording().clear();
    copy->draw(&env.recording(), 0, 0);
    EXPECT_NEAR(argsOf("setAlpha").at(0), 127.0 / 255.0, 1e-6);
    EXPECT_EQ(argsOf("preRotateDeg"), std::vector<double>{0.0});
    // Right-aligned, "ab" starts 20 to the left; from the bottom, the first of two lines sits at
    // -40 + 10 = -30.
    EXPECT_EQ(lineOffsets().front(), (std::pair<double, double>{-20, -30}));
    EXPECT_EQ(env.recording().draws().at(0).color & 0xFFFFFFu, 0x00FF00u);
}

}  // namespace
