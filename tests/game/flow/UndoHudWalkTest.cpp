// Undo on the built game data, played as a player plays it: "Foothold" from
// the island map, builders carried onto the tower with the mouse, and the time
// bugs those moves release clicked with the mouse. After every undo the level's
// retry and menu buttons, its counter and its button group are where they
// were, and the menu button still opens the game menu.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/Mouse.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/ButtonGroup.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/LabelGizmo.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/level/CollectedGizmo.h"
#include "game/level/TimeBug.h"
#include "support/BuiltGameTest.h"

namespace {

using Dez::Mouse;
using RozAva::Vector2;

// What the player sees of the level's HUD: each piece's place and state.
struct HudPiece {
    std::string name;
    bool inScene = false;
    bool visible = false;
    bool enabled = false;
    Vector2 at{};
};

class UndoHudWalkTest : public BuiltGameTest {
protected:
    UndoHudWalkTest() {
        env.store().values() = {{"profile_0", "Walker,0,0,0,0,_,_,0"}, {"mrpp", "0"}};
        start();
    }

    LevelModel* level() { return model->getLevelModel(); }
    Mouse& mouse() { return env.mouse(0); }
    Vector2 onScreen(const Vector2& world, float depth = 0.0f) {
        return level()->getScene()->getCamera()->worldToScreen(world, depth);
    }
    void pointAt(const Vector2& screen) {
        if (mouse().getPosition().x != screen.x || mouse().getPosition().y != screen.y)
            mouse().fireMoveEvent(screen.x, screen.y);
    }
    void click(const Vector2& screen) {
        pointAt(screen);
        step();
        mouse().fireDownEvent(Mouse::BUTTON_LEFT, 1);
        mouse().fireUpEvent(Mouse::BUTTON_LEFT);
        step();
    }

    bool reachFoothold() {
        if (!stepUntilState(Model::STATE_WORLD)) return false;
        send("island1");
        if (!stepUntilState(Model::STATE_ISLAND)) return false;
        send("pl_Foothold");
        if (!stepUntilState(Model::STATE_LEVEL)) return false;
        // Every kept move releases a bug.
        level()->setTimeBugProbability(1.0f);
        mouse().fireEnterEvent();
        pointAt(Vector2(640, 360));
        return stepUntil([&] { return level()->isPanningEnabled() && level()->getLetterboxAmount() == 0.0f; }, 3000);
    }

    // The free builder nearest the tower.
    MubBall* freeBuilder() {
        MubBall* found = nullptr;
        for (int i = 0; i < level()->getMubBallCount(); ++i) {
            MubBall* ball = level()->getMubBall(i);
            if (ball->isAttached() || !ball->isDraggable() || ball->getTemplate()->name != "Builder") continue;
            if (!found || ball->getPosition().x > found->getPosition().x) found = ball;
        }
        return found;
    }

    // Picks a free builder up with the mouse, carries it to a world point and
    // lets go there; true when the move was kept.
    bool carryTo(const Vector2& letGo) {
        const int kept = model->getUndoPointCount();
        MubBall* ball = freeBuilder();
        if (!ball) return false;
        // The hovered builder becomes the candidate and stops walking.
        for (int i = 0; i < 50 && level()->getSelectionCandidate(0) != ball; ++i) {
            pointAt(onScreen(ball->getPosition()));
            step();
        }
        if (level()->getSelectionCandidate(0) != ball) return false;
        mouse().fireDownEvent(Mouse::BUTTON_LEFT, 1);
        step();
        if (level()->getDragBall(0) != ball) {
            mouse().fireUpEvent(Mouse::BUTTON_LEFT);
            step();
            return false;
        }
        const Vector2 from = ball->getPosition();
        for (int s = 1; s <= 10; ++s) {
            pointAt(onScreen(from + (letGo - from) * (float(s) / 10.0f)));
            for (int i = 0; i < 3; ++i) step();
        }
        for (int i = 0; i < 60; ++i) step();
        mouse().fireUpEvent(Mouse::BUTTON_LEFT);
        step();
        return model->getUndoPointCount() == kept + 1;
    }

    // Clicks the newest time bug once it takes clicks; true once the level
    // has been swapped for its undo point.
    bool clickNewestBug() {
        LevelModel* before = level();
        if (before->getTimeBugCount() == 0) return false;
        TimeBug* bug = before->getTimeBug(before->getTimeBugCount() - 1);
        if (!stepUntil([&] { return rez->getAppTime() - bug->getCreationTime() > TimeBug::kClickDelay + 0.1f; }, 300))
            return false;
        // The bug drifts: each try clicks where it is now.
        for (int tries = 0; tries < 5 && level() == before; ++tries) {
            pointAt(onScreen(bug->getPosition(), bug->getDepth()));
            mouse().fireDownEvent(Mouse::BUTTON_LEFT, 1);
            mouse().fireUpEvent(Mouse::BUTTON_LEFT);
            step();
        }
        return level() != before;
    }

    std::vector<HudPiece> hud() {
        LevelModel* l = level();
        Dez::Scene* scene = l->getScene();
        std::vector<HudPiece> pieces;
        for (Dez::ButtonGizmo* button : {l->menuButton, l->retryButton}) {
            HudPiece piece{button ? button->getId() : "missing button"};
            if (button) {
                piece.inScene = scene->containsObject(button) && scene->getObjectById(button->getId()) == button;
                piece.visible = button->isVisible();
                piece.enabled = button->isEnabled();
                piece.at = button->getPosition();
            }
            pieces.push_back(piece);
        }
        auto* group = dynamic_cast<Dez::ButtonGroup*>(scene->getObjectById("restartlevelgroup"));
        HudPiece groupPiece{"restartlevelgroup"};
        if (group) {
            const std::vector<Dez::ButtonGizmo*>& members = group->getButtons();
            groupPiece.inScene = members.size() == 2 && members[0] == l->menuButton && members[1] == l->retryButton;
            groupPiece.visible = group->isVisible();
            groupPiece.enabled = group->isEnabled();
        }
        pieces.push_back(groupPiece);
        CollectedGizmo* counter = l->getCollectedGizmo();
        HudPiece counterPiece{"counter"};
        if (counter) {
            counterPiece.inScene = scene->containsObject(counter);
            counterPiece.visible = counter->isVisible();
            counterPiece.enabled = true;
            counterPiece.at = counter->getCaptionLabel() ? counter->getCaptionLabel()->getPosition() : Vector2();
        }
        pieces.push_back(counterPiece);
        return pieces;
    }
};

TEST_F(UndoHudWalkTest, AfterEachOfThreeUndosTheHudIsWhereItWasAndMenuOpensTheGameMenu) {
    ASSERT_TRUE(reachFoothold());
    const std::vector<HudPiece> before = hud();
    for (const HudPiece& piece : before) {
        ASSERT_TRUE(piece.inScene && piece.visible && piece.enabled) << piece.name;
    }
    // The first moves of the level's scripted solution.
    const Vector2 letGo[] = {Vector2(110, 110), Vector2(170, 35), Vector2(60, 190)};
    for (const Vector2& point : letGo) {
        bool kept = false;
        for (int attempt = 0; attempt < 6 && !kept; ++attempt) kept = carryTo(point);
        ASSERT_TRUE(kept) << "no move to " << point.x << ", " << point.y << " was kept";
    }
    ASSERT_EQ(model->getUndoPointCount(), 3);
    ASSERT_EQ(level()->getTimeBugCount(), 3);

    for (int undo = 1; undo <= 3; ++undo) {
        SCOPED_TRACE("undo " + std::to_string(undo));
        ASSERT_TRUE(clickNewestBug()) << "the bug took no click";
        ASSERT_TRUE(stepUntil([&] { return !model->isUndoEffectInProgress(); }, 300));
        EXPECT_EQ(model->getUndoPointCount(), 3 - undo);
        const std::vector<HudPiece> now = hud();
        ASSERT_EQ(now.size(), before.size());
        for (size_t i = 0; i < now.size(); ++i) {
            SCOPED_TRACE(before[i].name);
            EXPECT_EQ(now[i].name, before[i].name);
            EXPECT_TRUE(now[i].inScene);
            EXPECT_TRUE(now[i].visible);
            EXPECT_TRUE(now[i].enabled);
            EXPECT_FLOAT_EQ(now[i].at.x, before[i].at.x);
            EXPECT_FLOAT_EQ(now[i].at.y, before[i].at.y);
        }
        ASSERT_NE(level()->menuButton, nullptr);
        EXPECT_FALSE(model->isGameMenuShowing());
        click(level()->menuButton->getPosition());
        EXPECT_TRUE(model->isGameMenuShowing()) << "a click on Menu opened no game menu";
        send("resumegame");
        ASSERT_TRUE(stepUntil([&] { return level()->getLetterboxAmount() == 0.0f; }, 300));
    }
}

}  // namespace
