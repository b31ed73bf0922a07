/*
 * Runs the corporation level end to end: a test stores a tower in a profile or hands a structure
 * string to playCorp, lets the loader build the level, and then reads balls, strands, labels and
 * buttons back from the scene. Storing goes the other way, from the level through the game object
 * into the profile and the environment's store. A profile and its tower have to be in place before
 * playCorp, because the loader reads them while it builds. The later tests drive the nuke gizmo's
 * cover and the flash by hand, one tick or one clock setting at a time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Messenger.h"
#include "engine/platform/Environment.h"
#include "engine/platform/PersistenceLayer.h"
#include "engine/scene/ButtonGizmo.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/animation/ImageDrawable.h"
#include "game/effects/NukeEffect.h"
#include "game/level/LevelFactory.h"
#include "game/ui/NukeGizmo.h"
#include "support/LogCapture.h"
#include "tests/game/flow/RezCorpFixture.h"

namespace {

// n Walker balls in a column, the first two joined by a strand.
std::string column(int n) {
    // The x values repeat after seven balls while y climbs by 10, so ball 39 stands at x = (39 %
    // 7) * 30 = 120 and y = 690. Each ball ends in a colon, which lets the strand follow directly.
    // The strand names balls 0 and 1, so n must be at least 2.
    std::string s;
    for (int i = 0; i < n; ++i) s += "b:Walker:" + std::to_string((i % 7) * 30) + ":" + std::to_string(300 + i * 10) + ":0:0:";
    return s + "s:Walker:0:1:5:30:0";
}

class RezCorpTest : public RezCorpFixture {
protected:
    // Asks the model on each call, so a test that plays several levels in turn gets the scene of
    // the current one.
    Dez::Scene* scene() { return model->getLevelModel()->getScene(); }
    // Null both when the scene has no such object and when the object is of another class.
    NukeGizmo* nuke() { return dynamic_cast<NukeGizmo*>(scene()->getObjectById("nukegizmo")); }
};

// The tower comes from the profile here, not from playCorp's arguments. It has to be set first, or
// the loader would find an empty tower.
TEST_F(RezCorpTest, TheLoaderBuildsTheProfilesTowerAndPlacesTheNukeGizmo) {
    PlayerProfile* profile = makeProfile(false, "");
    profile->setTower(triangle(300.0f));
    LevelModel* level = playCorp("kezc");
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(3, level->getMubBallCount());
    EXPECT_EQ(3, level->getMubStrandCount());
    EXPECT_EQ("Drained", level->getMubBall(0)->getTemplate()->name);
    ASSERT_NE(nullptr, nuke());
    EXPECT_FLOAT_EQ(68.0f, nuke()->getPosition().x);
    EXPECT_FLOAT_EQ(-60.0f, nuke()->getPosition().y);
    // The gizmo's buttons are scene objects in their own right, so placing the gizmo must bring
    // them into the scene too.
    EXPECT_TRUE(scene()->containsObject(nuke()->getCoverUpButton()));
}

// Only an upper bound is checked: the level must take fewer balls than the string lists and say so
// in the log. The exact cap is left to the loader.
TEST_F(RezCorpTest, ATowerOfFiveThousandBallsLoadsCapped) {
    PlayerProfile* profile = makeProfile(false, "");
    std::string huge;
    for (int i = 0; i < 5000; ++i) huge += "b:Walker:" + std::to_string(i % 50) + ":" + std::to_string(i) + ":0:0:";
    profile->setTower(huge + "s:Walker:0:1:5:30:0");
    // Capturing starts before playCorp because the line is written during loading.
    LogCapture log;
    LevelModel* level = playCorp("kezc");
    ASSERT_NE(nullptr, level);
    EXPECT_LT(level->getMubBallCount(), 5000);
    EXPECT_TRUE(log.contains("structure string holds more than the world can take"));
}

// The letters of "Loading", each ten pixels wide, for a label whose width
// the layout reads.
const char* const kUnitFont =
    "LayerSetScale Main 1.0;\n"
    "LayerSetSpacing Main 0;\n"
    "Define CharList ('L', 'o', 'a', 'd', 'i', 'n', 'g')\n"
    "Define WidthList (10, 10, 10, 10, 10, 10, 10)\n"
    "Define RectList ((0, 0, 10, 20), (10, 0, 10, 20), (20, 0, 10, 20), (30, 0, 10, 20), (40, 0, 10, 20),"
    " (50, 0, 10, 20), (60, 0, 10, 20))\n"
    "Define OffsetList ((0, 0), (0, 0), (0, 0), (0, 0), (0, 0), (0, 0), (0, 0))\n"
    "LayerSetCharWidths Main (' ') (5);\n";

// The font has to be loaded before playCorp, since the layout measures the text while the level
// loads. The labels start at 0, 0, so a position found afterwards is the loader's work and not the
// scene file's.
TEST_F(RezCorpTest, TheLoaderLaysTheFiguresOutAlongTheTopRightFromTheSurfaceSize) {
    env.write("fonts/unit.txt", kUnitFont);
    env.write("unitfont.xml", "<list><resources id='unitfont'><font id='FONT_UNIT' path='fonts/unit'/></resources></list>");
    resources->parseResourceFile("unitfont.xml", nullptr);
    resources->loadResourceGroup("unitfont");
    makeProfile(false, "");
    std::string labels;
    for (const char* id : {"name", "rank", "height", "ballsused", "metershigh"})
        labels += std::string("<label id='") + id + "' font='FONT_UNIT' text='LOADING_TEXT' x='0' y='0' screenspace='true'/>";
    playCorp("kezc", "", "<scene>" + labels + "</scene>");
    const float w = float(Dez::Environment::screenWidth());
    const float a = float(env.getSafeZoneInset());
    // With a surface 1000 wide and an inset of 0, the height label lands at 1000 - 70 - 15 = 915
    // and the name at 1016, just past the right edge. The name is the one label whose x leaves the
    // inset out.
    struct Place {
        const char* id;
        float x, y;
    };
    // "Loading" is 70 pixels wide: the height stands 15 pixels left of its unit.
    const Place places[] = {{"metershigh", w - a, a + 15.0f}, {"height", w - a - 70.0f - 15.0f, a + 12.0f},
                            {"ballsused", w - a, a + 38.0f},  {"rank", w - a, a + 58.0f},
                            {"name", w + 16.0f, a + 12.0f}};
    for (const Place& p : places) {
        ASSERT_NE(label(p.id), nullptr) << p.id;
        EXPECT_FLOAT_EQ(label(p.id)->getPosition().x, p.x) << p.id;
        EXPECT_FLOAT_EQ(label(p.id)->getPosition().y, p.y) << p.id;
    }
}

// In the third corporation level the mail shows, pulsing, only to a player
// who has met the question machine and not yet accepted its terms.
TEST_F(RezCorpTest, TheMailOfTheThirdTowerWaitsForThePlayerWhoOwesTheTerms) {
    // The three steps build on one profile: what an earlier step completed stays completed, so
    // their order matters. Visibility is decided during an update, hence the one update before
    // each check.
    PlayerProfile* profile = makeProfile(false, "");
    playCorp("kezc3d", "", "<scene><SceneLayer id='newmail' image='IMAGE_GLOBAL_SPARK' x='0' y='0'"
                           " context='screen'/></scene>");
    Dez::SceneObject* mail = scene()->getObjectById("newmail");
    ASSERT_NE(mail, nullptr);
    struct Step {
        const char* what;
        bool metMachine;
        bool accepted;
        bool shows;
    };
    const Step steps[] = {{"a newcomer", false, false, false},
                          {"after the machine", true, false, true},
                          {"terms accepted", true, true, false}};
    for (const Step& step : steps) {
        if (step.metMachine) profile->setLevelComplete("MOM");
        if (step.accepted) profile->termsAndConditionsAccepted();
        updates(1);
        EXPECT_EQ(mail->isVisible(), step.shows) << step.what;
    }
    // While it showed, it took the pulse's scale.
    auto* image = static_cast<ImageDrawable*>(mail->getDrawable());
    // The last step has hidden the mail again, but the scale set while it was visible stays on the
    // drawable. The cast is unchecked and relies on the layer having been declared with an image.
    EXPECT_FLOAT_EQ(image->getScaleX(), 0.25f);
}

// No makeProfile call here: the level must still load, empty, and the refresh must leave the name
// blank.
TEST_F(RezCorpTest, WithoutAProfileTheLevelHasNoTowerAndStoresNothing) {
    LogCapture log;
    LevelModel* level = playCorp("kezc");
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(0, level->getMubBallCount());
    EXPECT_TRUE(log.contains("without a current profile"));
    rez->updateRezCorp();
    EXPECT_STREQ("", label("name")->getParam(0).toUtf8());
    // Gives the level a real tower first, so that the empty record afterwards is due to the lack
    // of a profile and not to having nothing to store.
    level->reconstitute(triangle(300.0f), "");
    rez->persistRezCorpData();
    rez->preShutdown();
    EXPECT_EQ("", env.store().getString("profile_0"));
}

// Balls 1 and 2 are joined at y = 100, while balls 0 and 3 hang loose at 500 and 900. Loose balls
// must not raise the tower: the height is 100, shown as "1.0" because the label counts in
// hundreds.
TEST_F(RezCorpTest, TheRefreshFillsTheLabelsAndLaysOutTheLevel) {
    makeProfile(false, "");
    playCorp("kezc", "b:Walker:0:500:0:0:b:Walker:100:100:0:0:b:Walker:-100:100:0:0:b:Walker:0:900:0:0:"
                     "s:Walker:1:2:5:200:1");
    rez->updateRezCorp();
    EXPECT_STREQ("Ann", label("name")->getParam(0).toUtf8());
    EXPECT_STREQ("1.0", label("height")->getParam(0).toUtf8());
    // Attached: the two joined balls and the one the strand holds; all five count as balls.
    EXPECT_STREQ("3", label("ballsused")->getParam(0).toUtf8());
    EXPECT_STREQ("5", label("ballsused")->getParam(1).toUtf8());
    // The rank stays hidden until a server answer has supplied one.
    EXPECT_FALSE(label("rank")->isVisible());
    EXPECT_FALSE(scene()->getObjectById("connect")->isVisible());
    EXPECT_FALSE(scene()->getObjectById("openfeint")->isVisible());
    auto* zoomout = dynamic_cast<Dez::ButtonGizmo*>(scene()->getObjectById("zoomout"));
    const float ui = env.getUIScaleFactor();
    EXPECT_FLOAT_EQ(0.5f * ui, zoomout->getScale().x);
    // The inset grows with the interface scale as well. The button is placed by its centre, so
    // half its size is added to keep its edge, not its middle, at the inset.
    const float inset = float(env.getSafeZoneInset()) * ui;
    EXPECT_FLOAT_EQ(float(zoomout->getWidth()) / 2.0f + inset, zoomout->getPosition().x);
    EXPECT_FLOAT_EQ(float(Dez::Environment::screenHeight()) - (float(zoomout->getHeight()) / 2.0f + inset),
                    zoomout->getPosition().y);

    int balls = 0, attached = 0;
    float height = 0.0f, width = 0.0f;
    // The results come back through the four reference arguments. The width spans attached balls
    // only, from -100 to 100, which makes 200.
    rez->getStructureStats(balls, attached, height, width);
    EXPECT_FLOAT_EQ(100.0f, height);
    EXPECT_FLOAT_EQ(200.0f, width);
}

// The single ball is at 500 but hangs on nothing, so it gives no height at all, and the label
// still gets a number rather than an empty text.
TEST_F(RezCorpTest, NoAttachedBallShowsHeightZero) {
    makeProfile(false, "");
    playCorp("kezc", "b:Walker:0:500:0:0");
    rez->updateRezCorp();
    EXPECT_STREQ("0.0", label("height")->getParam(0).toUtf8());
}

// The refresh runs repeatedly during play, so a missing object may be reported once only. Two
// refreshes with one line each show that the report is remembered.
TEST_F(RezCorpTest, MissingSceneObjectsArePassedOverWithOneLogLine) {
    makeProfile(false, "");
    LogCapture log;
    playCorp("kezc", "", "<scene/>");
    rez->updateRezCorp();
    rez->updateRezCorp();
    EXPECT_EQ(1, log.count("scene object 'zoomout' missing"));
    EXPECT_EQ(1, log.count("scene object 'name' missing"));
}

// Nuking neither creates nor destroys balls: three of the 40 are turned into the seed and 37 are
// set free, and the one old strand gives way to the triangle's three.
TEST_F(RezCorpTest, NukingFortyBallsLeavesThirtySevenFreeAndASeedTriangle) {
    for (const char* id : {"kezc", "kezc3d"}) {
        SCOPED_TRACE(id);
        makeProfile(false, "");
        LevelModel* level = playCorp(id, column(40));
        ASSERT_EQ(40, level->getMubBallCount());
        rez->nukeKezcTower();
        EXPECT_EQ(40, level->getMubBallCount());
        ASSERT_EQ(3, level->getMubStrandCount());
        // The column is made of Walker balls, so any ball of this type must come from the reset.
        // The type depends on the level id.
        const std::string type = std::string(id) == "kezc3d" ? "DrainedIsh" : "Drained";
        const RozAva::Vector2 seed[3] = {{-55.0f, 100.0f}, {55.0f, 100.0f}, {0.0f, 200.0f}};
        int seeds = 0, free = 0;
        for (int i = 0; i < level->getMubBallCount(); ++i) {
            MubBall* ball = level->getMubBall(i);
            if (ball->getTemplate()->name != type) {
                EXPECT_FALSE(ball->isAttachedActively());
                ++free;
                continue;
            }
            // Seed balls are compared in the order in which the level lists them, so the reset has
            // to place them left, right, top.
            EXPECT_EQ(MubBall::attached, ball->getState());
            EXPECT_FLOAT_EQ(seed[seeds].x, ball->getPosition().x);
            EXPECT_FLOAT_EQ(seed[seeds].y, ball->getPosition().y);
            ++seeds;
        }
        EXPECT_EQ(3, seeds);
        EXPECT_EQ(37, free);
        // The effect is a scene object without a known id, so it is found by its class.
        bool flash = false;
        for (Dez::SceneObject* object : scene()->getObjects()) flash |= dynamic_cast<NukeEffect*>(object) != nullptr;
        EXPECT_TRUE(flash);
        // Frees slot 0, so that the second level starts with a fresh profile.
        PlayerProfileFactory::instance()->deletePlayerProfile(0);
    }
}

// A seed triangle takes three balls. With two, the reset must leave all as it was: one strand, and
// ball 0 still at x = 0 rather than at the seed's -55.
TEST_F(RezCorpTest, TwoBallsAreNoTowerToReset) {
    makeProfile(false, "");
    LevelModel* level = playCorp("kezc", "b:Walker:0:100:0:0:b:Walker:50:100:0:0:s:Walker:0:1:5:50:0");
    Rez::resetKezcStructure(level);
    EXPECT_EQ(1, level->getMubStrandCount());
    EXPECT_FLOAT_EQ(0.0f, level->getMubBall(0)->getPosition().x);
}

// An empty level must not wipe a stored tower. The second half shows the opposite case: a level
// with balls replaces the old tower, and shutting down also writes the record to the store.
TEST_F(RezCorpTest, StoringKeepsTheOldTowerWhenTheLevelHasNone) {
    PlayerProfile* profile = makeProfile(false, "");
    profile->setTower(triangle(300.0f));
    LevelModel* level = playCorp("kezc");
    const std::string old = profile->getTower();
    level->reconstitute("", "");
    rez->persistRezCorpData();
    EXPECT_EQ(old, profile->getTower());

    level->reconstitute(column(5), "");
    rez->preShutdown();
    EXPECT_EQ(level->deconstitute(), profile->getTower());
    EXPECT_NE(std::string::npos, env.store().getString("profile_0").find(profile->getTower()));
}

// Opening and closing differ in length, seven ticks against six. The nuke button is visible for as
// long as the cover is not fully closed, while the two cover buttons show only at the ends.
TEST_F(RezCorpTest, TheCoverOpensOnTheSeventhUpdateAndClosesOnTheSixth) {
    NukeGizmo gizmo("nukegizmo");
    gizmo.openNukeCover();
    EXPECT_TRUE(gizmo.getNukeButton()->isVisible());
    EXPECT_FALSE(gizmo.getCoverUpButton()->isVisible());
    // The button is checked before the tick and the progress after it, so the button must still be
    // hidden after six ticks and the progress must reach exactly 1 on the seventh.
    for (int i = 1; i <= 7; ++i) {
        EXPECT_FALSE(gizmo.getCoverDownButton()->isVisible()) << i;
        gizmo.tick();
        EXPECT_EQ(i == 7, gizmo.getCoverProgress() == 1.0f) << i;
    }
    EXPECT_TRUE(gizmo.getCoverDownButton()->isVisible());
    EXPECT_FALSE(gizmo.isOpening());
    // Opening an open cover must not start the movement again.
    gizmo.openNukeCover();
    EXPECT_FALSE(gizmo.isOpening());

    gizmo.closeNukeCover();
    EXPECT_FALSE(gizmo.getCoverDownButton()->isVisible());
    for (int i = 1; i <= 6; ++i) {
        EXPECT_TRUE(gizmo.getNukeButton()->isVisible()) << i;
        gizmo.tick();
        EXPECT_EQ(i == 6, gizmo.getCoverProgress() == 0.0f) << i;
    }
    EXPECT_FALSE(gizmo.getNukeButton()->isVisible());
    EXPECT_TRUE(gizmo.getCoverUpButton()->isVisible());
}

TEST_F(RezCorpTest, TheCoverButtonsFireOnPressWithTheirMessages) {
    NukeGizmo gizmo("nukegizmo");
    const struct {
        Dez::ButtonGizmo* button;
        const char* message;
        float x;
    } buttons[] = {{gizmo.getCoverUpButton(), "open_nuke_cover", 0.0f},
                   {gizmo.getCoverDownButton(), "close_nuke_cover", -60.0f},
                   {gizmo.getNukeButton(), "nuke_kezc_tower", 0.0f}};
    // Moving the gizmo has to carry its buttons along at their own offsets: the closing button
    // lands at 100 - 60 = 40, the others at 100.
    gizmo.setPosition(100.0f, 10.0f);
    for (const auto& b : buttons) {
        EXPECT_TRUE(b.button->fireOnMouseDown);
        EXPECT_EQ(b.message, b.button->fireMessage);
        EXPECT_FLOAT_EQ(100.0f + b.x, b.button->getPosition().x);
    }
}

// The gizmo holds pointers to buttons that are scene objects as well, so a copied scene must end
// up with exactly one set of its own. Equal object counts show that none was added twice.
TEST_F(RezCorpTest, ACopiedNukeGizmoDeletesOnlyItsOwnButtons) {
    auto original = std::make_unique<Dez::Scene>("kezc", false);
    original->addObject(std::make_unique<NukeGizmo>("nukegizmo"));
    RozAva::Cloneable::CopyMap copies;
    std::unique_ptr<Dez::Scene> copy = RozAva::Cloneable::typedClone(*original, &copies);
    // Cloning records each old and new object in the map, and remapping then turns the copied
    // pointers to the new buttons. Without it the copy would still point into the original scene.
    copy->remap(copies);
    auto* a = dynamic_cast<NukeGizmo*>(original->getObjectById("nukegizmo"));
    auto* b = dynamic_cast<NukeGizmo*>(copy->getObjectById("nukegizmo"));
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a->getNukeButton(), b->getNukeButton());
    EXPECT_TRUE(copy->containsObject(b->getNukeButton()));
    EXPECT_FALSE(copy->containsObject(a->getNukeButton()));
    EXPECT_EQ(original->getObjects().size(), copy->getObjects().size());
    copy.reset();
    // The original's buttons are still whole.
    a->openNukeCover();
    EXPECT_TRUE(a->getNukeButton()->isVisible());
}

// The clock is set by hand: at 51.5 the flash is exactly 1.5 seconds old and still runs, and at
// 51.52 it reports its end and releases the undo flag.
TEST_F(RezCorpTest, TheFlashShakesTheLevelAndFadesOutInOneAndAHalfSeconds) {
    makeProfile(false, "");
    LevelModel* level = playCorp("kezc");
    env.setTime(50.0f);
    NukeEffect flash(*Rez::instance(), *model);
    EXPECT_FALSE(flash.tick());
    EXPECT_TRUE(level->isQuaking());
    EXPECT_TRUE(model->isUndoEffectInProgress());
    env.setTime(51.5f);
    EXPECT_FALSE(flash.tick());
    env.setTime(51.52f);
    EXPECT_TRUE(flash.tick());
    EXPECT_FALSE(model->isUndoEffectInProgress());
    EXPECT_EQ(127, NukeEffect::greyLevel(0.0f));
    // Halfway through, half of 127 is 63.5 and comes out as 63. Past the end the level stays at 0
    // instead of going negative.
    EXPECT_EQ(63, NukeEffect::greyLevel(0.75f));
    EXPECT_EQ(0, NukeEffect::greyLevel(2.0f));
}

}  // namespace

namespace {

TEST_F(RezCorpTest, TheMenuButtonOpensNoGameMenuInTheCorporationLevel) {
    for (const char* id : {"kezc", "Plain"}) {
        playCorp(id);
        RozAva::Messenger::instance()->sendMessage("toggle_game_menu", nullptr, nullptr);
        EXPECT_EQ(model->isGameMenuShowing(), std::string(id) == "Plain") << id;
        // Closes a menu that may be showing, so that one level's result cannot leak into the next.
        model->hideGameMenu();
    }
}

}  // namespace
