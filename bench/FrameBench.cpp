// One frame of the level renderer over the work yard with a structure of
// 1000 Builder balls and their strands, shadows, eyes and markers, drawn on
// a graphics that only counts its calls: the renderer's own cost per frame,
// without OpenGL. The aim is a fifth of the 20 ms update step, 4 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TransformStack.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/render/RezRenderer.h"
#include "levelsim/LevelSandbox.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

namespace {

// Used both for the sandbox's options and for the loop that settles the structure before timing.
constexpr int kSettleUpdates = 200;

// Keeps the transform stack as a real graphics does and counts what is drawn.
class CountingGraphics : public Dez::Graphics {
public:
    using Graphics::drawImage;
    // An image counts as one whatever its size. The using-declaration above keeps the base class's
    // other drawImage overloads callable, which these two overrides would otherwise hide.
    void drawImage(Dez::Image*) override { ++images; }
    void drawImage(Dez::Image*, int, int, int, int) override { ++images; }
    // Lines, rectangles and strips are tallied apart from the images, so that images/frame holds
    // image draws only.
    void drawLine(int, int, int, int) override { ++others; }
    void fillRect(int, int, int, int) override { ++others; }
    void drawTriStrip(Dez::TriStrip*) override { ++others; }
    // Transforms are really carried out, so their arithmetic is part of the measured frame and
    // getTransformStackSize gives the true depth.
    void scale(float sx, float sy) override { transforms.scale(sx, sy); }
    void rotateDeg(float degrees) override { transforms.rotateDeg(degrees); }
    void rotateRad(float radians) override { transforms.rotateRad(radians); }
    void translate(float x, float y) override { transforms.translate(x, y); }
    void preScale(float sx, float sy) override { transforms.preScale(sx, sy); }
    void preRotateDeg(float degrees) override { transforms.preRotateDeg(degrees); }
    void preRotateRad(float radians) override { transforms.preRotateRad(radians); }
    void preTranslate(float x, float y) override { transforms.preTranslate(x, y); }
    void pushTransform() override { transforms.push(); }
    void popTransform() override { transforms.pop(); }
    int getTransformStackSize() override { return transforms.size(); }
    // From here on state changes are dropped and the getters return constants: isZTestEnabled
    // answers false even after setZTestEnabled(true).
    void setColor(unsigned int) override {}
    void setAlpha(float) override {}
    void setColorizationEnabled(bool) override {}
    void setZTestEnabled(bool) override {}
    bool isZTestEnabled() override { return false; }
    void setZWriteEnabled(bool) override {}
    bool isZWriteEnabled() override { return false; }
    void setZFunction(CompareFunc) override {}
    void setZ(float) override {}
    float getZ() override { return 0.0f; }
    void setClearZ(float) override {}
    void setClearColor(unsigned int) override {}
    void setAlphaTestEnabled(bool) override {}
    bool isAlphaTestEnabled() override { return false; }
    void setAlphaReferenceValue(int) override {}
    void setAlphaFunction(CompareFunc) override {}
    void setDrawMode(DrawMode) override {}
    void setClipRect(int, int, int, int) override {}
    // A fixed surface of 1280 x 720, since there is no window to ask.
    int getWidth() override { return 1280; }
    int getHeight() override { return 720; }
    float getUIScaleFactor() override { return 1.0f; }

    // Running totals over the life of the object; the benchmark divides by the iterations at the
    // end.
    long images = 0;
    long others = 0;

private:
    Dez::TransformStack transforms;
};

// The library may call this several times while it looks for an iteration count, so each call sets
// up the game and tears it down again.
void BM_LevelFrame(benchmark::State& state) {
    ResourceFolderEnvironment env{BuildPaths::gameDir()};
    Dez::SDL2SoundPlayer mixer{16, 1024};
    // The resource file is parsed first, because the groups below are loaded by the names it
    // defines.
    env.resources().parseResourceFile("properties/resources.xml", nullptr);
    for (const char* group : {"bootstrap", "init", "common"}) env.resources().loadResourceGroup(group);
    Rez* rez = Rez::instance();
    rez->init();
    {
        LevelSandbox::Options options;
        options.lattice = int(state.range(0));
        options.drop = 5;
        options.updates = kSettleUpdates;
        options.every = kSettleUpdates + 1;  // no report
        options.quiet = true;
        // Lives in the inner block together with the renderer, so both are gone before
        // Rez::destroy() runs below.
        LevelSandbox sandbox(options);
        // A failed start skips the benchmark but still falls through to Rez::destroy().
        if (!sandbox.start()) {
            state.SkipWithError("the work yard level did not load");
        } else {
            // Lattice first, then the loose balls, then the updates that let both settle. None of
            // this is timed, as the state loop has not begun.
            sandbox.buildLattice();
            sandbox.dropBalls();
            for (int i = 0; i < kSettleUpdates; ++i) rez->update();
            LevelModel* level = sandbox.getLevel();
            Dez::Camera* camera = level->getScene()->getCamera();
            // The whole structure in view, so every ball, strand and shadow is drawn.
            camera->setZoomLimits(0.01f, 10.0f);
            // The limits are widened first so that 0.1 lies within them.
            camera->setZoom(0.1f);
            // Makes the first ball pointer 0's selection candidate, so the frame is drawn with a
            // ball selected. The check keeps index 0 valid when the level has no balls.
            if (level->getMubBallCount() > 0) level->setSelectionCandidate(0, level->getMubBall(0));
            // Created after the settling, so its counts start from zero with the first timed
            // frame.
            CountingGraphics g;
            RezRenderer renderer;
            // The level is not updated between frames: the loop measures drawing alone, on the
            // same state each time.
            for (auto _ : state) renderer.Render(&g, camera, level, false, false);
            state.counters["balls"] = level->getMubBallCount();
            state.counters["strands"] = level->getMubStrandCount();
            // The total is spread over the iterations: 30,000 images in 10 frames would give
            // 3,000.
            state.counters["images/frame"] = double(g.images) / double(state.iterations());
        }
    }
    Rez::destroy();
}

// The argument is the lattice size, read above as state.range(0).
BENCHMARK(BM_LevelFrame)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
