#include "engine/scene/ButtonGizmo.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/platform/Mouse.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "scene/SceneTestSupport.h"
#include "support/HeadlessEnvironment.h"

namespace {

using Dez::ButtonGizmo;
using Dez::Image;
using RozAva::Vector2;
using scenetest::SizedImage;
using Lines = std::vector<std::string>;

class ButtonGizmoTest : public ::testing::Test {
protected:
    // up, over, armed, disabled, down, down over, down armed, down disabled
    std::unique_ptr<ButtonGizmo> fullButton() {
        auto b = std::make_unique<ButtonGizmo>("b", 0.0f, &up, &over, &armed, &disabled, &down, &downOver, &downArmed,
                                               &downDisabled);
        b->enterMessage = "in";
        b->leaveMessage = "out";
        b->fireMessage = "click";
        b->params["k"] = "v";
        return b;
    }

    HeadlessEnvironment env{1280, 720};
    scenetest::MessageLog log;
    SizedImage up{"up", 100, 40}, over{"over", 100, 40}, armed{"armed", 100, 40}, disabled{"disabled", 100, 40};
    SizedImage down{"down", 100, 40}, downOver{"downOver", 100, 40}, downArmed{"downArmed", 100, 40},
        downDisabled{"downDisabled", 100, 40};
};

// The input controller's calls, always with a null mouse as game code sends them.
enum Step { ENTER, LEAVE, PRESS, RELEASE, PRESS_RIGHT, RELEASE_RIGHT };

void buttonGizmoRun(ButtonGizmo& b, const std::vector<Step>& steps) {
    const Vector2 p(0, 0);
    for (Step s : steps) {
        switch (s) {
            case ENTER: b.mouseEnter(nullptr); break;
            case LEAVE: b.mouseLeave(nullptr); break;
            case PRESS: b.mouseDown(nullptr, p, Dez::Mouse::BUTTON_LEFT); break;
            case RELEASE: b.mouseUp(nullptr, p, Dez::Mouse::BUTTON_LEFT); break;
            case PRESS_RIGHT: b.mouseDown(nullptr, p, Dez::Mouse::BUTTON_RIGHT); break;
            case RELEASE_RIGHT: b.mouseUp(nullptr, p, Dez::Mouse::BUTTON_RIGHT); break;
        }
    }
}

TEST_F(ButtonGizmoTest, InputSendsExactlyItsMessages) {
    struct Case {
        const char* what;
        std::function<void(ButtonGizmo&)> setUp;
        std::vector<Step> steps;
        Lines messages;
        bool latched;
    };
    auto none = [](ButtonGizmo&) {};
    const Case cases[] = {
        {"click", none, {ENTER, PRESS, RELEASE, LEAVE}, {"in", "click k=v", "out"}, false},
        {"press lost by leaving", none, {ENTER, PRESS, LEAVE, ENTER, RELEASE}, {"in", "out", "in"}, false},
        {"release without press", none, {ENTER, RELEASE}, {"in"}, false},
        {"other buttons", none, {ENTER, PRESS_RIGHT, RELEASE_RIGHT}, {"in"}, false},
        {"fire on press", [](ButtonGizmo& b) { b.fireOnMouseDown = true; }, {ENTER, PRESS, RELEASE},
         {"in", "click k=v"}, false},
        {"latch", [](ButtonGizmo& b) { b.toggleable = true; }, {ENTER, PRESS, RELEASE}, {"in", "click k=v"}, true},
        {"latch twice", [](ButtonGizmo& b) { b.toggleable = true; }, {PRESS, RELEASE, PRESS, RELEASE},
         {"click k=v", "click k=v"}, false},
        {"latch on press",
         [](ButtonGizmo& b) {
             b.toggleable = true;
             b.fireOnMouseDown = true;
         },
         {PRESS, RELEASE}, {"click k=v"}, true},
        {"disabled still hears enter and leave", [](ButtonGizmo& b) { b.setEnabled(false); },
         {ENTER, PRESS, RELEASE, LEAVE}, {"in", "out"}, false},
        {"hidden", [](ButtonGizmo& b) { b.setVisible(false); }, {ENTER, PRESS, RELEASE, LEAVE}, {}, false},
        {"no names",
         [](ButtonGizmo& b) {
             b.enterMessage.clear();
             b.leaveMessage.clear();
             b.fireMessage.clear();
         },
         {ENTER, PRESS, RELEASE, LEAVE}, {}, false},
    };
    for (const Case& c : cases) {
        auto b = fullButton();
        c.setUp(*b);
        log.messages.clear();
        log.sources.clear();
        buttonGizmoRun(*b, c.steps);
        EXPECT_EQ(log.messages, c.messages) << c.what;
        EXPECT_EQ(b->isDown(), c.latched) << c.what;
        for (auto* source : log.sources) EXPECT_EQ(source, b.get()) << c.what;
    }
}

TEST_F(ButtonGizmoTest, OnlyTheFireMessageCarriesTheParameters) {
    auto b = fullButton();
    std::map<std::string, std::string> given{{"level", "one"}, {"n", "2"}};
    b->setParams(&given);
    given.clear();  // the button keeps its own copy
    buttonGizmoRun(*b, {ENTER, PRESS, RELEASE});
    EXPECT_EQ(log.messages, (Lines{"in", "click level=one n=2"}));
    b->setParams(nullptr);
    b->fire();
    EXPECT_EQ(log.messages.back(), "click");
}

TEST_F(ButtonGizmoTest, FireNeedsOnlyEnabled) {
    auto b = fullButton();
    b->toggleable = true;
    b->setVisible(false);
    b->fire();
    EXPECT_EQ(log.messages, Lines{"click k=v"});
    EXPECT_TRUE(b->isDown());
    b->setEnabled(false);
    b->fire();
    EXPECT_EQ(log.messages.size(), 1u);
    EXPECT_TRUE(b->isDown());
}

TEST_F(ButtonGizmoTest, AListenerMayDeleteTheButtonItHearsFrom) {
    struct Deleter : RozAva::MessageListener {
        std::unique_ptr<ButtonGizmo> button;
        void handleMessage(const std::string&, RozAva::MessageSource*, std::map<std::string, std::string>*) override {
            button.reset();
        }
    } deleter;
    deleter.button = fullButton();
    deleter.button->toggleable = true;
    RozAva::Messenger::instance()->addListener(&deleter);
    ButtonGizmo* b = deleter.button.get();
    buttonGizmoRun(*b, {PRESS, RELEASE});
    EXPECT_EQ(deleter.button, nullptr);
    EXPECT_EQ(log.messages, Lines{"click k=v"});
    RozAva::Messenger::instance()->removeListener(&deleter);
}

TEST_F(ButtonGizmoTest, StateImagesFollowTheTable) {
    struct Case {
        bool enabled, over, pressed, latched;
        Image* image;
    };
    const Case cases[] = {
        {true, false, false, false, &up},          {true, true, false, false, &over},
        {true, true, true, false, &armed},         {true, false, true, false, &up},
        {false, true, true, false, &disabled},     {true, false, false, true, &down},
        {true, true, false, true, &downOver},      {true, true, true, true, &downArmed},
        {false, false, false, true, &downDisabled},
    };
    for (const Case& c : cases) {
        auto b = fullButton();
        if (c.over) b->mouseEnter(nullptr);
        if (c.pressed) b->mouseDown(nullptr, Vector2(), 0);
        b->setIsDown(c.latched);
        b->setEnabled(c.enabled);
        EXPECT_EQ(b->getImage(), c.image) << c.enabled << c.over << c.pressed << c.latched;
    }

    // Only an up image: every state shows it.
    ButtonGizmo plain("plain", 0, &up, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (Image* image : {plain.upImage, plain.downImage, plain.overImage, plain.downOverImage, plain.armedImage,
                         plain.downArmedImage, plain.disabledImage, plain.downDisabledImage}) {
        EXPECT_EQ(image, &up);
    }
    // Latched looks fall back to their unlatched look before up.
    ButtonGizmo partial("partial", 0, &up, &over, &armed, &disabled, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(partial.downImage, &up);
    EXPECT_EQ(partial.downArmedImage, &armed);
    EXPECT_EQ(partial.downDisabledImage, &disabled);
    ButtonGizmo downOnly("downOnly", 0, &up, &over, nullptr, nullptr, &down, nullptr, nullptr, nullptr);
    EXPECT_EQ(downOnly.downOverImage, &down);

    partial.makeOverImageDefault();
    EXPECT_EQ(partial.upImage, &over);
    EXPECT_EQ(partial.downImage, &up);  // the down over image it had fallen back to
}

TEST_F(ButtonGizmoTest, HitAreaFollowsImageScalesAndEnabling) {
    auto b = fullButton();
    b->setPosition(500, 500);
    EXPECT_TRUE(b->contains(Vector2(549, 519), 0));
    EXPECT_FALSE(b->contains(Vector2(551, 500), 0));
    EXPECT_FALSE(b->contains(Vector2(551, 500), 10)) << "the margin is ignored";

    b->setScale(2, 1);
    EXPECT_EQ(b->getWidth(), 200);
    EXPECT_EQ(b->getHeight(), 40);
    EXPECT_TRUE(b->contains(Vector2(599, 500), 0));
    b->setSecondaryScale(1.5f, 1.5f);
    EXPECT_EQ(b->getWidth(), 200);  // without the group magnification
    EXPECT_TRUE(b->contains(Vector2(649, 529), 0));
    b->multiplyScale(0.5f);
    EXPECT_EQ(b->getScale().y, 0.5f);
    EXPECT_EQ(b->getHeight(), 20);
    EXPECT_FALSE(b->contains(Vector2(500, 516), 0));

    b->setEnabled(false);
    EXPECT_FALSE(b->contains(Vector2(500, 500), 0));
    b->allowMouseEventsWhenDisabled(true);
    EXPECT_TRUE(b->contains(Vector2(500, 500), 0));

    // Without images the size comes from the hit rectangle.
    ButtonGizmo bare("bare", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(bare.getWidth(), 0);
    bare.setBoundary(std::make_unique<RozAva::Rect>(0, 0, 30, 10, true));
    EXPECT_EQ(bare.getWidth(), 30);
}

TEST_F(ButtonGizmoTest, LeavingTheSceneUnlatches) {
    Dez::Scene scene("s", false);
    std::unique_ptr<ButtonGizmo> owned = fullButton();
    ButtonGizmo* b = owned.get();
    scene.addObjectUnowned(*b);
    b->toggleable = true;
    buttonGizmoRun(*b, {ENTER, PRESS, RELEASE, PRESS});
    ASSERT_TRUE(b->isDown() && b->isPressed() && b->isMouseOver());
    (void)scene.removeObject(b);
    EXPECT_FALSE(b->isDown() || b->isPressed() || b->isMouseOver());
}

TEST_F(ButtonGizmoTest, TextSitsOnTheButtonInItsStateColour) {
    FakeResourceLoader loader;
    auto font = scenetest::makeTestFont(loader);
    auto b = fullButton();
    EXPECT_STREQ(b->getText().toUtf8(), "");
    b->setText(Dez::UString("ab"));
    EXPECT_EQ(b->getTextWidth(), 0);  // no font yet
    b->setFont(font.get());
    EXPECT_STREQ(b->getText().toUtf8(), "ab");
    EXPECT_EQ(b->getTextWidth(), 20);
    EXPECT_EQ(b->getTextHeight(), 20);
    b->setTextColor(1, 2, 3, 4, 5, 6, 7, 8);
    b->setContext(Dez::SceneObject::CONTEXT_SCREEN);
    b->setPosition(300, 200);

    struct Case {
        std::vector<Step> steps;
        bool latched;
        unsigned int color;
    };
    const Case cases[] = {{{}, false, 1}, {{ENTER}, false, 2}, {{ENTER, PRESS}, false, 3},
                          {{}, true, 5},  {{ENTER}, true, 6},  {{ENTER, PRESS}, true, 7}};
    for (const Case& c : cases) {
        b->mouseLeave(nullptr);
        buttonGizmoRun(*b, c.steps);
        b->setIsDown(c.latched);
        env.recording().clear();
        b->draw(&env.recording(), nullptr);
        const auto draws = env.recording().draws();
        ASSERT_EQ(draws.size(), 3u);  // the image and two glyphs
        EXPECT_EQ(draws[1].color, c.color);
        // Centred on the button: "ab" is 20 wide and 20 high.
        EXPECT_NEAR(draws[1].toSurface().x, 295, 1e-3);
        EXPECT_NEAR(draws[1].toSurface().y, 200, 1e-3);
    }
    b->setIsDown(false);
    b->setEnabled(false);
    env.recording().clear();
    b->draw(&env.recording(), nullptr);
    EXPECT_EQ(env.recording().draws().at(1).color, 4u);

    // The text follows the button when it moves.
    b->setPosition(400, 200);
    env.recording().clear();
    b->draw(&env.recording(), nullptr);
    EXPECT_NEAR(env.recording().draws().at(1).toSurface().x, 395, 1e-3);
}

TEST_F(ButtonGizmoTest, LeftAlignedTextStartsAtTheInset) {
    FakeResourceLoader loader;
    auto font = scenetest::makeTestFont(loader);
    auto b = fullButton();
    b->setFont(font.get());
    b->setText(Dez::UString("ab"));
    b->setContext(Dez::SceneObject::CONTEXT_SCREEN);
    b->setTextAlignment(Dez::LabelGizmo::ALIGN_LEFT, Dez::LabelGizmo::VALIGN_TOP, 7);
    b->draw(&env.recording(), nullptr);
    EXPECT_NEAR(env.recording().draws().at(1).toSurface().x, 12, 1e-3);  // inset 7, then half a glyph
    b->setTextAlignment(Dez::LabelGizmo::ALIGN_CENTER, Dez::LabelGizmo::VALIGN_MIDDLE, 0);
    env.recording().clear();
    b->draw(&env.recording(), nullptr);
    // (100 - 20) / 2 right and 40 / 2 down of the button's point, then centred there.
    EXPECT_NEAR(env.recording().draws().at(1).toSurface().x, 35, 1e-3);
    EXPECT_NEAR(env.recording().draws().at(1).toSurface().y, 20, 1e-3);
}

TEST_F(ButtonGizmoTest, WorldButtonsScaleWithTheCameraAndGlowInTheirOverImage) {
    Dez::Camera camera("");  // 1.6 pixels per unit on a 1280-wide surface
    auto b = fullButton();
    b->setScale(2, 2);
    b->glow = 0.5f;
    b->draw(&env.recording(), &camera);
    auto draws = env.recording().draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].image, &up);
    EXPECT_EQ(draws[1].image, &over);
    EXPECT_TRUE(draws[1].colorization);
    EXPECT_EQ(draws[1].color, 0x7FFFFFFFu);
    EXPECT_NEAR(draws[0].toSurface().x, 640, 1e-3);
    EXPECT_NEAR(draws[0].toSurface(10, 0).x, 640 + 10 * 1.6 * 2, 1e-3);
    EXPECT_EQ(env.recording().calls.front().text, "ButtonGizmo");
    EXPECT_EQ(env.recording().calls.back().name, "popDebug");

    b->setIsDown(true);
    env.recording().clear();
    b->draw(&env.recording(), &camera);
    EXPECT_EQ(env.recording().draws().at(1).image, &downOver);

    b->setEnabled(false);  // a disabled button never glows
    env.recording().clear();
    b->draw(&env.recording(), &camera);
    EXPECT_EQ(env.recording().draws().size(), 1u);
}

// A resting button must not look live. One with a resting picture (and
// words colour) of its own shows them as they are; one given none, which
// would look exactly as when it takes clicks, is drawn shaded, its words too.
TEST_F(ButtonGizmoTest, ARestingButtonWithoutALookOfItsOwnIsDrawnShaded) {
    FakeResourceLoader loader;
    auto font = scenetest::makeTestFont(loader);
    auto own = fullButton();
    own->setTextColor(0xFFFFFFFFu, 1, 2, 0x40FFFFFFu, 0xFFFFFFFFu, 5, 6, 0x40FFFFFFu);
    auto plain = std::make_unique<ButtonGizmo>("p", 0.0f, &up, &over, nullptr, nullptr, &down, nullptr, nullptr, nullptr);
    struct Case {
        const char* what;
        ButtonGizmo* button;
        bool enabled;
        bool latched;
        Image* image;
        bool shaded;
        unsigned int textColor;
    };
    const Case cases[] = {
        {"live, without a resting look", plain.get(), true, false, &up, false, 0xFFFFFFFFu},
        {"resting, without a resting look", plain.get(), false, false, &up, true, 0xFF808080u},
        // The latched resting picture falls back to the resting one, and so to up.
        {"resting and latched, without", plain.get(), false, true, &up, true, 0xFF808080u},
        {"resting, with its own look", own.get(), false, false, &disabled, false, 0x40FFFFFFu},
        {"resting and latched, with its own", own.get(), false, true, &downDisabled, false, 0x40FFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.button->setFont(font.get());
        c.button->setText(Dez::UString("ab"));
        c.button->setContext(Dez::SceneObject::CONTEXT_SCREEN);
        c.button->setEnabled(c.enabled);
        c.button->setIsDown(c.latched);
        env.recording().clear();
        c.button->draw(&env.recording(), nullptr);
        const auto draws = env.recording().draws();
        ASSERT_EQ(draws.size(), 3u);  // the picture and two glyphs
        EXPECT_EQ(draws[0].image, c.image);
        EXPECT_EQ(draws[0].colorization, c.shaded);
        if (c.shaded) {
            EXPECT_EQ(draws[0].color, 0xFF808080u);
        }
        EXPECT_EQ(draws[1].color, c.textColor);
    }
}

TEST_F(ButtonGizmoTest, CopyTakesEverythingButTheParameters) {
    FakeResourceLoader loader;
    auto font = scenetest::makeTestFont(loader);
    auto b = fullButton();
    b->toggleable = true;
    b->setScale(2, 2);
    b->setFont(font.get());
    b->setText(Dez::UString("ab"));
    b->tooltip = Dez::UString("tip");
    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<ButtonGizmo> copy = RozAva::Cloneable::typedClone(*b, &map);
    EXPECT_EQ(map[b.get()], copy.get());
    EXPECT_TRUE(copy->params.empty());
    EXPECT_EQ(copy->fireMessage, "click");
    EXPECT_TRUE(copy->toggleable);
    EXPECT_EQ(copy->getWidth(), 200);
    EXPECT_STREQ(copy->getText().toUtf8(), "ab");
    EXPECT_STREQ(copy->tooltip.toUtf8(), "tip");
    EXPECT_NE(copy->getBoundary(), b->getBoundary());
    copy->setPosition(1000, 600);
    b.reset();  // the copy's label is its own
    copy->setContext(Dez::SceneObject::CONTEXT_SCREEN);
    copy->draw(&env.recording(), nullptr);
    EXPECT_NEAR(env.recording().draws().at(1).toSurface().x, 1000 - 10, 1e-3);
    copy->fire();
    EXPECT_EQ(log.messages, Lines{"click"});
}

}  // namespace
