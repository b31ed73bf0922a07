// The flow model's map presentation over the real world map and fixture
// islands: open islands and corporation looks, the profile button, the
// new-balls counter, island titles, the island map camera and menu, the game
// menu switch and the animations after a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/Image.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/ButtonGroup.h"
#include "engine/scene/Camera.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/animation/LabelGizmo.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/flow/Controller.h"
#include "game/flow/IslandFactory.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/render/RezRenderer.h"
#include "game/ui/ProfileGizmo.h"
#include "support/LogCapture.h"
#include "support/MapFixture.h"
#include "support/BuildPaths.h"

namespace {

// Five islands of one level each, every one opened by the one before.
const std::vector<std::string> kChain = {
    R"(<i><level id="L1" name="N" text="T"/></i>)",
    R"(<i><level id="L2" name="N" text="T" depends="L1"/></i>)",
    R"(<i><level id="L3" name="N" text="T" depends="L2"/></i>)",
    R"(<i><level id="L4" name="N" text="T" depends="L3"/></i>)",
    R"(<i><level id="L5" name="N" text="T" depends="L4"/></i>)",
};

// Puts the real world map over islands and player records that each test writes for itself. In a
// record the fourth field counts the level results that follow, four fields each:
// "P,2,0,1,L1,0,9,9" holds one result, for L1. The last field is the number of new balls.
class WorldMapTest : public MapFixture {
protected:
    WorldMapTest() : MapFixture(BuildPaths::gameDir()) {}
    // For tests that need another string table than the fixture's own.
    explicit WorldMapTest(const std::string& strings) : MapFixture(BuildPaths::gameDir(), strings) {}
    Dez::ButtonGizmo* button(const char* id) {
        auto* found = dynamic_cast<Dez::ButtonGizmo*>(world->getObjectById(id));
        EXPECT_NE(found, nullptr) << id;
        return found;
    }
    // "+" visible and enabled, "o" visible and disabled, "-" hidden.
    std::string looks(std::initializer_list<const char*> ids) {
        // Puts several buttons into one short string, so a failed comparison shows all of them at
        // once: "++ooo-" means two open, three closed and the last hidden.
        std::string result;
        for (const char* id : ids) {
            Dez::ButtonGizmo* b = button(id);
            // Hidden is tested first, so a hidden button reads "-" whether it is enabled or not.
            result += !b->isVisible() ? '-' : b->isEnabled() ? '+' : 'o';
        }
        return result;
    }
    std::string islandLooks() { return looks({"island1", "island2", "island3", "island4", "island5", "island6"}); }
    std::string corporationLooks() { return looks({"kezcorp_intact", "kezcorp_3d", "kezcorp_destroyed"}); }

    // Null until a test enters the world; the helpers above need it set.
    Dez::Scene* world = nullptr;
};

TEST_F(WorldMapTest, WithoutAProfileOnlyTheFirstIslandOpensAndTheTowerShowsClosed) {
    islands(kChain);
    world = enterWorld();
    // L1 depends on nothing, so its island is open even without a record. The sixth button has no
    // island here and stays hidden.
    EXPECT_EQ(islandLooks(), "+oooo-");
    EXPECT_EQ(corporationLooks(), "o--");
    EXPECT_TRUE(button("quit")->isEnabled());
    EXPECT_EQ(rez->getMostAdvancedChapter(), 1);
    auto* gizmo = dynamic_cast<ProfileGizmo*>(world->getObjectById("profilegizmo"));
    // The profile button is in the scene even without a player, only hidden.
    ASSERT_NE(gizmo, nullptr);
    EXPECT_FALSE(gizmo->isVisible());
}

TEST_F(WorldMapTest, ChapterAndTowerChooseTheCorporationLook) {
    struct Case {
        const char* record;
        int chapter;
        const char* islandLooks;
        const char* corporationLooks;
    };
    // The chapter follows from the results: L1 done opens the second island, so chapter 2, and L1
    // to L3 done give chapter 4. The look depends on chapter and second field together. With 4 in
    // that field, chapter 4 shows the second and third looks and chapter 2 the third alone. With
    // 2, chapter 2 shows the first look open and chapter 5 shows none.
    const Case cases[] = {
        {"P,0,0,0,0,_,_,0", 1, "+oooo-", "o--"},
        {"P,2,0,1,L1,0,9,9,0,_,_,0", 2, "++ooo-", "+--"},
        {"P,4,0,3,L1,0,9,9,L2,0,9,9,L3,0,9,9,0,_,_,0", 4, "++++o-", "-++"},
        {"P,4,0,1,L1,0,9,9,0,_,_,0", 2, "++ooo-", "--+"},
        {"P,2,0,4,L1,0,9,9,L2,0,9,9,L3,0,9,9,L4,0,9,9,0,_,_,0", 5, "+++++-", "---"},
    };
    islands(kChain);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Drops the previous record's profiles, so that the next call starts from this record
        // alone.
        PlayerProfileFactory::destroy();
        profiles({c.record}, 0);
        // The world is entered once and the later records are applied to the same scene, so each
        // update must also undo what the row before it set.
        if (!world) world = enterWorld();
        model->updateIslandLockState(true);
        EXPECT_EQ(rez->getMostAdvancedChapter(), c.chapter);
        EXPECT_EQ(islandLooks(), c.islandLooks);
        EXPECT_EQ(corporationLooks(), c.corporationLooks);
    }
}

TEST_F(WorldMapTest, AnIslandWithoutEntriesIsPassedOver) {
    islands({kChain[0], "", kChain[2]});
    // L2 is done in the record although no island lists it. L3 depends on it, so the third island
    // opens, and the chapter is 3 with the second island still closed.
    profiles({"P,0,0,2,L1,0,9,9,L2,0,9,9,0,_,_,0"}, 0);
    world = enterWorld();
    EXPECT_EQ(islandLooks(), "+o+oo-");
    EXPECT_EQ(rez->getMostAdvancedChapter(), 3);
}

TEST_F(WorldMapTest, DialogsCloseAndReopenTheButtonGroups) {
    islands(kChain);
    world = enterWorld();
    model->setButtonGroupsEnabled(false);
    EXPECT_FALSE(dynamic_cast<Dez::ButtonGroup*>(world->getObjectById("mainbuttongroup"))->isEnabled());
    EXPECT_FALSE(button("quit")->isVisible());
    // Closing the groups hides "quit", but the island buttons stay visible and are only disabled.
    model->disableIslandButtons();
    EXPECT_EQ(islandLooks(), "ooooo-");
    model->setButtonGroupsEnabled(true);
    EXPECT_TRUE(button("quit")->isVisible());
    // Reopening goes by the player's progress again. Just the first island comes back, not every
    // button that was disabled.
    EXPECT_EQ(islandLooks(), "+oooo-");
}

TEST_F(WorldMapTest, TheProfileButtonShowsOnlyWithTwoPlayers) {
    islands(kChain);
    profiles({"Anna,0,0,0,0,_,_,0", "Ben,0,0,0,0,_,_,0"}, 1);
    world = enterWorld();
    auto* gizmo = dynamic_cast<ProfileGizmo*>(world->getObjectById("profilegizmo"));
    ASSERT_NE(gizmo, nullptr);
    EXPECT_TRUE(gizmo->isVisible());
    // The index is that of the current player, chosen as 1 in the profiles call above.
    EXPECT_EQ(gizmo->getProfileIndex(), 1);
    EXPECT_FALSE(gizmo->isEnabled());
    EXPECT_EQ(gizmo->getContext(), Dez::SceneObject::CONTEXT_SCREEN);
    EXPECT_FLOAT_EQ(gizmo->getPosition().x, 140.0f);
    EXPECT_FLOAT_EQ(gizmo->getPosition().y, 650.0f);

    // One player is left, so there is nobody to switch to. The gizmo is the same object as before,
    // hidden and not removed.
    PlayerProfileFactory::instance()->deletePlayerProfile(0);
    model->updateProfileGizmo();
    EXPECT_EQ(world->getObjectById("profilegizmo"), gizmo);
    EXPECT_FALSE(gizmo->isVisible());
}

TEST_F(WorldMapTest, NewBallsShowForAnUnlockedTowerAndMailAfterTheTalkingMachine) {
    islands(kChain);
    struct Case {
        const char* record;
        bool balls;
        bool mail;
    };
    // The first two rows differ only in the second field: three new balls are shown with 2 there
    // and not with 0. The last two rows both have a result for "MOM" and no new balls; 18 is 2
    // with 16 added, and with it the mail stays hidden.
    const Case cases[] = {
        {"P,2,0,0,0,_,_,3", true, false},
        {"P,0,0,0,0,_,_,3", false, false},
        {"P,2,0,1,MOM,0,9,9,0,_,_,0", false, true},
        {"P,18,0,1,MOM,0,9,9,0,_,_,0", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        PlayerProfileFactory::destroy();
        profiles({c.record}, 0);
        // As in the corporation test, one scene serves all rows, so labels shown for one row must
        // be hidden again for the next.
        if (!world) world = enterWorld();
        model->updateNewBallsLabel();
        auto* balls = dynamic_cast<Dez::LabelGizmo*>(world->getObjectById("newballs"));
        ASSERT_NE(balls, nullptr);
        EXPECT_EQ(balls->isVisible(), c.balls);
        if (c.balls) {
            EXPECT_STREQ(balls->getParam(0).toUtf8(), "3");
        }
        EXPECT_EQ(world->getObjectById("newmail")->isVisible(), c.mail);
    }
}

// --- island titles -------------------------------------------------------------

class IslandTitleTest : public WorldMapTest {
protected:
    IslandTitleTest() = default;
    explicit IslandTitleTest(const std::string& strings) : WorldMapTest(strings) {}
    // The title lines shown in the world map: text and y, in scene order.
    // Titles move on the application clock.
    void play(int n) {
        // Each round moves the clock by 0.02 seconds and then runs one update, so play(100) covers
        // two seconds. Updates alone would leave the titles where they are.
        for (int i = 0; i < n; ++i) {
            env.advanceTime(0.02f);
            updates(1);
        }
    }
    std::vector<std::string> lines() {
        std::vector<std::string> found;
        for (Dez::SceneObject* object : world->getObjects()) {
            // Matches the game's own LabelGizmo, not the engine's class of that name in Dez. The
            // map's other labels, such as "newballs", are therefore left out.
            auto* label = dynamic_cast<LabelGizmo*>(object);
            if (!label) continue;
            found.push_back(std::string(label->getText().toUtf8()) + "@" +
                            std::to_string(int(label->getPosition().y)));
        }
        // Sorted as text, so the scene order does not matter. A blank sorts before '@', which is
        // why "Corp 3D text@250" is expected ahead of "Corp 3D@450".
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(IslandTitleTest, AChapterFourPlayerSeesTheThreeDimensionalCorporation) {
    islands(kChain);
    profiles({"P,0,0,3,L1,0,9,9,L2,0,9,9,L3,0,9,9,0,_,_,0"}, 0);
    world = enterWorld();
    // Asks for the plain title. The three finished levels make it chapter 4, and the model puts
    // the 3D texts in its place.
    model->showIslandName("REZ_CORP_NAME", "REZ_CORP_DESCRIPTION");
    updates(1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Corp 3D text@250", "Corp 3D@450"}));
}

TEST_F(IslandTitleTest, ASecondTitleReplacesTheFirstAtOnceAndHidingEndsTheLoop) {
    islands(kChain);
    world = enterWorld();
    model->hideIslandName();  // none runs: nothing happens
    model->showIslandName("REZ_CORP_NAME", "REZ_CORP_DESCRIPTION");
    play(1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Corp text@250", "Corp@450"}));
    // The island number counts from 0, so 1 is the second island. Island titles stand at 300 and
    // 400, the corporation's at 250 and 450, so the heights show which title is left.
    model->showIslandName(1);
    play(1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Second island@300", "Second@400"}));

    play(100);  // well into the looping stage
    EXPECT_TRUE(model->isIslandNameRunning());
    EXPECT_EQ(lines().size(), 2u);
    // Cleared so that the count below covers only what hiding sends.
    messages.names.clear();
    model->hideIslandName();
    // Two steps are enough for the title to count as ended and to send its message once. The lines
    // themselves get the next 100 steps to leave the scene.
    play(2);
    EXPECT_FALSE(model->isIslandNameRunning());
    EXPECT_EQ(std::count(messages.names.begin(), messages.names.end(), "islandnamedone"), 1);
    play(100);
    EXPECT_TRUE(lines().empty());
}

// The game's own titles, from its string table.
class GameTitleTest : public IslandTitleTest {
protected:
    GameTitleTest() : IslandTitleTest(gameFile("properties/text.xml")) {}
    // Static because it runs before the base class is built, to supply its constructor argument. A
    // file that cannot be opened gives an empty string.
    static std::string gameFile(const std::string& path) {
        std::ifstream in(std::string(BuildPaths::gameDir()) + "/" + path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(GameTitleTest, EachLineStandsOnAPlateThatHoldsAllItsLetters) {
    islands(kChain);
    world = enterWorld();
    // Every title the world map plays, in the three places titles take: the
    // corporation's (in both its looks), the ruins' and the islands'.
    const std::pair<const char*, const char*> titles[] = {
        {"REZ_CORP_NAME", "REZ_CORP_DESCRIPTION"},     {"REZ_CORP_3D_NAME", "REZ_CORP_3D_DESCRIPTION"},
        {"REZ_CORP_D_NAME", "REZ_CORP_D_DESCRIPTION"}, {"CHAPTER1_NAME", "CHAPTER1_DESCRIPTION"},
        {"CHAPTER2_NAME", "CHAPTER2_DESCRIPTION"},     {"CHAPTER3_NAME", "CHAPTER3_DESCRIPTION"},
        {"CHAPTER4_NAME", "CHAPTER4_DESCRIPTION"},     {"CHAPTER5_NAME", "CHAPTER5_DESCRIPTION"}};
    for (const auto& [name, description] : titles) {
        SCOPED_TRACE(name);
        model->showIslandName(name, description);
        play(100);  // in the looping stage
        int lines = 0;
        for (Dez::SceneObject* object : world->getObjects()) {
            auto* label = dynamic_cast<LabelGizmo*>(object);
            if (!label) continue;
            ++lines;
            // A fresh recorder for each label, so draw 0 is this label's plate and the draws after
            // it are its letters.
            RecordingGraphics g;
            label->draw(&g, world->getCamera());
            const auto draws = g.draws();
            ASSERT_GE(draws.size(), 2u) << label->getText().toUtf8();
            EXPECT_NE(draws[0].text.find("title_plate"), std::string::npos) << draws[0].text;
            // The image is drawn around its own centre, so its corners lie half a width and half a
            // height away. Together, a and b span the plate on the surface.
            const RozAva::Vector2 a = draws[0].toSurface(-0.5f * draws[0].image->getWidth(), -0.5f * draws[0].image->getHeight());
            const RozAva::Vector2 b = draws[0].toSurface(0.5f * draws[0].image->getWidth(), 0.5f * draws[0].image->getHeight());
            for (size_t i = 1; i < draws.size(); ++i) {
                const auto& glyph = draws[i];
                // Arguments 2 and 3 of a letter's draw are its width and height, halved here
                // because its origin is its centre too.
                const float w = 0.5f * float(glyph.args.at(2)), h = 0.5f * float(glyph.args.at(3));
                for (const RozAva::Vector2& corner : {glyph.toSurface(-w, -h), glyph.toSurface(w, h)}) {
                    // The transform may swap the sides, so a is not assumed to be the smaller
                    // corner. The strict comparison also rejects a letter that just touches the
                    // edge.
                    EXPECT_GT(corner.x, std::min(a.x, b.x));
                    EXPECT_LT(corner.x, std::max(a.x, b.x));
                    EXPECT_GT(corner.y, std::min(a.y, b.y));
                    EXPECT_LT(corner.y, std::max(a.y, b.y));
                }
            }
        }
        // Guards the checks above: with no label found the loop would pass without testing
        // anything, and more than two would mean the last title is still there.
        EXPECT_EQ(lines, 2);
        model->hideIslandName();
        // Lets this title leave the scene before the next one is shown and counted.
        play(100);
    }
}

// --- island map camera and menu ------------------------------------------------------

// A island: A opens B and D; C needs A and B.
const char* const kFuseIsland = R"(<i><level id="A" name="N" text="T"/><level id="B" name="N" text="T" depends="A"/>
  <level id="C" name="N" text="T" depends="A, B"/><level id="D" name="N" text="T" depends="A"/></i>)";
// The four buttons stand at different places, so the camera's position tells which level or levels
// it was aimed at.
const char* const kFuseMap = R"(<scene minx="-2000" maxx="2000" miny="-2000" maxy="2000">
  <button id="lb_A" up="IMAGE_GLOBAL_SPARK" x="-400" y="0" depth="2"/>
  <button id="lb_B" up="IMAGE_GLOBAL_SPARK" x="100" y="200" depth="2"/>
  <button id="lb_C" up="IMAGE_GLOBAL_SPARK" x="300" y="-100" depth="2"/>
  <button id="lb_D" up="IMAGE_GLOBAL_SPARK" x="300" y="0" depth="2"/>
</scene>)";

// Shows one small island in place of the game's own. Its four levels cover a level that opens two
// others and one that needs two before it.
class IslandMapTest : public MapFixture {
protected:
    IslandMapTest() : MapFixture(BuildPaths::gameDir()) {}
    Dez::Scene* showIsland(const std::string& record) {
        islands({kFuseIsland});
        profiles({record}, 0);
        // The island is chosen before the map is entered, since the camera and the buttons' states
        // depend on it and on the player's record.
        model->getIslandModel().set(*IslandFactory::instance()->getIsland(0));
        return enterIsland(kFuseMap);
    }
    RozAva::Vector2 camera() { return model->getCamera()->getPosition(); }
    int effects(Dez::Scene* scene) {
        int count = 0;
        // The comparison adds 1 for each particle effect and 0 for any other object. Effects that
        // have already left the scene are not counted.
        for (Dez::SceneObject* object : scene->getObjects()) count += dynamic_cast<SimpleParticleEffect*>(object) != nullptr;
        return count;
    }
};

TEST_F(IslandMapTest, CameraCentresOnTheOpenLevels) {
    showIsland("P,0,0,1,A,0,9,9,0,_,_,0");  // B and D open
    // Midway between B at (100, 200) and D at (300, 0). A is finished and C still needs B, so
    // neither counts.
    EXPECT_FLOAT_EQ(camera().x, 200.0f);
    EXPECT_FLOAT_EQ(camera().y, 100.0f);
}

TEST_F(IslandMapTest, APendingFocusLevelOfThisIslandSendsTheCameraToTheLastLevelPlayed) {
    islands({kFuseIsland});
    profiles({"P,0,0,1,A,0,9,9,0,_,_,0"}, 0);
    model->getIslandModel().set(*IslandFactory::instance()->getIsland(0));
    // Naming A only makes the focus pending; the camera goes to C, the last level played, at (300,
    // -100). Without the focus it would be at (200, 100), as in the test above. The focus is used
    // up on entering, so the next visit is not affected.
    model->setFocusLevelId("A");
    model->setLastLevelId("C");
    enterIsland(kFuseMap);
    EXPECT_TRUE(model->getFocusLevelId().empty());
    EXPECT_FLOAT_EQ(camera().x, 300.0f);
    EXPECT_FLOAT_EQ(camera().y, -100.0f);
}

TEST_F(IslandMapTest, WithNothingOpenTheCameraFallsBackToTheFirstLevel) {
    // All four levels are finished, so none is left to centre on, and the camera takes A's place
    // at (-400, 0).
    showIsland("P,0,0,4,A,0,9,9,B,0,9,9,C,0,9,9,D,0,9,9,0,_,_,0");
    EXPECT_FLOAT_EQ(camera().x, -400.0f);
    EXPECT_FLOAT_EQ(camera().y, 0.0f);
}

TEST_F(IslandMapTest, TheOpeningPairOfTheInsideIslandKeepsTheLevelsCamera) {
    // A is open and unfinished here, so the usual rule would give (-400, 0). A single result, for
    // "HelloWorld", leaves the camera at the origin instead.
    showIsland("P,0,0,1,HelloWorld,0,9,9,0,_,_,0");
    EXPECT_FLOAT_EQ(camera().x, 0.0f);
    EXPECT_FLOAT_EQ(camera().y, 0.0f);
}

TEST_F(IslandMapTest, RepeatedMenuLayoutsKeepTheirScales) {
    env.write("res/levels/IslandUi/IslandUi.scene", R"(<scene>
      <button id="zoomout" up="IMAGE_GLOBAL_SPARK" x="0" y="0" screenspace="true"/>
      <button id="gotoKezmireCorp" up="IMAGE_GLOBAL_SPARK" x="0" y="0" screenspace="true"/>
      <label id="newballs" font="FONT_X" text="T" x="0" y="0" screenspace="true"/>
      <SceneLayer id="newmail" image="IMAGE_GLOBAL_SPARK" x="0" y="0" context="screen"/></scene>)");
    // Run after the scene file is written, so that the model loads this small menu.
    model->init();
    showIsland("P,2,0,0,0,_,_,0");
    Dez::Scene* menu = model->getIslandUiScene();
    // Laid out twice on purpose: scaling by a factor each time would compound, and half of a half
    // would leave 0.25.
    model->updateIslandMenuScene();
    model->updateIslandMenuScene();
    auto* zoomOut = dynamic_cast<Dez::ButtonGizmo*>(menu->getObjectById("zoomout"));
    auto* corp = dynamic_cast<Dez::ButtonGizmo*>(menu->getObjectById("gotoKezmireCorp"));
    const float s = env.getUIScaleFactor();
    // This button follows the screen's UI scale, while the corporation's keeps a fixed 0.625.
    EXPECT_FLOAT_EQ(zoomOut->getScale().x, 0.5f * s);
    EXPECT_FLOAT_EQ(corp->getScale().x, 0.625f);
    EXPECT_TRUE(model->isIslandMenuShowing());
    EXPECT_TRUE(corp->isVisible());  // the tower is unlocked

    // The moon's island has no way to the tower.
    islands({R"(<i><level id="cotm" name="N" text="T"/></i>)"});
    // Replacing the islands is not enough: the model must be given the new one before the menu is
    // laid out again.
    model->getIslandModel().set(*IslandFactory::instance()->getIsland(0));
    model->updateIslandMenuScene();
    EXPECT_FALSE(corp->isVisible());
    EXPECT_FALSE(menu->getObjectById("newmail")->isVisible());
}

TEST_F(IslandMapTest, AllowingTheGameMenuAgainClosesIt) {
    showIsland("P,0,0,0,0,_,_,0");
    model->showGameMenu();
    ASSERT_TRUE(model->isGameMenuShowing());
    EXPECT_TRUE(rez->getController()->isPaused());
    EXPECT_TRUE(model->getLevelModel()->isLetterboxed());
    // Allowing the menu also closes an open one and undoes both side effects, the pause and the
    // letterbox. Disallowing it makes the next showGameMenu do nothing.
    model->setGameMenuAllowed(true);
    EXPECT_FALSE(model->isGameMenuShowing());
    EXPECT_FALSE(rez->getController()->isPaused());
    EXPECT_FALSE(model->getLevelModel()->isLetterboxed());

    model->setGameMenuAllowed(false);
    model->showGameMenu();
    EXPECT_FALSE(model->isGameMenuShowing());
}

// --- after a level ---------------------------------------------------------------------

TEST_F(IslandMapTest, CompletingALevelBurstsAtItAndBurnsAFuseToEachLevelItOpens) {
    Dez::Scene* map = showIsland("P,0,0,0,0,_,_,0");
    // The record has no results yet, so B and D are still closed when the animation is queued and
    // both get a fuse.
    model->queueLevelCompleteAnim("A", false, false);  // opens B and D
    // Long enough for the burst, the fuses and the bursts at their ends to run one after another.
    updates(200);
    EXPECT_EQ(plays("geyser"), 1);
    EXPECT_EQ(plays("trail"), 1);    // only the first fuse sounds
    EXPECT_EQ(plays("geyser2"), 1);
    EXPECT_EQ(effects(map), 1 + 2 * 2);  // the burst at A, and a fuse and a burst for B and for D
    // Panning must be back once the animations are over, or the player could no longer move the
    // map.
    EXPECT_TRUE(model->getLevelModel()->isPanningEnabled());
}

TEST_F(IslandMapTest, ALevelWithTwoPrerequisitesGetsAFuseFromEach) {
    Dez::Scene* map = showIsland("P,0,0,2,A,0,9,9,D,0,9,9,0,_,_,0");
    // A is already finished, so B is the last thing C needs. One fuse burns from A and one from B,
    // and each ends in a burst. D is finished and gets none.
    model->queueLevelCompleteAnim("B", false, true);  // opens C, which needs A and B
    updates(200);
    EXPECT_EQ(plays("trail"), 1);
    EXPECT_EQ(effects(map), 1 + 2 * 2);
}

TEST_F(IslandMapTest, ASkippedLevelGetsFusesButNoBurstOfItsOwn) {
    Dez::Scene* map = showIsland("P,0,0,0,0,_,_,0");
    model->queueLevelCompleteAnim("A", true, false);
    updates(200);
    EXPECT_EQ(plays("geyser"), 0);
    EXPECT_EQ(plays("trail"), 1);
    // One less than for a completed level: a fuse and a burst for B and for D, without the burst
    // at A.
    EXPECT_EQ(effects(map), 2 * 2);
}

TEST_F(IslandMapTest, AFuseWithoutItsButtonsBurnsNothingAndSaysSo) {
    showIsland("P,0,0,0,0,_,_,0");
    LogCapture log;
    // The caller owns the returned queue. It is not null even when a button is missing, so callers
    // can use it without a check.
    std::unique_ptr<RozAva::TickableQueue> fuse(model->createFuseQueue("A", "Missing", 1.0f, false, true));
    EXPECT_EQ(log.lines().size(), 1u);
    fuse->cancel();
}

TEST_F(IslandMapTest, OnlyTheFirstFourIslandsOpenTheNextIsland) {
    islands({kChain[0], kChain[1], kChain[2], kChain[3], kChain[4]});
    MapFixture::enterWorld();
    // L5 is on the fifth island, which has none after it, and the other id is on no island. Both
    // must pass without a sound before L4 gives exactly one.
    model->queueIslandUnlockAnim("L5");
    model->queueIslandUnlockAnim("Unknown");
    updates(100);
    EXPECT_EQ(plays("geyser"), 0);
    model->queueIslandUnlockAnim("L4");
    updates(100);
    EXPECT_EQ(plays("geyser"), 1);
}

}  // namespace

namespace {

TEST_F(IslandMapTest, TheGameMenuShowsItsSkipButtonOnlyWhereTheLevelAllowsSkipping) {
    env.write("res/scenes/GameMenu.scene", R"(<scene>
      <button id="resumegame" up="IMAGE_GLOBAL_SPARK" x="640" y="240" screenspace="true"/>
      <button id="skip" up="IMAGE_GLOBAL_SPARK" x="640" y="450" screenspace="true"/></scene>)");
    // Loads the menu again from the file just written, before its buttons are looked up.
    model->init();
    Dez::Scene* menu = model->getGameMenuScene();
    ASSERT_NE(menu, nullptr);
    auto* skip = dynamic_cast<Dez::ButtonGizmo*>(menu->getObjectById("skip"));
    // The level that forbids skipping comes first, so the second round also shows that a hidden
    // button comes back.
    for (bool allowed : {false, true}) {
        playLevel(allowed ? "Skippable" : "Stubborn", allowed ? "<level/>" : "<level allowskip='false'/>");
        model->showGameMenu();
        ASSERT_TRUE(model->isGameMenuShowing());
        // The button is read after the overlay has been drawn with the menu open, not straight
        // after showGameMenu.
        RezRenderer().drawOverlay(&env.recording(), nullptr);
        EXPECT_EQ(skip->isVisible(), allowed);
        EXPECT_EQ(skip->isEnabled(), allowed);
        // Closed again so that the next level starts without the menu.
        model->hideGameMenu();
    }
}

}  // namespace

namespace {

// Where the arrows' tips land: the bottom middle of each drawn arrow image.
std::vector<RozAva::Vector2> arrowTips(RecordingGraphics& g, const std::string& path) {
    // Filters the recorded draws by image path, because other images may be drawn in the same
    // pass. The local origin is the image's centre, so half its height down is the tip. Tips come
    // in drawing order, which the tests rely on when they index them.
    std::vector<RozAva::Vector2> tips;
    for (const auto& call : g.calls) {
        if (call.name == "drawImage" && call.image && call.image->getPath() == path)
            tips.push_back(call.toSurface(0.0f, float(call.image->getHeight()) / 2));
    }
    return tips;
}

TEST_F(WorldMapTest, AnIslandShowsAnArrowForEachLevelLeftToPlay) {
    islands({R"(<i><level id="L1" name="N" text="T"/><level id="L1b" name="N" text="T"/></i>)", kChain[1]});
    profiles({"P,0,0,1,L1,0,9,9,0,_,_,0"}, 0);
    world = enterWorld();
    RecordingGraphics& g = env.recording();
    // Drops what was recorded earlier, so only the arrows' own pass is looked at.
    g.clear();
    RezRenderer renderer;
    renderer.RenderIslandArrows(&g, model->getCamera());
    const std::vector<RozAva::Vector2> tips = arrowTips(g, "images/island_arrow");
    ASSERT_EQ(tips.size(), 2u);  // "L1b" on the first island, "L2" on the second
    for (int i = 0; i < 2; ++i) {
        const RozAva::Vector2 island =
            model->getCamera()->worldToScreen(button(i == 0 ? "island1" : "island2")->getPosition(), 0.0f);
        // Only the distance from the island is checked, not the direction the arrow stands in.
        EXPECT_NEAR(std::hypot(tips[i].x - island.x, tips[i].y - island.y), 25.0f, 0.1f);  // the offset
    }
}

TEST_F(WorldMapTest, WithoutAProfileTheFirstIslandsLevelsGetArrowsAndNoneWhileAPlayerIsChosen) {
    islands({R"(<i><level id="L1" name="N" text="T"/><level id="L1b" name="N" text="T"/></i>)", kChain[1]});
    world = enterWorld();
    RecordingGraphics& g = env.recording();
    RezRenderer renderer;
    g.clear();
    renderer.RenderIslandArrows(&g, model->getCamera());
    const std::vector<RozAva::Vector2> tips = arrowTips(g, "images/island_arrow");
    ASSERT_EQ(tips.size(), 2u);  // both of the first island's levels, at the same place
    // The recorder is not told which level an arrow is for; two equal tips are what both levels of
    // one island give.
    EXPECT_EQ(tips[0].x, tips[1].x);
    EXPECT_EQ(tips[0].y, tips[1].y);

    // While a player is being chosen the same call must draw no arrow at all, though both levels
    // are still open.
    model->askSelectProfile();
    ASSERT_TRUE(model->isSelectingProfile());
    g.clear();
    renderer.RenderIslandArrows(&g, model->getCamera());
    EXPECT_TRUE(arrowTips(g, "images/island_arrow").empty());
}

TEST_F(IslandMapTest, OpenUnfinishedLevelsGetAnArrowOverTheirButtons) {
    showIsland("P,0,0,1,A,0,9,9,0,_,_,0");
    RecordingGraphics& g = env.recording();
    g.clear();
    RezRenderer renderer;
    renderer.Render(&g, model->getCamera(), model->getIslandModel());
    const std::vector<RozAva::Vector2> tips = arrowTips(g, "images/level_arrow");
    ASSERT_EQ(tips.size(), 2u);  // B and D
    // Converted at depth 2, the depth of the buttons in the map; another depth could give another
    // screen position.
    const RozAva::Vector2 b = model->getCamera()->worldToScreen(model->getLevelButton("B")->getPosition(), 2.0f);
    EXPECT_NEAR(tips[0].x, b.x, 1e-3);
    // The tip ends 20 pixels above the button's centre, since y grows downwards on the screen. B
    // comes before D in the island, so its arrow is the first.
    EXPECT_NEAR(tips[0].y, b.y - 20.0f, 0.1f);
}

}  // namespace
