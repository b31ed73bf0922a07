// One frame of the game drawn with real OpenGL, timed from the first clear
// (beginScene) to the return of the swap (endScene), in a 1280 x 720 window
// with the default 1600 x 900 off-screen buffer (or none with --no-buffer).
// Run it under xvfb-run, where Mesa's llvmpipe draws: FrameBench beside it
// counts the renderer's calls on a fake and sees none of OpenGL's cost.
// With --png DIR each scene's picture (the drawing surface before the swap)
// goes to DIR/<scene>.png, so that two builds can be compared pixel for
// pixel: the scenes are built update by update on a stopped clock, so every
// run draws the same picture.
//
// Scenes, all in one run on the game data this build makes:
//   Frame/Foundry          Foundry after its first 200 updates
//   Frame/Switchback, Frame/cotm   likewise
//   Frame/Workyard         the work yard as the level file has it
//   Frame/Lattice1000      the work yard with a settled lattice of 1000 balls
//                          and a few walkers, seen by the level's own camera
//   .../empty              the same frame with the level's own drawing switched
//                          off (as a movie player does): the clear, the overlay
//                          layer, the off-screen buffer's copy and the swap,
//                          what a level with nothing in it costs at this size
// Counters: "draw ms" (the clear and the game's draw calls), "present ms"
// (the copy into the window and the swap, with every wait for the drawing to
// finish), "work ms" (processor time of the whole process, llvmpipe's
// rasterising threads included: on a busy machine the steadier measure of
// what a frame costs), "GL calls" and "strips" (draw calls reaching OpenGL
// per frame and the images, rectangles and tri-strips they carry).
// "raster ms" and "copy ms" split the present on a few further frames: a
// glFinish after the game's draw waits until the off-screen buffer holds the
// picture (llvmpipe rasterises only when the buffer is let go), then the copy
// into the window and the swap. Those frames are not in the timing.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <ode/ode.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/SDL2Graphics.h"
#include "common/SurfacePng.h"
#include "engine/resources/ResourceManager.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "levelsim/LevelSandbox.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

#if __has_include("engine/graphics/DrawBatch.h")
#define KEZMIRE_GL_BATCHES 1
#endif

namespace {

bool gUseBuffer = true;
std::string gShotFolder;
const int kWindowWidth = 1280;
const int kWindowHeight = 720;
const int kBufferWidth = 1600;
const int kBufferHeight = 900;

// The test environment on the game data, drawing through a real renderer.
class WindowEnvironment : public ResourceFolderEnvironment {
public:
    WindowEnvironment() : ResourceFolderEnvironment(BuildPaths::gameDir()) {}
    Dez::Graphics* getGraphics() override {
        return renderer ? static_cast<Dez::Graphics*>(renderer.get()) : ResourceFolderEnvironment::getGraphics();
    }
    std::unique_ptr<Dez::SDL2Graphics> renderer;
};

// Draw calls that reach OpenGL, counted by wrapping the renderer's entry points.
struct GLCount {
    long calls = 0;
    long strips = 0;
};
GLCount gCount;
decltype(Dez::GLFunctions::DrawArrays) gDrawArrays = nullptr;
#ifdef KEZMIRE_GL_BATCHES
decltype(Dez::GLFunctions::MultiDrawArrays) gMultiDrawArrays = nullptr;
#endif

void countDrawCalls() {
    Dez::GLFunctions& gl = Dez::GLFunctions::table();
    gDrawArrays = gl.DrawArrays;
    gl.DrawArrays = [](GLenum mode, GLint first, GLsizei count) {
        ++gCount.calls;
        ++gCount.strips;
        gDrawArrays(mode, first, count);
    };
#ifdef KEZMIRE_GL_BATCHES
    gMultiDrawArrays = gl.MultiDrawArrays;
    gl.MultiDrawArrays = [](GLenum mode, const GLint* first, const GLsizei* count, GLsizei n) {
        ++gCount.calls;
        gCount.strips += n;
        gMultiDrawArrays(mode, first, count, n);
    };
#endif
}

// The window, the renderer and the loaded resources live for the whole run:
// textures belong to the one OpenGL context.
struct Stage {
    WindowEnvironment env;
    Dez::SDL2SoundPlayer mixer{16, 1024};
    Dez::SDL2Graphics* g = nullptr;
    std::unique_ptr<LevelSandbox> sandbox;
    std::string scene;
    bool ok = false;

    Stage() {
        env.store().putString("vsync", "false", false);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        env.renderer = std::make_unique<Dez::SDL2Graphics>(
            "Kezmire frame bench", kWindowWidth, kWindowHeight,
            gUseBuffer ? Dez::SDL2Environment::FBO_FIXED : Dez::SDL2Environment::FBO_NONE,
            gUseBuffer ? kBufferWidth : -1, gUseBuffer ? kBufferHeight : -1, Dez::SDL2Environment::UISCALE_AUTO, 1.0f,
            true);
        g = env.renderer.get();
        countDrawCalls();
        env.resources().parseResourceFile("properties/resources.xml", nullptr);
        for (const char* group : {"bootstrap", "init", "common"}) env.resources().loadResourceGroup(group);
        ok = true;
    }

    ~Stage() {
        leave();
        env.renderer.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void leave() {
        if (scene.empty()) return;
        sandbox.reset();
        Rez::destroy();
        scene.clear();
    }

    // Enters the level of the scene unless it is the one already shown.
    bool enter(const std::string& name, const LevelSandbox::Options& options, int settleUpdates) {
        if (scene == name) return sandbox != nullptr;
        leave();
        scene = name;
        Rez* rez = Rez::instance();
        rez->init();
        sandbox = std::make_unique<LevelSandbox>(options);
        if (!sandbox->start()) {
            sandbox.reset();
            return false;
        }
        rez->model->clearQueue();  // no opening flight: the level's own resting camera
        sandbox->buildLattice();
        sandbox->dropBalls();
        for (int i = 0; i < settleUpdates; ++i) rez->update();
        return true;
    }
};

std::unique_ptr<Stage> gStage;

void drawFrame(Dez::SDL2Graphics* g, double& drawMs, double& presentMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    g->beginScene();
    Rez::instance()->draw(g);
    const auto drawn = Clock::now();
    g->endScene();
    const auto presented = Clock::now();
    drawMs += std::chrono::duration<double, std::milli>(drawn - start).count();
    presentMs += std::chrono::duration<double, std::milli>(presented - drawn).count();
}

// Frames after the timed ones, with the wait for the rasterising of the
// off-screen buffer made on its own.
void splitPresent(benchmark::State& state, Dez::SDL2Graphics* g) {
    using Clock = std::chrono::steady_clock;
    using Finish = void (*)();
    auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
    if (!finish) return;
    const int frames = 5;
    double rasterMs = 0.0;
    double copyMs = 0.0;
    for (int i = 0; i < frames; ++i) {
        g->beginScene();
        Rez::instance()->draw(g);
        g->flush();  // the batch still held belongs to the picture
        const auto drawn = Clock::now();
        finish();
        const auto rasterised = Clock::now();
        g->endScene();
        const auto presented = Clock::now();
        rasterMs += std::chrono::duration<double, std::milli>(rasterised - drawn).count();
        copyMs += std::chrono::duration<double, std::milli>(presented - rasterised).count();
    }
    state.counters["raster ms"] = rasterMs / frames;
    state.counters["copy ms"] = copyMs / frames;
}

// The frame once more, photographed before the swap.
void writeShot(Dez::SDL2Graphics* g, const std::string& name) {
    g->beginScene();
    Rez::instance()->draw(g);
    const std::string file = gShotFolder + "/" + name + ".png";
    if (!writeSurfacePng(g, file)) std::fprintf(stderr, "cannot write %s\n", file.c_str());
    g->endScene();
}

double processMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void runFrames(benchmark::State& state, const std::string& name, const LevelSandbox::Options& options, int settle,
               bool levelDrawn) {
    if (!gStage) gStage = std::make_unique<Stage>();
    if (!gStage->ok) {
        state.SkipWithError("no window: run under xvfb-run");
        return;
    }
    if (!gStage->enter(name, options, settle)) {
        state.SkipWithError("the level did not load");
        return;
    }
    Rez::instance()->setLevelRenderingEnabled(levelDrawn);
    Dez::SDL2Graphics* g = gStage->g;
    double drawMs = 0.0;
    double presentMs = 0.0;
    // Textures are made at the first draw of their image: not part of a frame's cost.
    for (int i = 0; i < 3; ++i) drawFrame(g, drawMs, presentMs);
    if (!gShotFolder.empty()) writeShot(g, name + (levelDrawn ? "" : "-empty"));
    drawMs = presentMs = 0.0;
    gCount = GLCount();
    const double workBefore = processMs();
    for (auto _ : state) drawFrame(g, drawMs, presentMs);
    const double frames = double(state.iterations());
    state.counters["work ms"] = (processMs() - workBefore) / frames;
    state.counters["draw ms"] = drawMs / frames;
    state.counters["present ms"] = presentMs / frames;
    state.counters["GL calls"] = double(gCount.calls) / frames;
    state.counters["strips"] = double(gCount.strips) / frames;
    if (LevelModel* level = gStage->sandbox->getLevel()) state.counters["balls"] = level->getMubBallCount();
    splitPresent(state, g);
    Rez::instance()->setLevelRenderingEnabled(true);
}

LevelSandbox::Options level(const char* name) {
    LevelSandbox::Options options;
    options.level = name;
    options.quiet = true;
    return options;
}

LevelSandbox::Options lattice() {
    LevelSandbox::Options options;
    options.lattice = 1000;
    options.drop = 5;
    options.quiet = true;
    return options;
}

const int kLevelSettle = 200;
const int kLatticeSettle = 400;

void registerScenes() {
    auto add = [](const std::string& scene, LevelSandbox::Options options, int settle, bool levelDrawn) {
        const std::string name = "Frame/" + scene + (levelDrawn ? "" : "/empty");
        benchmark::RegisterBenchmark(name.c_str(),
                                     [=](benchmark::State& state) {
                                         runFrames(state, scene, options, settle, levelDrawn);
                                     })
            ->Unit(benchmark::kMillisecond);
    };
    add("Foundry", level("Foundry"), kLevelSettle, false);
    add("Foundry", level("Foundry"), kLevelSettle, true);
    add("Switchback", level("Switchback"), kLevelSettle, true);
    add("cotm", level("cotm"), kLevelSettle, true);
    add("Workyard", level("Workyard"), kLevelSettle, true);
    add("Lattice1000", lattice(), kLatticeSettle, false);
    add("Lattice1000", lattice(), kLatticeSettle, true);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-buffer") == 0) gUseBuffer = false;
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) gShotFolder = argv[i + 1];
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    registerScenes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gStage.reset();
    dCloseODE();
    return 0;
}
