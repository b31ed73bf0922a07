// Every name the code looks up in the game data by fixed name, by kind, against
// the built game folder with the game object's factories up: each is there and
// loads without a log line. Beside the table: the island maps hold exactly
// their islands' levels, every string key our data files use has its text, and
// the texts the code formats carry the conversions their users accept.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <dirent.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/Image.h"
#include "engine/platform/XmlFileLoader.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/Movie.h"
#include "game/animation/MovieFactory.h"
#include "game/balls/BallFactory.h"
#include "game/content/GameDataFixture.h"
#include "game/content/SceneFactory.h"
#include "game/effects/EffectsFactory.h"
#include "game/flow/Island.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/IslandLevelMarker.h"
#include "game/flow/LevelDialogs.h"
#include "game/level/FloatFormat.h"
#include "physics/World.h"
#include "support/LogCapture.h"

namespace {

// Counts with both ends included and no zero padding: numbered("PIPEHIT", 1, 11) gives PIPEHIT1 to
// PIPEHIT11. A last below first gives an empty list.
std::vector<std::string> numbered(const std::string& prefix, int first, int last) {
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n) names.push_back(prefix + std::to_string(n));
    return names;
}

// Takes the list by value, so the names are rewritten in this function's own copy and the caller's
// list stays as it was.
std::vector<std::string> prefixed(const std::string& prefix, std::vector<std::string> names) {
    for (std::string& name : names) name = prefix + name;
    return names;
}

// Appends the lists in the order given and keeps duplicates; a name listed twice is simply checked
// twice.
std::vector<std::string> contentNamesJoined(std::initializer_list<std::vector<std::string>> lists) {
    std::vector<std::string> all;
    for (const auto& list : lists) all.insert(all.end(), list.begin(), list.end());
    return all;
}

// Built on the first call and kept for the rest of the run. The returned reference stays valid,
// which the table in the first test relies on because it stores references and not copies. The
// same holds for the other lists below.
const std::vector<std::string>& fixedImages() {
    // Most ids share the IMAGE_GLOBAL_ prefix. The four in the second list do not, so they are
    // joined on after the prefixing and written out whole.
    static const std::vector<std::string> images = contentNamesJoined(
        {prefixed("IMAGE_GLOBAL_",
                  {"BLACK_SQUARE_10", "POPUP_GIZMO", "TEXT_FIELD_BG1", "CURSOR1", "CURSOR_CIRCLE", "PLAYERNAMEOK_UP",
                   "PLAYERNAMEOK_OVER", "CANCEL_UP", "CANCEL_OVER", "SKIP_UP", "SKIP_OVER", "UNDELETE_DIALOG",
                   "WIDEBUTTON_UP", "WIDEBUTTON_OVER", "PROFILE_BUTTON_UP", "PROFILE_BUTTON_OVER",
                   "PROFILE_BUTTON_EMPTY_UP", "PROFILE_BUTTON_EMPTY_OVER", "PROFILE_DELETE_BUTTON_UP",
                   "PROFILE_DELETE_BUTTON_OVER", "ISLAND_1_ICON", "ISLAND_2_ICON", "ISLAND_3_ICON", "ISLAND_4_ICON",
                   "ISLAND_5_ICON", "KEZC_ICON", "KEZC_3D_ICON", "KEZC_D_ICON", "ROUTE99_ICON", "BLIMP_ICON",
                   "UI_RETRY_UP_TRANSPARENT", "UI_RETRY_OVER", "MENU_BUTTON_UP", "EXIT_POINTER", "HEIGHT_LINE", "HEIGHT_FLAG",
                   "PROGRESS_WIDGET_BACKGROUND", "PROGRESS_WIDGET_FOREGROUND", "PROGRESS_WIDGET_MUB",
                   "PROGRESS_WIDGET_MUB_TOP", "LEVEL_ARROW", "ISLAND_ARROW", "UNDO_BG", "FLARE", "BURSTFADED",
                   "PIPE_NORMAL", "PIPE_BEND_TL_NORMAL", "PIPE_BEND_TR_NORMAL", "PIPE_BEND_BL_NORMAL",
                   "PIPE_BEND_BR_NORMAL", "PIPE_CAP_OPEN_NORMAL", "PIPE_CAP_CLOSED_NORMAL", "NUKE_COVER_UP",
                   "NUKE_COVER_OVER", "NUKE_COVER_DOWN", "NUKE_COVER_DOWN_OVER", "NUKE_UP", "NUKE_OVER", "CLOUD1",
                   "CLOUD2", "CLOUD_ISH", "FLAG_UNKNOWN", "CIRCLE_GEOM", "RECTANGLE_GEOM", "MOM_FADE_IMG",
                   "TITLE_PLATE"}),
         {"IMAGE_MUB_BALL", "IMAGE_FX_DUST1", "IMAGE_FX_DUST2", "IMAGE_FX_DUST3"}});
    return images;
}

const std::vector<std::string>& fixedSounds() {
    // Here the joining happens first and the prefix goes on last, so the numbered runs get it too:
    // numbered("WHISTLE_", 0, 3) ends up as SOUND_GLOBAL_WHISTLE_0 to SOUND_GLOBAL_WHISTLE_3.
    static const std::vector<std::string> sounds = prefixed(
        "SOUND_GLOBAL_", contentNamesJoined({{"SUCK_BEGIN", "SUCK_LOOP", "SUCK_END", "PIPE_ACTIVATED", "SHATTER", "STRAND_BREAK",
                                  "EARTHQUAKE", "OCD_ACHEIVED", "OCD_FLAG", "UNDO", "TIMEBUG_SPAWN1", "TIMEBUG_SPAWN2",
                                  "DIALOG", "MUB_TRAIL", "MUB_GEYSER", "MUB_GEYSER2", "CHEER", "NUKE", "NUKE_LOOP",
                                  "NUKE_COVER_OPEN", "NUKE_COVER_CLOSE"},
                                 numbered("PIPEHIT", 1, 11), numbered("DISCOVERY", 1, 4), numbered("FLING", 0, 9),
                                 numbered("WHISTLE_", 0, 3)}));
    return sounds;
}

const std::vector<std::string>& fixedFonts() {
    static const std::vector<std::string> fonts = prefixed(
        "FONT_", {"LOADING", "CONSOLE", "OUTLINE_18", "OUTLINE_26", "TITLE", "BIGWHITE_52", "SIGNPOST", "INGAME36"});
    return fonts;
}

const std::vector<std::string>& fixedStrings() {
    // The chapter keys need two prefixes, since the names and descriptions have no underscore
    // before the number (CHAPTER1_NAME) while the seasons have one (CHAPTER_1_SEASON).
    static const std::vector<std::string> strings = contentNamesJoined(
        {{"LOADING_TEXT", "LABEL_LABEL", "LABEL_OF", "LABEL_COLLECTED", "OK_BUTTON_TEXT", "CANCEL_BUTTON_TEXT",
          "YES_BUTTON_TEXT", "RETRY_BUTTON_TEXT", "MENU_BUTTON_TEXT", "SKIP_LEVEL_BUTTON_TEXT", "MADE_IT",
          "X_METERS_TO_GO", "X_METERS", "OCD_TEXT_EFFECT", "EOL_TIME_FORMAT", "EOL_MOVES_FORMAT",
          "EOL_COLLECTED_FORMAT", "EOL_GOAL_FORMAT", "EOL_EXTRACREDIT_FORMAT", "OCD_CRITERIA_TITLE",
          "OCD_CRITERIA_BALLS", "OCD_CRITERIA_TIME", "OCD_CRITERIA_MOVES", "OCD_CRITERIA_NONE", "OCD_CRITERIA_EOL_TEXT",
          "CONFIRM_RETRY", "BALL_COUNT_TEXT", "TIME_PLAYED_TEXT", "NEW_PROFILE_TEXT", "LEVEL_DISPLAY_COLLECTED",
          "LEVEL_DISPLAY_MOVES", "LEVEL_DISPLAY_SKIPPED", "PLAYER_NAME_LABEL", "PROFILE_SELECTION_LABEL",
          "TOOLTIP_DELETE_PROFILE", "ARE_YOU_SURE", "UNDELETE_CONFIRM", "UNDELETE_CONFIRM_TITLE",
          "TERMS_AND_CONDITIONS_TITLE", "TERMS_AND_CONDITIONS_BODY", "TERMS_AND_CONDITIONS_BUTTON1_TEXT",
          "TERMS_AND_CONDITIONS_BUTTON2_TEXT",
          "TERMS_AND_CONDITIONS_TITLE_BEFORE_MOM", "TERMS_AND_CONDITIONS_BODY_BEFORE_MOM",
          "TERMS_AND_CONDITIONS_BUTTON_TEXT_BEFORE_MOM", "TERMS_AND_CONDITIONS_TITLE_AFTER_ACCEPT",
          "TERMS_AND_CONDITIONS_BODY_AFTER_ACCEPT", "TERMS_AND_CONDITIONS_BUTTON_TEXT_AFTER_ACCEPT",
          "DELIVERANCE_BLOCKED_TITLE", "DELIVERANCE_BLOCKED_BODY", "DELIVERANCE_BLOCKED_BUTTON_TEXT",
          "MOM_KEZC_DESTROYED_TITLE", "MOM_KEZC_DESTROYED_BODY", "MOM_KEZC_DESTROYED_BUTTON_TEXT",
          "MOM_COME_CLOSER_TITLE", "MOM_COME_CLOSER_BODY", "MOM_COME_CLOSER_BUTTON_TEXT", "REZ_CORP_NAME",
          "REZ_CORP_DESCRIPTION", "REZ_CORP_3D_NAME", "REZ_CORP_3D_DESCRIPTION", "REZ_CORP_D_NAME",
          "REZ_CORP_D_DESCRIPTION", "KEZMIRE_CORPORATION_NAME", "KEZMIRE_CORPORATION_TEXT",
          "KEZMIRE_CORPORATION_3D_NAME", "KEZMIRE_CORPORATION_3D_TEXT", "KEZMIRE_CORPORATION_D_NAME",
          "KEZMIRE_CORPORATION_D_TEXT", "CENTER_OF_MOON_D_NAME", "CENTER_OF_MOON_D_TEXT", "MOM_ASK",
          "MOM_WHOAREYOU_1", "MOM_COOKIES_1", "MOM_DESTROY_1", "CLOUD_HEIGHT", "CLOUD_BALLS_USED",
          "HEIGHT_GOAL_LINE"},
         prefixed("CHAPTER", {"1_NAME", "2_NAME", "3_NAME", "4_NAME", "5_NAME", "1_DESCRIPTION", "2_DESCRIPTION",
                              "3_DESCRIPTION", "4_DESCRIPTION", "5_DESCRIPTION"}),
         prefixed("CHAPTER_", {"1_SEASON", "2_SEASON", "3_SEASON", "4_SEASON", "5_SEASON"})});
    return strings;
}

const std::vector<std::string>& fixedAnimations() {
    static const std::vector<std::string> animations = {
        "level_name_popup", "closer", "ball_counter", "ball_counter_ocd", "discovery", "island_name_in",
        "island_name_loop", "island_name_out"};
    return animations;
}

// The movies the game plays by name outside the preloaded set, which has its own test.
const std::vector<std::string>& fixedMovies() {
    // Being found is not enough for these: the movie check also wants a length above zero and at
    // least one actor.
    static const std::vector<std::string> movies = {"seasonDisplay", "credits", "Chapter5End"};
    return movies;
}

const std::vector<std::string>& fixedBallTypes() {
    static const std::vector<std::string> types = {"TimeBug", "Drained", "DrainedIsh", "Builder", "Anchor"};
    return types;
}

const std::vector<std::string>& fixedEffects() {
    static const std::vector<std::string> effects = {
        "splash", "geomExplosionDust", "timebugFizz", "whistle", "unlockfuse", "unlockburst", "signpostAlert"};
    return effects;
}

// Scenes and the objects, bodies, joints or fields in them that the code addresses by id.
struct SceneNames {
    // The name and the folder go to the scene factory as a pair. The name also labels the failure
    // messages.
    const char* name;
    const char* dir;
    // An id may belong to a scene object or to something in the physics world; holds() tries them
    // all, so the kind is not recorded here.
    std::vector<std::string> ids;
};

const std::vector<SceneNames>& fixedScenes() {
    // A scene listed here is loaded and kept alive before the ids in sceneResources() are looked
    // up, so a scene that gets an entry there needs its row here as well.
    static const std::vector<SceneNames> scenes = {
        {"EOL", "res/scenes",
         {"rope0", "hinge0", "chainTopJoint", "buttonblock", "continue_button", "button_flush", "submit_level_stats",
          "flushForce", "bigTankLeftWall", "bigTankRightWall", "bigTankBottom", "bigTankBottom1", "bigTankBottom2",
          "tankMub", "mubGush"}},
        {"GameMenu", "res/scenes", {"skip", "resumegame", "backtoisland", "restartlevel", "quit"}},
        {"IslandUi", "res/levels/IslandUi", {"zoomout", "gotoKezmireCorp", "newballs", "newmail"}},
        {"MapWorldView", "res/levels/MapWorldView",
         contentNamesJoined({numbered("island", 1, 6),
                 {"kezcorp_intact", "kezcorp_3d", "kezcorp_destroyed", "quit", "credits", "changename",
                  "mainbuttongroup", "boringmenugroup", "newballs", "newmail"}})},
        {"kezc", "res/levels/kezc",
         {"zoomout", "metershigh", "height", "ballsused", "rank", "name", "connect", "openfeint"}},
        {"kezc3d", "res/levels/kezc3d",
         {"zoomout", "metershigh", "height", "ballsused", "rank", "name", "connect", "openfeint", "newmail"}},
        {"kezcd", "res/levels/kezcd",
         {"zoomout", "metershigh", "height", "ballsused", "rank", "name", "connect", "openfeint"}},
        {"MOM", "res/levels/MOM", {"runmom", "pterminalbutton"}},
    };
    return scenes;
}

// Resource ids that live in a scene's own list rather than the global one.
const std::map<std::string, std::vector<std::string>>& sceneResources() {
    // The key is the scene's name and serves only the failure message; the lookup itself uses the
    // full id. The ids do not all carry the scene's name in the same form, so they are spelled out
    // rather than derived from the key.
    static const std::map<std::string, std::vector<std::string>> resources = {
        {"MOM", contentNamesJoined({prefixed("IMAGE_SCENE_MOM_", {"WINDOW", "SPLASH", "EYELID", "BRAND", "LOADING",
                                                     "X_BUTTON_UP", "X_BUTTON_OVER", "ASK_BUTTON", "DROPLIST_NORMAL",
                                                     "DROPLIST_OVER", "DROPLIST_CARET"}),
                        {"SOUND_SCENE_MOM_MOMSTARTUP", "SOUND_SCENE_MOM_MOMMUSIC", "SOUND_LEVEL_MOM_REVEILLEDNT"}})},
        {"kezc3d", {"SOUND_SCENE_KEZC3D_MOMSTARTUP"}},
    };
    return resources;
}

// compare() clamps the length to the text, so a text shorter than the prefix is just unequal: "lb"
// does not start with "lb_", and nothing is thrown. An empty prefix matches every text.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Walks the folder and its subfolders and returns each path with the given folder in front. The
// order is whatever readdir gives, so callers must not depend on it.
std::vector<std::string> filesUnder(const std::string& folder, const std::string& ending) {
    std::vector<std::string> found;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened gives an empty list and no error, which is why the string key
    // test asserts a minimum number of files.
    if (!dir) return found;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Without this skip the recursion would enter the same folder again through "." and climb
        // out of it through "..".
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        // Directories are entered whatever their name; the ending is compared for other entries
        // only. The name must be longer than the ending, which keeps the subtraction from wrapping
        // and leaves out a file called just ".scene".
        if (entry->d_type == DT_DIR) {
            for (const std::string& inner : filesUnder(path, ending)) found.push_back(inner);
        } else if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
            found.push_back(path);
        }
    }
    closedir(dir);
    return found;
}

// Adds scene loading to the shared fixture. The scenes a test loads belong to the fixture, so test
// bodies can work with plain pointers and free nothing.
class ContentNamesTest : public GameDataFixture<> {
protected:
    void TearDown() override {
        // The scenes must go before the base class destroys the Rez object. Left to the member's
        // own destructor, they would be released only after TearDown, when that object is already
        // gone.
        scenes.clear();
        GameDataFixture::TearDown();
    }
    // The handle is stored and the plain pointer returned, valid until TearDown clears the list. A
    // failed load comes back as null, so callers assert on the result before using it.
    Dez::Scene* loadScene(const std::string& name, const std::string& dir) {
        return scenes.emplace_back(SceneFactory::instance()->getScene(name.c_str(), dir.c_str())).get();
    }
    // Looks among the scene's objects first, then among the bodies, joints and force fields of its
    // physics world. A scene without a world can hold only objects, hence the null check before
    // the second step.
    static bool holds(Dez::Scene* scene, const std::string& id) {
        if (scene->getObjectById(id)) return true;
        ZezuZod::World* world = scene->getSimulation();
        return world && (world->getBodyById(id) || world->getJointById(id) || world->getForceFieldById(id));
    }

    std::vector<SceneFactory::SceneHandle> scenes;
};

// Runs one loop over a table with a row for each kind. A new kind needs only its list of names and
// a check that says what present means for it.
TEST_F(ContentNamesTest, EveryFixedNameOfEachKindIsThereAndLoadsQuietly) {
    Dez::ResourceManager& resources = env.resources();
    using Check = std::function<bool(const std::string&)>;
    // The names are references to the static lists above. The checks differ in strictness: a
    // string must exist and have text, since an empty one would show nothing, while a sound or
    // font only has to come back non-null.
    const struct {
        const char* kind;
        const std::vector<std::string>& names;
        Check present;
    } table[] = {
        {"image", fixedImages(),
         [&](const std::string& id) {
             // An image object alone does not pass; one with no width or no height counts as
             // missing.
             Dez::Image* image = resources.getImage(id);
             return image && image->getWidth() > 0 && image->getHeight() > 0;
         }},
        {"sound", fixedSounds(), [&](const std::string& id) { return resources.getSound(id) != nullptr; }},
        {"font", fixedFonts(), [&](const std::string& id) { return resources.getFont(id) != nullptr; }},
        {"string", fixedStrings(),
         [&](const std::string& key) { return resources.hasString(key) && resources.getString(key).length() > 0; }},
        {"animation", fixedAnimations(),
         [](const std::string& name) { return AnimationFactory::instance()->loadAnim(name, nullptr, true); }},
        {"movie", fixedMovies(),
         [](const std::string& name) {
             // The movie handed out is owned here and deleted at the end of each check, so the
             // movies do not pile up over the loop.
             std::unique_ptr<Movie> movie(MovieFactory::instance()->getMovie(name.c_str(), nullptr));
             return movie && movie->getLength() > 0.0f && movie->getActorCount() > 0;
         }},
        {"ball type", fixedBallTypes(),
         [](const std::string& type) {
             BallTemplate* found = BallFactory::instance()->getTemplate(type);
             return found != nullptr;
         }},
        {"effect template", fixedEffects(),
         [](const std::string& name) { return EffectsFactory::instance()->hasTemplate(name); }},
    };
    for (const auto& row : table) {
        for (const std::string& name : row.names) {
            // A fresh capture for each name ties a log line to the name that caused it. One
            // capture around the whole loop would blame every later name for an earlier line.
            LogCapture log;
            // EXPECT and not ASSERT, so that one run reports every missing name.
            EXPECT_TRUE(row.present(name)) << row.kind << " " << name;
            // The streamed message is evaluated only when the expectation fails, and then there is
            // at least one line, so front() is never called on an empty list.
            EXPECT_TRUE(log.lines().empty()) << row.kind << " " << name << ": " << log.lines().front();
        }
    }
}

TEST_F(ContentNamesTest, EveryFixedSceneHoldsTheObjectsAndResourcesTheCodeAddresses) {
    for (const SceneNames& row : fixedScenes()) {
        // Covers the loading and the id lookups together, so a lookup that logs fails the scene as
        // well.
        LogCapture log;
        Dez::Scene* scene = loadScene(row.name, row.dir);
        // Has to stop the test, because holds() dereferences the scene.
        ASSERT_NE(scene, nullptr) << row.name;
        for (const std::string& id : row.ids) EXPECT_TRUE(holds(scene, id)) << row.name << " has no " << id;
        EXPECT_TRUE(log.lines().empty()) << row.name << ": " << log.lines().front();
    }
    // This loop depends on the one before: the scenes loaded there are still held by the fixture
    // while their own resources are looked up.
    for (const auto& [scene, ids] : sceneResources()) {
        for (const std::string& id : ids) {
            LogCapture log;
            // The prefix decides the kind. SOUND_LEVEL_MOM_REVEILLEDNT goes to getSound() just
            // like the SOUND_SCENE_ ids, and everything else is looked up as an image.
            const bool found = startsWith(id, "SOUND_") ? env.resources().getSound(id) != nullptr
                                                         : env.resources().getImage(id) != nullptr;
            EXPECT_TRUE(found) << scene << " lists no " << id;
            EXPECT_TRUE(log.lines().empty()) << id << ": " << log.lines().front();
        }
    }
}

// A map shows and opens levels by the ids in its object names: a name left
// over from another island would open a level that island's rules never saw.
TEST_F(ContentNamesTest, EachIslandMapNamesExactlyItsIslandsLevels) {
    // The factory counts islands from 0, while the files read in the string key test are numbered
    // from 1.
    for (int i = 0; i < IslandFactory::ISLAND_COUNT; ++i) {
        Island* island = IslandFactory::instance()->getIsland(i);
        ASSERT_NE(island, nullptr);
        // Sets, so neither the order of the markers nor repeated ids affect the comparison.
        std::set<std::string> listed;
        for (int m = 0; m < island->getLevelMarkerCount(); ++m) listed.insert(island->getLevelMarker(m)->getId());
        Dez::Scene* map = loadScene(island->getMap(), "res/levels/" + island->getMap());
        ASSERT_NE(map, nullptr) << island->getMap();
        // Each prefix gets its own set, so a level that has one kind of object but lacks another
        // is still noticed.
        std::map<std::string, std::set<std::string>> named;  // prefix -> level ids
        for (Dez::SceneObject* object : map->getObjects()) {
            for (const char* prefix : {"lb_", "levelpipe_", "ocd_"}) {
                // Cuts the prefix off and keeps the rest as the level id: "levelpipe_abc" is filed
                // under "levelpipe_" as "abc". Objects with none of the three prefixes are
                // ignored.
                if (startsWith(object->id, prefix)) named[prefix].insert(object->id.substr(std::string(prefix).size()));
            }
        }
        // Equality catches both directions, a level without its object and an object for a level
        // the island does not list. If no object had the prefix, named[prefix] creates an empty
        // set, which fails against any island that has markers.
        for (const char* prefix : {"lb_", "levelpipe_", "ocd_"})
            EXPECT_EQ(listed, named[prefix]) << island->getMap() << " " << prefix;
    }
}

// The attributes whose values the loaders look up in the string table.
TEST_F(ContentNamesTest, EveryStringKeyOurDataFilesUseHasItsText) {
    // Maps an element's tag to the attributes that hold string keys. A tag missing here is not
    // checked, so a new element that takes a key has to be added.
    const std::map<std::string, std::vector<const char*>> keyAttributes = {
        {"label", {"text"}}, {"button", {"text", "tooltip"}}, {"signpost", {"text"}}};
    std::vector<std::string> files = filesUnder("res/levels", ".scene");
    for (const std::string& file : filesUnder("res/scenes", ".scene")) files.push_back(file);
    for (const std::string& file : filesUnder("res/levels", ".level")) files.push_back(file);
    // Guards against a pass on nothing: a wrong folder or ending would give no files, and so no
    // missing keys.
    ASSERT_GE(files.size(), 20u);
    // Collected instead of failing at once, so the final comparison prints all of them. A key
    // missing several times in one file appears once.
    std::set<std::string> missing;
    int keys = 0;
    // A std::function because the lambda calls itself by name for the children, at any depth.
    std::function<void(const TiXmlElement*, const std::string&)> visit = [&](const TiXmlElement* e,
                                                                              const std::string& file) {
        const auto found = keyAttributes.find(e->ValueStr());
        // A tag outside the table gets an empty list, so nothing is checked on it, but its
        // children are still visited below.
        for (const char* attribute : found == keyAttributes.end() ? std::vector<const char*>() : found->second) {
            const char* key = e->Attribute(attribute);
            // In scenes and levels these attributes are optional, and an absent one is not
            // counted. The island files below are stricter.
            if (!key) continue;
            ++keys;
            if (!env.resources().hasString(key)) missing.insert(file + ": " + key);
        }
        for (const TiXmlElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement())
            visit(child, file);
    };
    for (const std::string& file : files) {
        TiXmlDocument document;
        // A file that does not parse has to stop the test here, since visit() dereferences the
        // root element it is given.
        ASSERT_TRUE(Dez::XmlFileLoader::load(document, file)) << file;
        visit(document.RootElement(), file);
    }
    for (int i = 1; i <= IslandFactory::ISLAND_COUNT; ++i) {
        TiXmlDocument document;
        const std::string file = "res/islands/island" + std::to_string(i) + ".xml";
        ASSERT_TRUE(Dez::XmlFileLoader::load(document, file));
        const TiXmlElement* root = document.RootElement();
        const char* chapter = root->Attribute("name");
        ++keys;
        // The root must have a name. Without one, the entry reads "no name" in place of the key,
        // so the message still tells what is wrong.
        if (!chapter || !env.resources().hasString(chapter)) missing.insert(file + ": " + (chapter ? chapter : "no name"));
        // Every child of the root must have both a name and a text, whatever its tag, and an
        // absent one is reported as missing. Both count towards the total even when absent.
        for (const TiXmlElement* entry = root->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
            for (const char* attribute : {"name", "text"}) {
                const char* key = entry->Attribute(attribute);
                ++keys;
                if (!key || !env.resources().hasString(key))
                    missing.insert(file + ": " + (key ? key : std::string("no ") + attribute));
            }
        }
    }
    // The second guard against an empty check: if the attribute names in the data changed, files
    // would still be found but hardly any keys.
    EXPECT_GE(keys, 40);
    // Compared with an empty set rather than tested for emptiness, so that a failure lists the
    // file and key of each gap.
    EXPECT_EQ(std::set<std::string>(), missing);
}

// What each user of a format text hands it: printf integers or a float, or
// the {n} parameters of a label. A text with another conversion would print
// garbage or fall back to the bare number.
TEST_F(ContentNamesTest, FormatTextsCarryExactlyTheConversionsTheirUsersAccept) {
    Dez::ResourceManager& strings = env.resources();
    auto text = [&](const char* key) { return strings.getString(key); };
    for (const char* key : {"EOL_MOVES_FORMAT", "EOL_COLLECTED_FORMAT", "EOL_GOAL_FORMAT", "EOL_EXTRACREDIT_FORMAT",
                            "OCD_CRITERIA_BALLS", "OCD_CRITERIA_TIME", "OCD_CRITERIA_MOVES"}) {
        LogCapture log;
        // The number has four digits, so a result of "4321" alone has size 4 and fails the check
        // for more than 4, whereas "Moves: %d" gives "Moves: 4321" and passes. This separates a
        // working format from the fallback to the bare number.
        const std::string formatted = formatOneInteger(text(key), 4321).toUtf8();
        EXPECT_NE(formatted.find("4321"), std::string::npos) << key;
        EXPECT_GT(formatted.size(), 4u) << key << ": the number stands alone";
        EXPECT_TRUE(log.lines().empty()) << key << ": " << log.lines().front();
    }
    {
        LogCapture log;
        // The 7 shows the padding: "%d:%02d" gives "12:07", but "%d:%d" gives "12:7", which holds
        // no "07".
        const std::string time = formatTwoIntegers(text("EOL_TIME_FORMAT"), 12, 7).toUtf8();
        EXPECT_NE(time.find("12"), std::string::npos) << time;
        EXPECT_NE(time.find("07"), std::string::npos) << time;  // seconds below ten keep two digits
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    for (const char* key : {"X_METERS_TO_GO", "X_METERS"})
        EXPECT_TRUE(isOneFloatFormat(text(key).toUtf8())) << key << ": " << text(key).toUtf8();

    // The exact parameters each label is given. An unlisted one in the text fails, and so does a
    // listed one that the text leaves out.
    const std::map<std::string, std::set<char>> labelParams = {{"CLOUD_HEIGHT", {'0'}},
                                                               {"CLOUD_BALLS_USED", {'0', '1'}}};
    for (const auto& [key, params] : labelParams) {
        const std::string value = text(key.c_str()).toUtf8();
        std::set<char> found;
        // Looks for a brace, one character and a closing brace: "{0} of {1}" yields 0 and 1. The
        // bound check comes first because a brace near the end has no character two places on.
        for (size_t at = value.find('{'); at != std::string::npos; at = value.find('{', at + 1)) {
            if (at + 2 < value.size() && value[at + 2] == '}') found.insert(value[at + 1]);
        }
        EXPECT_EQ(params, found) << key << ": " << value;
    }

    // No other text carries a printf conversion: it would reach the screen as written.
    std::set<std::string> formats = {"EOL_TIME_FORMAT", "X_METERS_TO_GO", "X_METERS"};
    for (const char* key : {"EOL_MOVES_FORMAT", "EOL_COLLECTED_FORMAT", "EOL_GOAL_FORMAT", "EOL_EXTRACREDIT_FORMAT",
                            "OCD_CRITERIA_BALLS", "OCD_CRITERIA_TIME", "OCD_CRITERIA_MOVES"})
        formats.insert(key);
    TiXmlDocument document;
    // Read from the file itself, because the search needs every id there is and not just the ones
    // known by name.
    ASSERT_TRUE(Dez::XmlFileLoader::load(document, "properties/text.xml"));
    std::set<std::string> withConversions;
    for (const TiXmlElement* e = document.RootElement()->FirstChildElement("string"); e;
         e = e->NextSiblingElement("string")) {
        const char* id = e->Attribute("id");
        const char* value = e->Attribute("text");
        if (!id || !value) continue;
        const std::string s = value;
        // Steps two characters on, so the second sign of "%%" is not taken for a new start. In
        // "100%% %d" the pair at 3 is passed over and the sign at 6 counts. A single sign as the
        // last character does not count.
        for (size_t at = s.find('%'); at != std::string::npos; at = s.find('%', at + 2)) {
            if (at + 1 < s.size() && s[at + 1] != '%') {
                withConversions.insert(id);
                // One conversion is enough to list the text, so the rest of it need not be read.
                break;
            }
        }
    }
    // Equality also catches the reverse case, a listed format text that has lost its conversion.
    EXPECT_EQ(formats, withConversions);
}

}  // namespace
