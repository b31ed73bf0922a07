/*
 * Tests how scene files become scenes, with the real factory reading small files that the tests
 * put into a temporary folder. The first request reads a file into a template kept under the
 * scene's name, and each request hands out a clone and raises that name's count; the last release
 * drops the template and its images. The fixture builds in a fixed order: strings, resource
 * environment, scene and animation factories, font, effects. Log lines are captured because
 * skipped elements and cut values are told there.
 */
#include "game/content/SceneFactory.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/ButtonGroup.h"
#include "engine/scene/Camera.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/AnimationTestFiles.h"
#include "game/animation/ImageAnimation.h"
#include "game/animation/ImageDrawable.h"
#include "game/content/SceneAttributes.h"
#include "game/effects/BaseParticleEffect.h"
#include "game/effects/EffectsFactory.h"
#include "game/flow/Rez.h"
#include "scene/SceneTestSupport.h"
#include "support/LogCapture.h"
#include "support/PngWriter.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/TempFolder.h"
#include "support/BuildPaths.h"

namespace {

using Dez::Scene;

// Makes a pair of a vector, so that one EXPECT_EQ compares both coordinates and prints them when
// they differ.
std::pair<float, float> xy(const RozAva::Vector2& v) {
    return {v.x, v.y};
}

// The expected side of such a comparison. The float parameters turn whole numbers into the same
// pair type, so xy(5, 6) can be compared with the pair made from a vector.
std::pair<float, float> xy(float x, float y) {
    return {x, y};
}

// Reads a whole file unchanged from the test data. A file that is not there gives an empty string
// and no error, so the failure shows later, in the test that uses it.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(BuildPaths::testDataDir()) + "/scenes/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The string tables are read when the resource manager is made, so the data
// folder gets them first.
bool writeStrings(const TempFolder& folder) {
    folder.write("properties/text.xml",
                 "<strings><string id='TITLE_TEXT' text='ab'/><string id='PLAY_TEXT' text='ba'/>"
                 "<string id='PLAY_TIP' text='Play now'/></strings>");
    return true;
}

// Gives each test a fresh data folder and fresh factories, since the factories are reached through
// static calls and would otherwise carry templates and counts from one test to the next.
class SceneFactoryTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the resource environment is already there.
    // The effects factory waits for SetUp, because its file has to be written first.
    SceneFactoryTest() {
        SceneFactory::init(Rez::instance());
        AnimationFactory::init();
    }
    // Runs after the test's own scene handles have gone and before the members are destroyed, so
    // the factories still have their resources while they unload. One test destroys the scene
    // factory itself, so this call must also work a second time.
    ~SceneFactoryTest() override {
        SceneFactory::destroy();
        EffectsFactory::destroy();
        AnimationFactory::destroy();
        Rez::destroy();
    }

    // Fills the data folder with what the tests share. It is not part of the constructor because
    // the ASSERT macros return from the function, which a constructor does not allow.
    void SetUp() override {
        std::filesystem::create_directories(data.path() / "res/scenes/every");
        std::filesystem::create_directories(data.path() / "res/fonts");
        data.write("res/scenes/every.scene", fixture("every.scene"));
        data.write("res/scenes/every.resrc", fixture("every.resrc"));
        data.write("res/scenes/damaged.scene", fixture("damaged.scene"));
        PngWriter::writeFilled(data.file("res/scenes/every/tile.png"), 100, 50, 0xFF336699u);
        PngWriter::writeFilled(data.file("res/scenes/every/up.png"), 60, 30, 0xFF00FFFFu);
        PngWriter::writeFilled(data.file("res/scenes/every/over.png"), 60, 30, 0xFFFF00FFu);
        // Letters 10 wide and 20 high, W 150 wide, a blank 5.
        data.write("res/fonts/test.txt",
                   "LayerSetScale Main 1.0;\nLayerSetSpacing Main 0;\nDefine CharList ('a', 'b', 'X', 'W')\n"
                   "Define WidthList (10, 10, 10, 150)\n"
                   "Define RectList ((0, 0, 10, 20), (10, 0, 10, 20), (20, 0, 10, 20), (30, 0, 10, 20))\n"
                   "Define OffsetList ((0, 0), (0, 0), (0, 0), (0, 0))\n"
                   "LayerSetCharWidths Main (' ') (5);\n");
        // Four letters of 10 by 20 side by side, to match the rectangles in the font's
        // description.
        PngWriter::writeFilled(data.file("res/fonts/test.png"), 40, 20, 0xFFFFFFFFu);
        data.write("fonts.xml", "<l><resources id='fonts'><font id='FONT_TEST' path='res/fonts/test'/></resources></l>");
        ASSERT_TRUE(env.resources().parseResourceFile("fonts.xml", nullptr));
        // This group stays loaded through the test, so it stands first in the list of loaded
        // groups.
        ASSERT_TRUE(env.resources().loadResourceGroup("fonts"));
        // One particle an update from the second on, each living ten seconds.
        data.write("fx.xml",
                   "<effects><particleeffect name='steady' maxparticles='10' rate='1'>"
                   "<particle image='IMAGE_SCENE_EVERY_TILE' lifespan='10'/></particleeffect></effects>");
        EffectsFactory::init("fx.xml", Rez::instance()->getTickClock());
    }

    SceneFactory& factory() { return *SceneFactory::instance(); }
    // A scene file of one root element around the given children.
    void writeScene(const std::string& name, const std::string& children, const std::string& folder = "res/scenes") {
        // The root gets no attributes, so a test that needs a background or bounds uses the every
        // scene instead.
        data.write(folder + "/" + name + ".scene", "<scene>" + children + "</scene>");
    }
    SceneFactory::SceneHandle scene(const char* name, const char* dir = "res/scenes") {
        return factory().getScene(name, dir);
    }
    // Gives null both when the id is unknown and when the object is of another kind, so an
    // ASSERT_NE on the result checks the two together.
    template <typename T>
    static T* object(Scene& s, const std::string& id) {
        return dynamic_cast<T*>(s.getObjectById(id));
    }
    static ImageDrawable* layer(Scene& s, const std::string& id) {
        Dez::SceneObject* obj = s.getObjectById(id);
        return obj ? dynamic_cast<ImageDrawable*>(obj->getDrawable()) : nullptr;
    }
    // Keeps the order of the scene's own list, which lets tests check the order of objects as well
    // as their presence.
    static std::vector<std::string> ids(Scene& s) {
        std::vector<std::string> out;
        for (Dez::SceneObject* obj : s.getObjects()) out.push_back(obj->id);
        return out;
    }
    Dez::Image* image(const char* id) { return env.resources().getImage(id); }
    // The colour the button's text is drawn in.
    uint32_t textColour(Dez::ButtonGizmo& button, Dez::Camera& camera) {
        // Clears what earlier draws left, or the search below could find the colour of a former
        // state.
        env.recording().clear();
        button.draw(&env.recording(), &camera);
        // Words are told from the button's picture by the image they are drawn from: a glyph comes
        // from the font's image. The first such call is enough, as it carries the colour of the
        // text.
        const std::string glyphs = env.resources().getFont("FONT_TEST")->getImage()->getPath();
        for (const auto& call : env.recording().draws())
            if (call.text == glyphs) return call.color;
        // ASSERT cannot be used in a function that returns a value, so this marks the test as
        // failed and goes on; the 0 is only there to return something.
        ADD_FAILURE() << "no text drawn";
        return 0;
    }

    TempFolder data;
    // Members are built in the order they are declared: the folder first, then the strings written
    // into it by this line, then the environment that reads them. The bool exists only to run the
    // write at this point, so moving it below env would leave the texts of labels and buttons
    // unfound.
    bool stringsWritten = writeStrings(data);
    ResourceFolderEnvironment env{data.path().string()};
    scenetest::CoreLogThroughEnvironment coreLog;
};

TEST_F(SceneFactoryTest, EveryElementKindIsReadWithItsAttributes) {
    // The same animation goes to three places, so which layers end up with one shows where the
    // factory looks.
    data.write("res/scenes/every/fade.anim.binuni", animationFixture("fade"));
    data.write("res/scenes/glow.anim.binuni", animationFixture("fade"));
    data.write("res/anim/sky.anim.binuni", animationFixture("fade"));  // not looked for: the layer has no "anim"
    LogCapture log;
    auto every = scene("every");
    Scene& s = *every;
    // Read as alpha, red, green and blue: full alpha, then 10, 20 and 30.
    EXPECT_EQ(s.getBackgroundColor(), 0xFF0A141Eu);
    EXPECT_EQ(s.getMinX(), -500.0f);
    EXPECT_EQ(s.getMinY(), -300.0f);
    EXPECT_EQ(s.getMaxX(), 500.0f);
    EXPECT_EQ(s.getMaxY(), 300.0f);

    ImageDrawable* sky = layer(s, "sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->getImage(), image("IMAGE_SCENE_EVERY_TILE"));
    EXPECT_EQ(s.getObjectById("sky")->getDepth(), -100.0f);
    EXPECT_EQ(sky->getColorization(), 0x7FFF8000u);  // alpha 0.5 gives 127
    EXPECT_EQ(sky->getRotation(), 1.5707964f);
    EXPECT_EQ(sky->getScaleX(), 2.0f);
    EXPECT_EQ(sky->getScaleY(), 3.0f);
    EXPECT_TRUE(sky->isTiledX() && sky->isTiledY());
    // A count of -1 stands for a tiled side with no count given, and for a side that is not tiled
    // at all.
    EXPECT_EQ(sky->getTileCountX(), -1);
    EXPECT_EQ(sky->getAnimation(), nullptr);
    EXPECT_EQ(s.getObjectById("sky")->getContext(), Dez::SceneObject::CONTEXT_WORLD);

    ImageDrawable* strip = layer(s, "strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getColorization(), 0xFFFFFFFFu);
    EXPECT_TRUE(strip->isTiledX());
    EXPECT_EQ(strip->getTileCountX(), 4);
    EXPECT_FALSE(strip->isTiledY());  // "tilecounty" without "tiley" is not read
    EXPECT_EQ(strip->getTileCountY(), -1);
    EXPECT_EQ(s.getObjectById("strip")->getContext(), Dez::SceneObject::CONTEXT_SCREEN);

    // "anim" is found in the scene's own folder; "True" is not "true", so it does not loop.
    ImageAnimation* pulse = layer(s, "pulse")->getAnimation();
    ASSERT_NE(pulse, nullptr);
    EXPECT_FLOAT_EQ(pulse->getLength(), 2.5f);  // one second at speed 2, after half a second
    EXPECT_TRUE(pulse->isOver(2.0f));
    EXPECT_EQ(xy(s.getObjectById("pulse")->getPosition()), xy(5, 6));
    // An unnamed animation is the file named after the layer beside the scene.
    EXPECT_NE(layer(s, "glow")->getAnimation(), nullptr);

    auto* title = object<Dez::LabelGizmo>(s, "title");
    ASSERT_NE(title, nullptr);
    // The label holds the text that the string table gives for TITLE_TEXT, not the id.
    EXPECT_STREQ(title->getText().toUtf8(), "ab");
    EXPECT_EQ(title->getFont(), env.resources().getFont("FONT_TEST"));
    EXPECT_EQ(title->getRotation(), 1.5707964f);
    EXPECT_EQ(title->getScale(), 1.5f);
    EXPECT_TRUE(title->overlay);
    EXPECT_EQ(title->getContext(), Dez::SceneObject::CONTEXT_SCREEN);
    EXPECT_EQ(xy(title->getPosition()), xy(10, 20));
    env.recording().clear();
    title->setRotation(0.0f);
    title->draw(&env.recording(), s.getCamera());
    const auto draws = env.recording().draws();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].color, 0xFFFF0000u);
    // "CENTER" and "Bottom": the 30-pixel line sits centred above the point.
    EXPECT_NEAR(draws[0].toSurface(-5, 0).x, 10 - 15, 1e-3);  // the pen of the first glyph
    // The letters are 20 high, 30 at scale 1.5. With the line's bottom at y 20 its middle lies at
    // 20 - 15 = 5.
    EXPECT_NEAR(draws[0].toSurface().y, 20 - 15, 1e-3);

    auto* play = object<Dez::ButtonGizmo>(s, "play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->upImage, image("IMAGE_SCENE_EVERY_UP"));
    EXPECT_EQ(play->overImage, image("IMAGE_SCENE_EVERY_OVER"));
    EXPECT_EQ(play->downImage, image("IMAGE_SCENE_EVERY_OVER"));
    EXPECT_EQ(play->getDepth(), 3.0f);
    EXPECT_EQ(play->getRotation(), 1.5707964f);
    EXPECT_EQ(play->fireMessage, "play_clicked");
    EXPECT_EQ(play->enterMessage, "play_in");
    EXPECT_EQ(play->leaveMessage, "play_out");
    EXPECT_TRUE(play->toggleable);
    EXPECT_TRUE(play->isVisible());
    EXPECT_FALSE(play->overlay);
    EXPECT_EQ(xy(play->getScale()), xy(2.0f, 0.5f));
    EXPECT_STREQ(play->tooltip.toUtf8(), "Play now");
    EXPECT_STREQ(play->getText().toUtf8(), "ba");
    EXPECT_EQ(play->getContext(), Dez::SceneObject::CONTEXT_WORLD);

    auto* menu = object<Dez::ButtonGroup>(s, "menu");
    ASSERT_NE(menu, nullptr);
    auto* one = object<Dez::ButtonGizmo>(s, "one");
    auto* two = object<Dez::ButtonGizmo>(s, "two");
    ASSERT_TRUE(one && two);
    // The group lists its buttons in order, and they are objects of the scene as well, found by
    // their own ids.
    EXPECT_EQ(menu->getButtons(), (std::vector<Dez::ButtonGizmo*>{one, two}));
    EXPECT_EQ(s.getObjectById("stray"), nullptr);  // only buttons are read inside a group
    EXPECT_EQ(two->getContext(), Dez::SceneObject::CONTEXT_SCREEN);
    EXPECT_FALSE(two->isVisible());
    const std::vector<std::string> order = ids(s);
    // The group comes before its button in the scene's list.
    EXPECT_LT(std::find(order.begin(), order.end(), "menu"), std::find(order.begin(), order.end(), "one"));

    auto* sparks = object<BaseParticleEffect>(s, "sparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getDepth(), 2.0f);
    EXPECT_EQ(xy(sparks->getPosition()), xy(3, 4));
    EXPECT_FALSE(sparks->enabled);
    EXPECT_EQ(sparks->getParticleCount(), 0);  // a disabled effect does not move on

    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Follows one name through two requests, two releases and a new request, watching the count, the
// template and the image at each step.
TEST_F(SceneFactoryTest, ClonesAreCountedAndTheLastReleaseUnloadsTemplateAndResources) {
    data.write("res/scenes/count.resrc",
               "<r><resources id='scene_count'><image id='IMAGE_SCENE_COUNT_TILE' path='res/scenes/every/tile'/>"
               "</resources></r>");
    writeScene("count", "<SceneLayer id='first' image='IMAGE_SCENE_COUNT_TILE' x='0' y='0'/>");
    SceneFactory::SceneHandle a = factory().getScene("count", "res/scenes");
    SceneFactory::SceneHandle b = factory().getScene("count", "res/scenes");
    Dez::Image* tile = image("IMAGE_SCENE_COUNT_TILE");
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(factory().getRefCount("count"), 2);
    // Two clones were handed out, but the scene's resource group was loaded just once, with the
    // template.
    EXPECT_EQ(env.loadedGroups(), (std::vector<std::string>{"fonts", "scene_count"}));
    EXPECT_TRUE(tile->isLoaded());

    factory().releaseScene(std::move(a));
    EXPECT_EQ(factory().getRefCount("count"), 1);
    EXPECT_TRUE(factory().hasTemplate("count"));
    EXPECT_NE(b->getObjectById("first"), nullptr);  // the other clone is untouched
    factory().releaseScene(std::move(b));
    // The count fell from 1 to 0, which drops the template and unloads its image. The image object
    // itself is still there to be asked, and is loaded again further down.
    EXPECT_FALSE(factory().hasTemplate("count"));
    EXPECT_FALSE(tile->isLoaded());

    // The next request reads the resource list and the file again.
    writeScene("count", "<SceneLayer id='second' image='IMAGE_SCENE_COUNT_TILE' x='0' y='0'/>");
    auto again = scene("count");
    EXPECT_NE(again->getObjectById("second"), nullptr);
    // The list records loads and does not shrink on unloading: fonts, then scene_count twice.
    EXPECT_EQ(env.loadedGroups().size(), 3u);
    EXPECT_TRUE(tile->isLoaded());
}

// The folder plays no part in the key. While a template is held, a request for the same name in
// another folder gets the first file's contents and raises the same count.
TEST_F(SceneFactoryTest, TheNameAloneKeysTheCache) {
    writeScene("same", "<SceneLayer id='from_a' image='I' x='0' y='0'/>", "res/a");
    writeScene("same", "<SceneLayer id='from_b' image='I' x='0' y='0'/>", "res/b");
    auto first = scene("same", "res/a");
    auto second = scene("same", "res/b");
    EXPECT_NE(second->getObjectById("from_a"), nullptr);
    EXPECT_EQ(second->getObjectById("from_b"), nullptr);
    EXPECT_EQ(factory().getRefCount("same"), 2);
}

// The caller's map is filled while cloning and leads from each source object to its copy, so a
// caller can find the counterpart of something it already holds. The clone counts under the
// template's name like a requested scene.
TEST_F(SceneFactoryTest, ACallersCopyMapLeadsFromTheSourceToTheCloneAndCounts) {
    writeScene("mapped", "<SceneLayer id='layer' image='I' x='0' y='0'/>");
    auto original = scene("mapped");
    RozAva::Cloneable::CopyMap map;
    SceneFactory::SceneHandle copy = factory().cloneScene(original.get(), map);
    EXPECT_EQ(map[original->getObjectById("layer")], copy->getObjectById("layer"));
    EXPECT_EQ(factory().getRefCount("mapped"), 2);
    factory().releaseScene(std::move(copy));
    // The original is still held, so giving back the copy lowers the count from 2 to 1 and the
    // template stays.
    EXPECT_TRUE(factory().hasTemplate("mapped"));
}

TEST_F(SceneFactoryTest, ReleasingAStrangeSceneCountsBelowZeroAndUnloadsNothing) {
    writeScene("kept", "");
    auto kept = scene("kept");
    // This scene was made by hand and never counted, so its release takes the count of its name
    // from 0 to -1. Counts are kept by name, so the other scene's template is not touched.
    factory().releaseScene(SceneFactory::SceneHandle(new Scene("stray", false)));
    EXPECT_EQ(factory().getRefCount("stray"), -1);
    EXPECT_TRUE(factory().hasTemplate("kept"));
    LogCapture log;
    // A null handle is answered with a log line and nothing else.
    factory().releaseScene(nullptr);
    EXPECT_EQ(log.count("no scene to release"), 1);
}

TEST_F(SceneFactoryTest, LayerNumbersAndFlagsFollowTheFileForms) {
    struct Case {
        const char* attributes;
        // Alpha is the low 8 bits of alpha times 255 cut toward zero, and sits above the three
        // colour bytes. For 2 that is 510, or 0x1FE, which leaves 0xFE; for -0.5 it is -127.5, cut
        // to -127, which leaves 0x81.
        uint32_t colorization;
        bool tiledX;
        // A fraction is cut, so 2.7 gives 2. A count is read only together with tiling on the same
        // side, so a lone tilecountx leaves -1.
        int tileCountX;
    };
    const Case cases[] = {
        {"", 0xFFFFFFFF, false, -1},
        {"alpha='1'", 0xFFFFFFFF, false, -1},
        {"alpha='0.5'", 0x7FFFFFFF, false, -1},
        {"alpha='2'", 0xFEFFFFFF, false, -1},      // 510: its low 8 bits
        {"alpha='-0.5'", 0x81FFFFFF, false, -1},   // -127
        {"alpha='half'", 0x00FFFFFF, false, -1},   // no number reads as 0
        {"alpha='1e30'", 0x00FFFFFF, false, -1},   // a huge product's low bits, without overflow
        {"colorize='1,2,3'", 0xFF010203, false, -1},
        {"tilex='TRUE'", 0xFFFFFFFF, false, -1},
        {"tilex='true' tilecountx='2.7'", 0xFFFFFFFF, true, 2},
        {"tilecountx='5'", 0xFFFFFFFF, false, -1},
    };
    for (const Case& c : cases) {
        writeScene("forms", std::string("<SceneLayer id='l' image='I' x='0' y='0' ") + c.attributes + "/>");
        // The handle goes at the end of each pass and must take the cached template with it, as
        // the next case writes other contents under the same name.
        auto s = scene("forms");
        ImageDrawable* d = layer(*s, "l");
        ASSERT_NE(d, nullptr) << c.attributes;
        EXPECT_EQ(d->getColorization(), c.colorization) << c.attributes;
        EXPECT_EQ(d->isTiledX(), c.tiledX) << c.attributes;
        EXPECT_EQ(d->getTileCountX(), c.tileCountX) << c.attributes;
    }
}

// Tile counts are held within 64 and widget scales within 100 either way. The sign is kept, so
// -1e12 becomes -64 and -3e38 becomes -100.
TEST_F(SceneFactoryTest, TileCountsAndWidgetScalesBeyondTheirCapsAreCutWithALogLine) {
    writeScene("huge",
               "<SceneLayer id='wide' image='I' x='0' y='0' tilex='true' tiley='true' tilecountx='1e9'"
               " tilecounty='-1e12'/>"
               "<label id='big' font='FONT_TEST' text='TITLE_TEXT' scale='1e30'/>"
               "<button id='vast' up='IMAGE_SCENE_EVERY_UP' x='0' y='0' scalex='-3e38' scaley='1e20'"
               " text='PLAY_TEXT' font='FONT_TEST'/>"
               "<label id='fine' font='FONT_TEST' text='TITLE_TEXT' scale='100'/>");
    LogCapture log;
    auto s = scene("huge");
    ImageDrawable* wide = layer(*s, "wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->getTileCountX(), 64);
    EXPECT_TRUE(wide->isTiledX());
    EXPECT_EQ(wide->getTileCountY(), -64);
    // A negative count leaves the side untiled, even with tiley set to true.
    EXPECT_FALSE(wide->isTiledY());
    EXPECT_FLOAT_EQ(object<Dez::LabelGizmo>(*s, "big")->getScale(), 100.0f);
    // Exactly 100 is still within the cap, so it passes unchanged and without a line.
    EXPECT_FLOAT_EQ(object<Dez::LabelGizmo>(*s, "fine")->getScale(), 100.0f);
    Dez::ButtonGizmo* vast = object<Dez::ButtonGizmo>(*s, "vast");
    ASSERT_NE(vast, nullptr);
    EXPECT_EQ(xy(vast->getScale()), xy(-100.0f, 100.0f));
    EXPECT_GT(vast->getTextWidth(), 0);
    EXPECT_EQ(log.count("\"tilecountx\" of 1e+09 is cut to 64"), 1);
    EXPECT_EQ(log.count("\"tilecounty\" of -1e+12 is cut to -64"), 1);
    EXPECT_EQ(log.count("\"scale\" of 1e+30 is cut to 100"), 1);
    EXPECT_EQ(log.count("\"scalex\" of -3e+38 is cut to -100"), 1);
    // Five values were over their caps: two tile counts, the first label's scale and both scales
    // of the button. A sixth line would mean that the label at 100 was cut too.
    EXPECT_EQ(log.count("is cut to"), 5);
}

TEST_F(SceneFactoryTest, PreticksRunAnEffectBeforeTheSceneIsTickedAndClonesKeepItsParticles) {
    struct Case {
        const char* pretick;  // null: no attribute
        // With a pretick of 3 the first tick emits nothing and the next two one particle each, so
        // 2 are expected. A negative number or a word counts as none. The huge number is cut to
        // 6000 ticks, still enough to fill the effect to its ten.
        int particles;
    };
    // The effect emits from its second tick on, one particle a tick, ten at most.
    const Case cases[] = {{nullptr, 0}, {"0", 0}, {"3", 2}, {"-2", 0}, {"three", 0}, {"99999999", 10}};
    for (const Case& c : cases) {
        const std::string pretick = c.pretick ? std::string(" pretick='") + c.pretick + "'" : "";
        writeScene("preticked", "<particles id='p' effect='steady'" + pretick + "/>");
        LogCapture log;
        // The test never ticks this scene, so the particles found in it were made by the pretick
        // and came over with the clone.
        auto s = scene("preticked");
        auto* effect = object<BaseParticleEffect>(*s, "p");
        ASSERT_NE(effect, nullptr) << pretick;
        EXPECT_TRUE(effect->enabled);
        EXPECT_EQ(effect->getParticleCount(), c.particles) << pretick;
        // Ten particles mark the one case beyond the cap, so only there is the line expected.
        EXPECT_EQ(log.count("\"pretick\" is cut to 6000"), c.particles == 10 ? 1 : 0) << pretick;
    }
}

TEST_F(SceneFactoryTest, ButtonTextColoursFallBackAlongTheirChain) {
    // Each state's colour, in the order: up, up over, up armed, up disabled,
    // down, down over, down armed, down disabled.
    struct Case {
        const char* attributes;
        std::vector<uint32_t> colours;
    };
    // The four bytes of each colour are alike, so the order in which the file gives the channels
    // does not matter here. White is what a button gets when no colour is given.
    const uint32_t W = 0xFFFFFFFF, A = 0x01010101, B = 0x02020202, C = 0x03030303, D = 0x04040404;
    // A missing down colour is taken from the up side, not from another down state: down and down
    // over use up over, down armed uses up armed, down disabled uses up disabled. On the up side,
    // armed falls back to over and then to up, while disabled goes straight to up. In the last row
    // down over therefore stays white although down has a colour.
    const Case cases[] = {
        {"", {W, W, W, W, W, W, W, W}},
        {"textcolorup='1,1,1,1'", {A, A, A, A, A, A, A, A}},
        {"textcolorup='1,1,1,1' textcolorupover='2,2,2,2'", {A, B, B, A, B, B, B, A}},
        {"textcolorup='1,1,1,1' textcoloruparmed='3,3,3,3' textcolorupdisabled='4,4,4,4'", {A, A, C, D, A, A, C, D}},
        {"textcolordown='2,2,2,2' textcolordowndisabled='3,3,3,3'", {W, W, W, W, B, W, W, C}},
    };
    // Pictures of its own, a resting one among them: a resting button
    // without one is drawn shaded, its words too, whatever their colour.
    data.write("res/scenes/colours.resrc",
               "<r><resources id='scene_colours'><SetDefaults path='./res/scenes/every/' idprefix='IMAGE_SCENE_COLOURS_'/>"
               "<image id='UP' path='up'/><image id='RESTING' path='over'/></resources></r>");
    for (const Case& c : cases) {
        writeScene("colours", std::string("<button id='b' up='IMAGE_SCENE_COLOURS_UP' disabled='IMAGE_SCENE_COLOURS_RESTING' "
                                          "x='100' y='100' "
                                          "context='screen' font='FONT_TEST' text='PLAY_TEXT' ") +
                                  c.attributes + "/>");
        auto s = scene("colours");
        auto* b = object<Dez::ButtonGizmo>(*s, "b");
        ASSERT_NE(b, nullptr) << c.attributes;
        Dez::Camera& camera = *s->getCamera();
        std::vector<uint32_t> got;
        // One pass for the up states and one for the down states, each going through rest, pointer
        // over, pressed and disabled, in the order of the table.
        for (bool down : {false, true}) {
            b->setIsDown(down);
            got.push_back(textColour(*b, camera));
            b->mouseEnter(nullptr);
            got.push_back(textColour(*b, camera));
            // Pressed and not let go, which keeps the button armed while its text is drawn.
            b->mouseDown(nullptr, RozAva::Vector2(), Dez::Mouse::BUTTON_LEFT);
            got.push_back(textColour(*b, camera));
            // The pointer has to leave before the button is disabled, so that the next pass starts
            // from a button at rest and not from one still under the pointer.
            b->mouseLeave(nullptr);
            b->setEnabled(false);
            got.push_back(textColour(*b, camera));
            b->setEnabled(true);
        }
        EXPECT_EQ(got, c.colours) << c.attributes;
    }
}

// One bad element must not cost the rest of the file. Each line logged for a missing attribute
// names the element, its line in the file and the attribute.
TEST_F(SceneFactoryTest, DamagedElementsAreSkippedWithALineEachAndTheRestLoads) {
    LogCapture log;
    auto damaged = scene("damaged");
    EXPECT_EQ(ids(*damaged), (std::vector<std::string>{"group", "odd"}));
    const char* const missing[] = {
        "<SceneLayer> line 3 has no \"image\"", "<SceneLayer> line 4 has no \"x\"",
        "<label> line 5 has no \"font\"",       "<label> line 6 has no \"id\"",
        "<label> line 7 has no \"text\"",       "<button> line 8 has no \"up\"",
        "<button> line 9 has no \"y\"",         "<button> line 10 has no \"font\"",
        "<buttongroup> line 11 has no \"id\"",  "<button> line 13 has no \"id\"",
    };
    for (const char* line : missing) EXPECT_EQ(log.count(line), 1) << line;
    EXPECT_EQ(log.count("<particles> line 19 has no \"effect\""), 1);
    // The ten lines above and the one for the particles make 11, so no other element was reported
    // as incomplete.
    EXPECT_EQ(log.count("has no"), 11);
    EXPECT_EQ(log.count("effects: no effect named 'nosuch'"), 1);
    EXPECT_EQ(log.count("\"osx\" needs two numbers; \"3\" ignored"), 1);
    EXPECT_EQ(log.count("\"1e999\" of \"y\" is not a finite number"), 1);
    EXPECT_EQ(log.count("\"inf\" of \"scalex\" is not a finite number"), 1);
    EXPECT_EQ(log.count("unknown"), 0);
    EXPECT_EQ(log.count("lowercase"), 0);
    ImageDrawable* odd = layer(*damaged, "odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getScaleX(), 1.0f);
    EXPECT_EQ(xy(damaged->getObjectById("odd")->getPosition()), xy(0, 0));
    // A group left without buttons is still an object of the scene.
    EXPECT_TRUE(object<Dez::ButtonGroup>(*damaged, "group")->getButtons().empty());
}

// The caller gets a scene in each of these cases, so it has no null to handle, and it releases
// that scene in the usual way.
TEST_F(SceneFactoryTest, AFileThatCannotBeReadGivesAnEmptySceneThatCountsAsAnyOther) {
    struct Case {
        const char* name;
        const char* contents;  // null: no file
        const char* logged;
    };
    const Case cases[] = {
        {"absent", nullptr, "scene res/scenes/absent.scene could not be read (Failed to open file)"},
        {"broken", "<scene><SceneLayer", "scene res/scenes/broken.scene could not be read"},
        {"blank", "   ", "scene res/scenes/blank.scene could not be read"},
        {"../escape", "<scene/>", "scene name \"../escape\" refused"},
        {"", "<scene/>", "scene name \"\" refused"},
    };
    for (const Case& c : cases) {
        // The file for ../escape is really written, one folder up, and is a valid scene. It is
        // therefore the name that gets refused, not a file that happens to be missing.
        if (c.contents) data.write(std::string("res/scenes/") + c.name + ".scene", c.contents);
        LogCapture log;
        // Captures just this one request, so the line count below is not disturbed by other
        // output.
        testing::internal::CaptureStderr();
        SceneFactory::SceneHandle s = factory().getScene(c.name, "res/scenes");
        const std::string told = testing::internal::GetCapturedStderr();
        ASSERT_NE(s.get(), nullptr) << c.name;
        EXPECT_TRUE(s->getObjects().empty()) << c.name;
        EXPECT_EQ(log.count(c.logged), 1) << c.name;
        // A file that cannot be read is told in one line on standard error,
        // though the debug log is not shown; a refused name opens no file.
        if (std::string(c.logged).find("could not be read") != std::string::npos) {
            const std::string line = std::string("Kezmire: the scene file res/scenes/") + c.name + ".scene could not be read: ";
            // Found at position 0 means that the output begins with this line; the reason after
            // the colon is left open.
            EXPECT_EQ(told.rfind(line, 0), 0u) << told;
            EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        }
        // Even a refused or empty name is counted under the text that was asked for, so the
        // release below can bring it back to 0.
        EXPECT_EQ(factory().getRefCount(c.name), 1) << c.name;
        factory().releaseScene(std::move(s));
        EXPECT_FALSE(factory().hasTemplate(c.name)) << c.name;
    }
    // Level ids may hold dots and dashes.
    writeScene("Level-2.b", "<SceneLayer id='l' image='I' x='0' y='0'/>");
    EXPECT_NE(scene("Level-2.b")->getObjectById("l"), nullptr);
}

TEST_F(SceneFactoryTest, AShutdownStopsReadingBetweenElements) {
    // Asked for before the scene is loaded, so reading stops ahead of the first element.
    env.requestShutdown();
    LogCapture log;
    auto s = scene("every");
    EXPECT_TRUE(s->getObjects().empty());
    EXPECT_EQ(log.count("aborting loadSceneTemplate 'res/scenes/every.scene' due to shutdown"), 1);
    EXPECT_EQ(s->getBackgroundColor(), 0xFF0A141Eu);  // the root was read before
}

TEST_F(SceneFactoryTest, DestroyingTheFactoryUnloadsEveryTemplateWithItsCount) {
    writeScene("left", "");
    writeScene("right", "");
    SceneFactory::SceneHandle left = factory().getScene("left", "res/scenes");
    SceneFactory::SceneHandle right1 = factory().getScene("right", "res/scenes");
    SceneFactory::SceneHandle right2 = factory().getScene("right", "res/scenes");
    LogCapture log;
    // The three handles are still held here, so the counts logged are 1 and 2. The scenes outlive
    // the factory and go at the end of the test.
    SceneFactory::destroy();
    const std::vector<std::string> expected = {
        "----- destroying scene factory: -----", "scene template 'left' refcount=1",
        "scene template 'right' refcount=2", "-------------------------------------"};
    // Other lines may be logged in between, so just the template lines and the dashed rules are
    // kept, in their order.
    std::vector<std::string> lines;
    for (const std::string& line : log.lines())
        if (line.find("scene template") != std::string::npos || line.find("-----") != std::string::npos)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), expected.size());
    // Looks for the expected text inside the line, so anything the log puts around it does not
    // matter.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << i;
}

TEST_F(SceneFactoryTest, AGeometryImageIsPlacedAndTurnedInTheWorld) {
    struct Case {
        const char* attributes;
        // A given imagepos is a place in the world and not an offset from the body: with 30, -40
        // the object ends there although the body stands at (10, 20). Without it the object stays
        // on the body.
        RozAva::Vector2 position;  // where the object ends up in the world
        // This is imagerot less the body's rotation: 90 - 0.5 = 89.5, or 0 - 0.5 = -0.5 when the
        // attribute is missing. The picture thus does not take on the turn of the body.
        float rotation;            // the drawable's own rotation
        // Two numbers are needed, with a blank or a comma between them. A lone 2 is not used for
        // both sides; the scale stays 1 by 1.
        float scaleX, scaleY;
    };
    // The body stands at (10, 20), turned by 0.5.
    const Case cases[] = {
        {"image='IMAGE_SCENE_EVERY_TILE'", {10, 20}, -0.5f, 1, 1},
        {"image='IMAGE_SCENE_EVERY_TILE' imagepos='30, -40' imagerot='90'", {30, -40}, 89.5f, 1, 1},
        {"image='IMAGE_SCENE_EVERY_TILE' imagescale='2 3'", {10, 20}, -0.5f, 2, 3},
        {"image='IMAGE_SCENE_EVERY_TILE' imagescale='2'", {10, 20}, -0.5f, 1, 1},
    };
    for (const Case& c : cases) {
        // Declared before the object that is anchored to it, so it is destroyed after it.
        RozAva::Positionable body;
        body.setPosition(10, 20);
        body.setRotation(0.5f);
        Dez::SceneObject object("geom", 0.0f);
        object.setAnchor(&body, true);
        // The root element belongs to the document, which therefore stays in scope for the whole
        // pass.
        TiXmlDocument document;
        document.Parse((std::string("<rectangle ") + c.attributes + "/>").c_str());
        SceneAttributes attributes(document.RootElement(), "test.scene");
        std::unique_ptr<ImageDrawable> d = SceneFactory::loadImageDrawable(attributes, &object);
        object.markPositionStale();
        EXPECT_EQ(d->getImage(), image("IMAGE_SCENE_EVERY_TILE")) << c.attributes;
        // Compared with a small tolerance, since the position is worked out through the body's
        // turn in floating point.
        EXPECT_NEAR(object.getPosition().x, c.position.x, 1e-4) << c.attributes;
        EXPECT_NEAR(object.getPosition().y, c.position.y, 1e-4) << c.attributes;
        EXPECT_FLOAT_EQ(d->getRotation(), c.rotation) << c.attributes;
        EXPECT_EQ(d->getScaleX(), c.scaleX) << c.attributes;
        EXPECT_EQ(d->getScaleY(), c.scaleY) << c.attributes;
        EXPECT_EQ(d->getColorization(), 0xFFFFFFFFu);
    }
}

}  // namespace
