// Our own scene files in the built game data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/ImageDrawable.h"
#include "game/content/SceneFactory.h"
#include "game/effects/BaseParticleEffect.h"
#include "game/effects/EffectsFactory.h"
#include "game/flow/Rez.h"
#include "physics/Body.h"
#include "physics/MaterialFactory.h"
#include "physics/World.h"
#include "scene/SceneTestSupport.h"
#include "support/LogCapture.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

namespace {

// Goes through the steps a running game needs before it can show a scene: resource list, common
// group, factories, then the scene itself.
TEST(SceneContentTest, TheWelcomeSceneLoadsWholeWithEveryImageAndNoLogLine) {
    ResourceFolderEnvironment env(BuildPaths::gameDir());
    scenetest::CoreLogThroughEnvironment coreLog;
    // The list has to be parsed before a group can be loaded from it by name.
    ASSERT_TRUE(env.resources().parseResourceFile("properties/resources.xml", nullptr));
    // The sounds of the group need an audio device; its fonts and images load.
    env.resources().loadResourceGroup("common");
    AnimationFactory::init();
    // The effects get the tick clock of Rez, so Rez has to outlive them.
    EffectsFactory::init("properties/fx.xml", Rez::instance()->getTickClock());
    SceneFactory::init(Rez::instance());
    {
        // Opened only after the setup, so that just the lines from loading and releasing the scene
        // count.
        LogCapture log;
        SceneFactory::SceneHandle scene = SceneFactory::instance()->getScene("welcome", "res/scenes");
        std::vector<std::string> ids;
        for (Dez::SceneObject* obj : scene->getObjects()) ids.push_back(obj->id);
        // Compares the whole list, so a missing, an extra or a reordered object fails here.
        EXPECT_EQ(ids, (std::vector<std::string>{"sky", "ground", "cloud", "fireflies", "title", "hint", "play",
                                                 "islands", "island_1", "island_2", "island_3"}));
        for (const char* id : {"sky", "ground", "cloud"}) {
            auto* layer = dynamic_cast<ImageDrawable*>(scene->getObjectById(id)->getDrawable());
            ASSERT_NE(layer, nullptr) << id;
            ASSERT_NE(layer->getImage(), nullptr) << id;
            EXPECT_GT(layer->getImage()->getWidth(), 0) << id;
        }
        auto* cloud = dynamic_cast<ImageDrawable*>(scene->getObjectById("cloud")->getDrawable());
        EXPECT_NE(cloud->getAnimation(), nullptr);
        auto* fireflies = dynamic_cast<BaseParticleEffect*>(scene->getObjectById("fireflies"));
        ASSERT_NE(fireflies, nullptr);
        EXPECT_GT(fireflies->getParticleCount(), 0);  // already under way when the scene shows
        SceneFactory::instance()->releaseScene(std::move(scene));
        // The message after << is built only when the check fails, so front() is not reached on an
        // empty list.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    // Asked for after the scene was released, so this image must not depend on the scene being
    // held.
    Dez::Image* flare = Dez::Environment::getImage("IMAGE_GLOBAL_FLARE");
    ASSERT_NE(flare, nullptr);
    EXPECT_GT(flare->getWidth(), 0);
    // Taken down in the reverse order of their setup, with Rez last because two factories were
    // given parts of it.
    SceneFactory::destroy();
    EffectsFactory::destroy();
    AnimationFactory::destroy();
    Rez::destroy();
}

// Sets up materials but neither animations nor effects, so the pool scene must load without a log
// line with just those.
TEST(SceneContentTest, ThePoolSceneLoadsWholeWithItsMaterialsAndImagesAndNoLogLine) {
    ResourceFolderEnvironment env(BuildPaths::gameDir());
    scenetest::CoreLogThroughEnvironment coreLog;
    ASSERT_TRUE(env.resources().parseResourceFile("properties/resources.xml", nullptr));
    MaterialFactory::init("properties/materials.xml");
    SceneFactory::init();
    {
        LogCapture log;
        SceneFactory::SceneHandle scene = SceneFactory::instance()->getScene("pool", "res/scenes");
        ZezuZod::World* world = scene->getSimulation();
        // Each of these ids names two things that must both exist: a body in the physics world and
        // the scene object that draws it. The pointers are asserted before use, so a missing one
        // ends the test with its id instead of a crash.
        for (const char* id : {"bank", "basin", "poolLeft", "poolRight", "crate", "plank", "pin", "wheel"}) {
            ZezuZod::Body* body = world->getBodyById(id);
            ASSERT_NE(body, nullptr) << id;
            EXPECT_NE(body->getMaterial(), nullptr) << id;
            Dez::SceneObject* object = scene->getObjectById(id);
            ASSERT_NE(object, nullptr) << id;
            auto* image = dynamic_cast<ImageDrawable*>(object->getDrawable());
            ASSERT_NE(image, nullptr) << id;
            ASSERT_NE(image->getImage(), nullptr) << id;
            EXPECT_GT(image->getImage()->getWidth(), 0) << id;
        }
        EXPECT_EQ(world->getJoints().size(), 3u);
        EXPECT_NE(scene->getObjectById("water"), nullptr);
        // Released inside the block, so a line logged while unloading is caught too.
        SceneFactory::instance()->releaseScene(std::move(scene));
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    SceneFactory::destroy();
    MaterialFactory::destroy();
    Rez::destroy();
}

}  // namespace
