/*
 * Checks which parts of a frame the top-level renderer draws in each flow state, and how fast the
 * loading screen runs during startup. The first test draws with the fixture's own renderer and
 * reads the debug groups it opened; the second steps the game and looks at the loading screen held
 * by the game's renderer.
 */
#include "game/render/RezRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/scene/Drawable.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Scene.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/render/LoadingScreenRenderer.h"
#include "support/GameFlowFixture.h"

namespace {

// Marks where it is drawn with a debug group of its own.
class RezMarkDrawable : public Dez::Drawable {
public:
    void draw(Dez::Graphics* g, Dez::Camera*, Dez::SceneObject*, bool) override {
        g->pushDebug("overlay mark");
        g->popDebug();
    }
    std::unique_ptr<Dez::Drawable> clone() override { return std::make_unique<RezMarkDrawable>(); }
};

bool rezRendererHas(const std::vector<std::string>& groups, const std::string& name) {
    return std::find(groups.begin(), groups.end(), name) != groups.end();
}

class RezRendererTest : public GameFlowFixture {
protected:
    // The debug groups the frame opened, in order.
    std::vector<std::string> groups() {
        // Cleared first, so the names come from this frame alone.
        env.recording().clear();
        renderer.draw(&env.recording());
        std::vector<std::string> names;
        for (const auto& call : env.recording().calls) {
            if (call.name == "pushDebug") names.push_back(call.text);
        }
        return names;
    }

    RezRenderer renderer;
};

TEST_F(RezRendererTest, TheLoadingScreenShowsOnlyAtStartupAndTheOverlaySceneAlways) {
    auto ownedMark = std::make_unique<Dez::SceneObject>("mark", 0.0f);
    // The scene takes ownership below; this pointer is kept to set the drawable before that.
    Dez::SceneObject* mark = ownedMark.get();
    mark->setDrawable(std::make_unique<RezMarkDrawable>());
    model->getOverlayScene()->addObject(std::move(ownedMark));
    const auto startup = groups();
    EXPECT_EQ(startup.front(), "RezRenderer");
    EXPECT_TRUE(rezRendererHas(startup, "LoadingScreenRenderer"));
    EXPECT_TRUE(rezRendererHas(startup, "overlay mark"));

    renderer.setLevelRenderingEnabled(false);
    auto hidden = groups();
    EXPECT_FALSE(rezRendererHas(hidden, "LoadingScreenRenderer"));
    EXPECT_TRUE(rezRendererHas(hidden, "overlay mark"));
    // Switched on again, so that the loading screen's absence in the transition is due to the
    // state and not to this switch.
    renderer.setLevelRenderingEnabled(true);

    model->queueState(Model::STATE_TRANSITION);
    updates(1);
    auto transition = groups();
    EXPECT_FALSE(rezRendererHas(transition, "LoadingScreenRenderer"));
    EXPECT_TRUE(rezRendererHas(transition, "overlay mark"));
}

TEST_F(RezRendererTest, TheGameTakesTwoLoadingStepsPerUpdateWhileStartingUp) {
    // This is the game's renderer, whose loading screen rez->update() advances, not the fixture's.
    LoadingScreenRenderer* loading = rez->getRenderer()->getLoadingScreenRenderer();
    rez->update();  // the first step brings the phrase, the second fades it once
    ASSERT_EQ(loading->getLabelCount(), 1);
    // One update makes two steps: the phrase arrives at alpha 1, then loses 0.007 and stands at
    // 0.993.
    EXPECT_FLOAT_EQ(loading->getAlpha(0), 1.0f - 0.007f);

    model->queueState(Model::STATE_WORLD);
    updates(3);
    // Three updates after leaving startup the alpha is unchanged, so the loading screen is no
    // longer stepped.
    EXPECT_FLOAT_EQ(loading->getAlpha(0), 1.0f - 0.007f);
}

}  // namespace
