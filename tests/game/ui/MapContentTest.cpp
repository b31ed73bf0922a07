// Our own map and menu content in the built game data: the world map, the five
// island maps, the island menu and the game menu load whole, with every object
// the map presentation addresses and the images, texts and animations it uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/ButtonGroup.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/ImageDrawable.h"
#include "game/content/SceneFactory.h"
#include "game/effects/EffectsFactory.h"
#include "game/flow/Island.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/Rez.h"
#include "scene/SceneTestSupport.h"
#include "support/LogCapture.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

namespace {

// Loads the real game data through the game's own factories, so a wrong id or message name in a
// scene file fails here.
class MapContentTest : public testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here ends the set-up and keeps the test body from running, so no test
        // goes on without its resources.
        ASSERT_TRUE(env.resources().parseResourceFile("properties/resources.xml", nullptr));
        env.resources().loadResourceGroup("common");
        AnimationFactory::init();
        EffectsFactory::init("properties/fx.xml", Rez::instance()->getTickClock());
        SceneFactory::init();
        IslandFactory::init();
    }
    void TearDown() override {
        // The scenes go first, while the factories they came from still exist. The factories then
        // go in the reverse of the order they were set up in.
        scenes.clear();
        IslandFactory::destroy();
        SceneFactory::destroy();
        EffectsFactory::destroy();
        AnimationFactory::destroy();
        Rez::destroy();
    }
    // A scene that loads without a log line.
    Dez::Scene* load(const std::string& name, const std::string& dir) {
        LogCapture log;
        // The handle stays in the fixture and the caller gets a plain pointer, good until the
        // tear-down clears the list.
        Dez::Scene* scene = scenes.emplace_back(SceneFactory::instance()->getScene(name.c_str(), dir.c_str())).get();
        // The first log line is read only when the check fails, which is when there is one. On an
        // empty log front() would not be allowed.
        EXPECT_TRUE(log.lines().empty()) << name << ": " << log.lines().front();
        return scene;
    }
    // Checks that the object is a button, sends the given message on a click and has an image to
    // show. A missing button is reported here and returned as null, so the remaining checks of the
    // test can still run.
    Dez::ButtonGizmo* button(Dez::Scene* scene, const std::string& id, const std::string& message) {
        auto* found = dynamic_cast<Dez::ButtonGizmo*>(scene->getObjectById(id));
        EXPECT_NE(found, nullptr) << scene->getName() << " has no button " << id;
        if (!found) return nullptr;
        EXPECT_EQ(found->fireMessage, message) << id;
        EXPECT_NE(found->upImage, nullptr) << id;
        return found;
    }
    // Accepts null, so a lookup can be passed straight in: a missing object, another kind of
    // drawable, no image and an image of zero width all count as having none.
    static bool hasImage(Dez::SceneObject* object) {
        auto* drawable = object ? dynamic_cast<ImageDrawable*>(object->getDrawable()) : nullptr;
        return drawable && drawable->getImage() && drawable->getImage()->getWidth() > 0;
    }

    // Declared first and so destroyed last, after the scenes.
    ResourceFolderEnvironment env{BuildPaths::gameDir()};
    scenetest::CoreLogThroughEnvironment coreLog;
    std::vector<SceneFactory::SceneHandle> scenes;
};

TEST_F(MapContentTest, TheWorldMapHasEveryButtonGroupAndCounter) {
    Dez::Scene* world = load("MapWorldView", "res/levels/MapWorldView");
    for (int n = 1; n <= 6; ++n) {
        const std::string id = "island" + std::to_string(n);
        // The id doubles as the click message: "island3" sends "island3" on a click and
        // "island3showtext" on entering. The leave message is the same for all six.
        if (Dez::ButtonGizmo* island = button(world, id, id)) {
            EXPECT_EQ(island->enterMessage, id + "showtext");
            EXPECT_EQ(island->leaveMessage, "islandhidetext");
        }
    }
    // The three looks of the corporation share one click message. Only the destroyed one announces
    // a different text on entering.
    EXPECT_EQ(button(world, "kezcorp_intact", "kezcorp")->enterMessage, "kezcorpshowtext");
    EXPECT_EQ(button(world, "kezcorp_3d", "kezcorp")->enterMessage, "kezcorpshowtext");
    EXPECT_EQ(button(world, "kezcorp_destroyed", "kezcorp")->enterMessage, "kezcorpdshowtext");
    button(world, "quit", "quit");
    button(world, "credits", "credits");
    button(world, "changename", "showselectprofile");
    EXPECT_NE(dynamic_cast<Dez::ButtonGroup*>(world->getObjectById("mainbuttongroup")), nullptr);
    EXPECT_NE(dynamic_cast<Dez::ButtonGroup*>(world->getObjectById("boringmenugroup")), nullptr);
    auto* newBalls = dynamic_cast<Dez::LabelGizmo*>(world->getObjectById("newballs"));
    ASSERT_NE(newBalls, nullptr);
    // The plus sign comes from the label's own text, and the parameter fills in just the number.
    newBalls->setParam(0, Dez::UString("3"));
    EXPECT_STREQ(newBalls->getText().toUtf8(), "+3");
    EXPECT_TRUE(hasImage(world->getObjectById("newmail")));
}

TEST_F(MapContentTest, EachIslandMapHasAButtonPipeAndFlagPerLevel) {
    // The ids are taken from the islands' level lists, so a level added there without its map
    // objects fails here. A level "X" needs the button "lb_X", which sends "pl_X", "ss_X" and
    // "hs_X", and the images "levelpipe_X" and "ocd_X".
    for (int i = 0; i < IslandFactory::ISLAND_COUNT; ++i) {
        Island* island = IslandFactory::instance()->getIsland(i);
        Dez::Scene* map = load(island->getMap(), "res/levels/" + island->getMap());
        for (int m = 0; m < island->getLevelMarkerCount(); ++m) {
            const std::string id = island->getLevelMarker(m)->getId();
            if (Dez::ButtonGizmo* level = button(map, "lb_" + id, "pl_" + id)) {
                EXPECT_EQ(level->enterMessage, "ss_" + id);
                EXPECT_EQ(level->leaveMessage, "hs_" + id);
            }
            EXPECT_TRUE(hasImage(map->getObjectById("levelpipe_" + id))) << id;
            EXPECT_TRUE(hasImage(map->getObjectById("ocd_" + id))) << id;
        }
    }
}

TEST_F(MapContentTest, TheIslandMenuAndTheGameMenuHaveTheirButtons) {
    Dez::Scene* islandMenu = load("IslandUi", "res/levels/IslandUi");
    button(islandMenu, "zoomout", "zoomout");
    // Reached from an island, the corporation has a message of its own, unlike the "kezcorp" of
    // the world map.
    button(islandMenu, "gotoKezmireCorp", "kezcorp_from_island");
    EXPECT_NE(dynamic_cast<Dez::LabelGizmo*>(islandMenu->getObjectById("newballs")), nullptr);
    EXPECT_TRUE(hasImage(islandMenu->getObjectById("newmail")));

    Dez::Scene* gameMenu = load("GameMenu", "res/scenes");
    // These three send their own id. The two buttons after them do not, so they are checked one by
    // one.
    for (const char* id : {"resumegame", "backtoisland", "quit"}) button(gameMenu, id, id);
    // The menu is a choice made already: its restart does not ask again.
    button(gameMenu, "restartlevel", "restartlevelrightnow");
    button(gameMenu, "skip", "skiplevel");
}

TEST_F(MapContentTest, TheGizmosFindTheirImagesTextsAndAnimations) {
    for (const char* id : {"IMAGE_GLOBAL_POPUP_GIZMO", "IMAGE_GLOBAL_PROFILE_BUTTON_UP", "IMAGE_GLOBAL_PROFILE_BUTTON_OVER",
                           "IMAGE_GLOBAL_PROFILE_BUTTON_EMPTY_UP", "IMAGE_GLOBAL_PROFILE_BUTTON_EMPTY_OVER",
                           "IMAGE_GLOBAL_ISLAND_1_ICON", "IMAGE_GLOBAL_ISLAND_5_ICON"}) {
        Dez::Image* image = Dez::Environment::getImage(id);
        // Stops the test on a null image, because the next line reads its width.
        ASSERT_NE(image, nullptr) << id;
        EXPECT_GT(image->getWidth(), 0) << id;
    }
    for (const char* key : {"BALL_COUNT_TEXT", "TIME_PLAYED_TEXT", "NEW_PROFILE_TEXT", "LEVEL_DISPLAY_COLLECTED",
                            "LEVEL_DISPLAY_MOVES", "LEVEL_DISPLAY_SKIPPED", "REZ_CORP_NAME", "REZ_CORP_DESCRIPTION",
                            "REZ_CORP_3D_NAME", "REZ_CORP_3D_DESCRIPTION", "REZ_CORP_D_NAME",
                            "REZ_CORP_D_DESCRIPTION", "CHAPTER5_DESCRIPTION"})
        EXPECT_TRUE(env.resources().hasString(key)) << key;
    // The title stages are separate animations for in, loop and out, and a title needs all three.
    for (const char* name : {"level_name_popup", "island_name_in", "island_name_loop", "island_name_out"})
        EXPECT_TRUE(AnimationFactory::instance()->loadAnim(name, nullptr, true)) << name;
    EXPECT_TRUE(EffectsFactory::instance()->hasTemplate("unlockfuse"));
    EXPECT_TRUE(EffectsFactory::instance()->hasTemplate("unlockburst"));
}

}  // namespace
