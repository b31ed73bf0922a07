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
#include "scene/SceneTestSupport.h"
#include "support/LogCapture.h"
#include "support/ResourceFolderEnvironment.h"

namespace {

TEST(SceneContentTest, TheWelcomeSceneLoadsWholeWithEveryImageAndNoLogLine) {
    ResourceFolderEnvironment env(KEZMIRE_GAME_DIR);
    scenetest::logThroughEnvironment();
    ASSERT_TRUE(env.resources().parseResourceFile("properties/resources.xml", nullptr));
    // The sounds of the group need an audio device; its fonts and images load.
    env.resources().loadResourceGroup("common");
    AnimationFactory::init();
    SceneFactory::init();
    {
        LogCapture log;
        Dez::Scene* scene = SceneFactory::instance()->getScene("welcome", "res/scenes");
        std::vector<std::string> ids;
        for (Dez::SceneObject* obj : scene->getObjects()) ids.push_back(obj->id);
        EXPECT_EQ(ids, (std::vector<std::string>{"sky", "ground", "cloud", "title", "hint", "play", "islands",
                                                 "island_1", "island_2", "island_3"}));
        for (const char* id : {"sky", "ground", "cloud"}) {
            auto* layer = dynamic_cast<ImageDrawable*>(scene->getObjectById(id)->getDrawable());
            ASSERT_NE(layer, nullptr) << id;
            ASSERT_NE(layer->getImage(), nullptr) << id;
            EXPECT_GT(layer->getImage()->getWidth(), 0) << id;
        }
        auto* cloud = dynamic_cast<ImageDrawable*>(scene->getObjectById("cloud")->getDrawable());
        EXPECT_NE(cloud->getAnimation(), nullptr);
        SceneFactory::instance()->releaseScene(scene);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    Dez::Image* flare = Dez::Environment::getImage("IMAGE_GLOBAL_FLARE");
    ASSERT_NE(flare, nullptr);
    EXPECT_GT(flare->getWidth(), 0);
    SceneFactory::destroy();
    AnimationFactory::destroy();
    RozAva::setLogSink(nullptr);
}

}  // namespace
