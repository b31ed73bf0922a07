#include "game/flow/MomGizmo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/DroplistGizmo.h"
#include "engine/scene/DroplistItem.h"
#include "engine/scene/Scene.h"
#include "game/effects/LensFlare.h"
#include "game/level/LevelModel.h"
#include "support/GameFlowFixture.h"

namespace {

const char* const kDialogue = R"(<strings>
  <string id="LOADING_TEXT" text="Loading"/>
  <string id="MOM_WHOAREYOU_0" text="Who are you?"/>
  <string id="MOM_WHOAREYOU_0T" text="MOM_WHOAREYOU_1"/>
  <string id="MOM_WHOAREYOU_0A" text="One.|Two.|Three."/>
  <string id="MOM_WHOAREYOU_1" text="Really?"/>
  <string id="MOM_WHOAREYOU_1T" text=""/>
  <string id="MOM_COOKIES_0" text="Cookies?"/>
  <string id="MOM_COOKIES_0T" text=""/>
  <string id="MOM_DESTROY_0" text="Destroy?"/>
  <string id="MOM_DESTROY_0T" text=""/>
</strings>)";

// The game on the headless environment, playing an empty level whose string
// tables hold a small dialogue.
class MomGizmoTest : public GameFlowFixture {
protected:
    MomGizmoTest() {
        env.write("properties/text.xml", kDialogue);
        // The first manager stays alive: the game may hold what it handed out.
        previousResources = std::move(resources);
        resources = std::make_unique<Dez::ResourceManager>(&loader, nullptr, "", "");
        resources->parseResourceFile("sounds.xml", nullptr);
        resources->loadResourceGroup("common");
        env.setResourceManager(resources.get());
        level = playLevel("MOM");
        scene = level->getScene();
    }
    ~MomGizmoTest() override {
        if (gizmo && gizmo->getScene()) gizmo->getScene()->removeObject(gizmo.get());
        gizmo.reset();
    }

    void show() {
        gizmo = std::make_unique<MomGizmo>("theMOM");
        shownAt = env.getTime();
        scene->addObject(gizmo.get());
    }
    void at(float secondsAfterShowing) {
        env.setTime(shownAt + secondsAfterShowing);
        gizmo->tick();
        gizmo->draw(&env.recording(), model->getCamera());
    }
    int flareCount() const {
        const auto& objects = scene->getObjects();
        return int(std::count_if(objects.begin(), objects.end(),
                                 [](Dez::SceneObject* o) { return dynamic_cast<LensFlare*>(o) != nullptr; }));
    }
    std::vector<std::string> offered() const {
        std::vector<std::string> ids;
        Dez::DroplistGizmo* list = gizmo->getQuestionList();
        for (int i = 0; i < list->getItemCount(); ++i) ids.push_back(list->getItem(i)->getId());
        return ids;
    }
    bool soundCall(const std::string& what, const std::string& path) {
        for (const std::string& line : env.sounds().calls)
            if (line.rfind(what + " ", 0) == 0 && line.find(path) != std::string::npos) return true;
        return false;
    }
    int count(const std::string& message) const {
        return int(std::count(messages.names.begin(), messages.names.end(), message));
    }

    std::unique_ptr<Dez::ResourceManager> previousResources;
    LevelModel* level = nullptr;
    Dez::Scene* scene = nullptr;
    std::unique_ptr<MomGizmo> gizmo;
    float shownAt = 0.0f;
};

using Ids = std::vector<std::string>;

TEST_F(MomGizmoTest, TheSplashFadesThenTheWindowOffersTheQuestionsWithTwoFlares) {
    ASSERT_NE(nullptr, scene);
    show();
    EXPECT_TRUE(soundCall("fadein", "mom_music"));
    EXPECT_TRUE(scene->containsObject(gizmo->getFadeObject()));

    at(1.4f);
    EXPECT_EQ(MomGizmo::STATE_SPLASH, gizmo->getMomState());
    EXPECT_TRUE(gizmo->getFadeObject()->isVisible());
    at(2.7f);
    EXPECT_EQ(MomGizmo::STATE_SPLASH, gizmo->getMomState());
    EXPECT_FALSE(scene->containsObject(gizmo->getQuestionList()));
    EXPECT_EQ(0, flareCount());

    at(2.9f);
    EXPECT_EQ(MomGizmo::STATE_CHOOSING, gizmo->getMomState());
    EXPECT_EQ(2, flareCount());
    for (Dez::SceneObject* part : {static_cast<Dez::SceneObject*>(gizmo->getQuestionList()),
                                   static_cast<Dez::SceneObject*>(gizmo->getAskButton()),
                                   static_cast<Dez::SceneObject*>(gizmo->getCloseButton())})
        EXPECT_TRUE(scene->containsObject(part)) << part->getId();
    EXPECT_EQ((Ids{"MOM_WHOAREYOU_0", "MOM_COOKIES_0", "MOM_DESTROY_0"}), offered());
    EXPECT_EQ("hidemom", gizmo->getCloseButton()->fireMessage);

    at(2.8f + 1.5f + 0.1f);
    EXPECT_FALSE(gizmo->getFadeObject()->isVisible());

    scene->removeObject(gizmo.get());
    EXPECT_TRUE(soundCall("fadeout", "mom_music"));
    for (Dez::SceneObject* part : {static_cast<Dez::SceneObject*>(gizmo->getQuestionList()),
                                   static_cast<Dez::SceneObject*>(gizmo->getCloseButton()), gizmo->getFadeObject()})
        EXPECT_FALSE(scene->containsObject(part)) << part->getId();
}

TEST_F(MomGizmoTest, WithoutASelectionNothingIsAskedOrQueued) {
    show();
    at(3.0f);
    gizmo->ask();
    EXPECT_EQ(MomGizmo::STATE_CHOOSING, gizmo->getMomState());
    gizmo->queueTextAnims();
    updates(5);
    EXPECT_EQ(0, count("mom_next_question"));
    EXPECT_EQ(0, count("MOM_WHOAREYOU_0"));
}

}  // namespace
