// The undo flash: it slows time to 0.016 on its first tick, undoes with its
// bug there and then, plays its sound once and lets time climb back to exactly
// 1.0 on its 63rd tick; its grey fades out as the factor passes 0.5.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/scene/Camera.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/level/UndoEffect.h"
#include "support/GameFlowFixture.h"

namespace {

// Ticks, cancels and draws an UndoEffect by hand against a flow model that holds one kept undo
// point. An undo shows in two ways: the model's current level is no longer the saved `level`
// pointer, and the count of undo points has dropped. The tests differ in the bug they pass and in
// when they cancel. Time factor, sounds and drawing calls are read back from the test environment.
class UndoEffectTest : public GameFlowFixture {
protected:
    void SetUp() override {
        // Both resources are loaded before the level starts; the sound's path, `undo`, is what
        // later appears in the recorded play calls.
        env.write("undo.xml",
                  "<list><resources id='undo'><image id='IMAGE_GLOBAL_UNDO_BG' path='undo_bg'/>"
                  "<sound id='SOUND_GLOBAL_UNDO' path='undo'/></resources></list>");
        resources->parseResourceFile("undo.xml", nullptr);
        resources->loadResourceGroup("undo");
        level = playLevel("Undoable");
        model->captureUndoPoint(0);
        model->keepUndoPoint(0, nullptr);
        ASSERT_EQ(model->getUndoPointCount(), 1);
    }
    long undoSounds() {
        const auto& calls = env.sounds().calls;
        return std::count(calls.begin(), calls.end(), std::string("play undo 1.00"));
    }

    // The effect only hands its bug on to the flow model's undo.
    alignas(8) char bugStandIn[8] = {};
    // Its address alone counts: a pointer that is not null makes the effect undo, while null gives
    // the plain flash. No TimeBug lives in these bytes, so nothing may be read through it.
    TimeBug* bug = reinterpret_cast<TimeBug*>(bugStandIn);
    LevelModel* level = nullptr;
};

TEST_F(UndoEffectTest, TheFirstTickSlowsTimeAndUndoesAndTheSixtyThirdEndsAtExactlyOne) {
    auto effect = std::make_unique<UndoEffect>(*rez->getLevelHost(), bug);
    ASSERT_NE(model->getCamera(), nullptr);
    EXPECT_EQ(effect->getDepth(), model->getCamera()->getDepth() - 10.0f);
    EXPECT_TRUE(effect->isPending());
    EXPECT_EQ(model->getLevelModel(), level);

    EXPECT_FALSE(effect->tick());
    EXPECT_FALSE(effect->isPending());
    EXPECT_EQ(rez->getTimeFactor(), 0.016f);
    EXPECT_NE(model->getLevelModel(), level);  // the undo point took its place
    EXPECT_EQ(model->getUndoPointCount(), 0);
    EXPECT_TRUE(model->isUndoEffectInProgress());
    EXPECT_EQ(undoSounds(), 1);

    int ticks = 1;
    float previous = rez->getTimeFactor();
    // After n ticks the factor is n times 0.016, so the 62nd leaves 0.992 and the 63rd would pass
    // 1.0 and is held there. That last, shorter step of 0.008 returns true and so skips the step
    // check in the body.
    while (!effect->tick()) {
        ++ticks;
        EXPECT_NEAR(rez->getTimeFactor() - previous, 0.016f, 1e-5f);
        previous = rez->getTimeFactor();
        ASSERT_LT(ticks, 100);
    }
    ++ticks;
    EXPECT_EQ(ticks, 63);
    EXPECT_EQ(rez->getTimeFactor(), 1.0f);
    EXPECT_FALSE(model->isUndoEffectInProgress());
    EXPECT_EQ(undoSounds(), 1);
}

TEST_F(UndoEffectTest, APlainFlashUndoesNothing) {
    UndoEffect effect(*rez->getLevelHost(), nullptr);
    effect.tick();
    EXPECT_EQ(model->getLevelModel(), level);
    EXPECT_EQ(model->getUndoPointCount(), 1);
    EXPECT_EQ(undoSounds(), 1);
    effect.cancel();
    EXPECT_EQ(model->getUndoPointCount(), 1);
}

TEST_F(UndoEffectTest, CancellingAPendingEffectUndoesAtOnceAndOnlyOnce) {
    UndoEffect effect(*rez->getLevelHost(), bug);
    effect.cancel();
    EXPECT_TRUE(effect.isPending());
    EXPECT_EQ(model->getUndoPointCount(), 0);
    EXPECT_NE(model->getLevelModel(), level);
    LevelModel* restored = model->getLevelModel();
    // A fresh undo point is put back because, with none left, a second undo would have nothing to
    // use up and would not show.
    model->captureUndoPoint(0);
    model->keepUndoPoint(0, nullptr);
    effect.cancel();
    effect.tick();  // the bug is spent: no second undo
    EXPECT_EQ(model->getUndoPointCount(), 1);
    EXPECT_EQ(model->getLevelModel(), restored);
    // Once running, cancelling does nothing.
    UndoEffect running(*rez->getLevelHost(), bug);
    running.tick();
    EXPECT_EQ(model->getUndoPointCount(), 0);
    model->captureUndoPoint(0);
    model->keepUndoPoint(0, nullptr);
    running.cancel();
    EXPECT_EQ(model->getUndoPointCount(), 1);
}

TEST_F(UndoEffectTest, TheGreyIsBrightestAtTheSlowestFactorAndBlackFromOneHalf) {
    const struct {
        float factor;
        int grey;
    } table[] = {{0.0f, 255}, {0.016f, 246}, {0.25f, 127}, {0.49f, 5}, {0.5f, 0}, {0.8f, 0}, {1.0f, 0}};
    // The rows fit 255 * (1 - 2 * factor), cut to a whole number and held at 0: 0.016 gives
    // 246.84, so 246, and 0.25 gives 127.5, so 127.
    for (const auto& row : table) EXPECT_EQ(UndoEffect::greyLevel(row.factor), row.grey) << row.factor;
}

TEST_F(UndoEffectTest, TheFlashIsDrawnAdditiveOverTheWholeSurface) {
    UndoEffect effect(*rez->getLevelHost(), nullptr);
    // The effect has not been ticked, so the factor is set by hand; 0.25 gives grey 127, the 0x7F
    // in the colour expected below.
    rez->setTimeFactor(0.25f);
    RecordingGraphics& g = env.recording();
    g.clear();
    effect.draw(&g, nullptr);
    const int w = g.getWidth(), h = g.getHeight();
    auto find = [&g](const std::string& name) {
        for (const auto& call : g.calls) {
            if (call.name == name) return call.args;
        }
        return std::vector<double>{};
    };
    EXPECT_EQ(find("setColor"), std::vector<double>{double(0xFF7F7F7Fu)});
    EXPECT_EQ(find("scale"), (std::vector<double>{2.0 * w, 2.0 * h}));  // of a 1 by 1 image
    EXPECT_EQ(find("translate"), (std::vector<double>{double(w / 2), double(h / 2)}));
    ASSERT_EQ(g.draws().size(), 1u);
    EXPECT_EQ(g.calls.back().name, "popDebug");

    // Without an image, or with an empty one, nothing is drawn.
    struct EmptyImage : FakeImage {
        using FakeImage::FakeImage;
        int getWidth() const override { return 0; }
    } empty(&loader, "empty");
    for (Dez::Image* image : {static_cast<Dez::Image*>(nullptr), static_cast<Dez::Image*>(&empty)}) {
        UndoEffect::gImage = image;
        g.clear();
        effect.draw(&g, nullptr);
        EXPECT_TRUE(g.draws().empty());
    }
    // `gImage` is static and `empty` ends with this test, so the pointer must not be left on it.
    UndoEffect::gImage = nullptr;
}

}  // namespace
