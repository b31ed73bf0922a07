// The sandbox in a real window: one update, then one frame of the game's
// renderer, so screenshots show exactly the state after a given update.
#include "levelsim/LevelWindow.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "common/SurfacePng.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Game.h"
#include "engine/platform/Mouse.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ButtonGizmo.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/render/RezRenderer.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelModel.h"
#include "levelsim/SandboxEnvironment.h"

namespace {

// Resolves a path against the working directory at the time of the call, so a later change of
// directory does not move the output. In /tmp, "a.png" becomes "/tmp/a.png". If the directory
// cannot be read, the path stays relative.
std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

// A pointer that picks up a free ball and carries it to beside the top of
// the structure, in straight steps, and lets go there.
class Drag {
public:
    // A negative from turns the drag off.
    Drag(int from, int to) : from(from), to(to) {}

    // Expects a call after every update, since the ball and target are chosen only when update
    // equals from. With from 10 and to 20, update 10 picks the ball up, update 15 has the pointer
    // halfway, and update 20 reaches the target and lets go.
    void step(LevelModel* level, int update) {
        if (from < 0 || update < from || update > to) return;
        Dez::Mouse* mouse = Dez::Environment::instance()->getMouse(0);
        Dez::Camera* camera = level->getScene()->getCamera();
        if (!mouse || !camera) return;
        if (update == from) {
            ball = pickFreeBall(level);
            // Fixed once at the start, so the target does not follow the structure if it sways
            // during the drag.
            target = besideTop(level);
            if (!ball) {
                std::fprintf(stderr, "levelsim: no free ball to drag\n");
                // Switches off the later steps, so the message appears once.
                from = -1;
                return;
            }
            start = ball->getPosition();
            // The mouse is put on the ball first, then the ball is made the pointer's candidate,
            // because the drag attempt below works on the candidate.
            mouse->setPosition(camera->worldToScreen(start, 0.0f));
            level->updateSelectionCandidate(0, ball);
            level->tryDraggingSelectionCandidate(0);
            return;
        }
        const float share = float(update - from) / float(std::max(1, to - from));
        const RozAva::Vector2 at(start.x + (target.x - start.x) * share, start.y + (target.y - start.y) * share);
        mouse->setPosition(camera->worldToScreen(at, 0.0f));
        // The pick-up may have failed or the ball may have been let go since, so the release
        // depends on the level still holding one for this pointer.
        if (update == to && level->getDragBall(0)) level->releaseDragBall(0, at, true);
    }

private:
    static MubBall* pickFreeBall(LevelModel* level) {
        MubBall* best = nullptr;
        for (int i = 0; i < level->getMubBallCount(); ++i) {
            MubBall* ball = level->getMubBall(i);
            if (ball->isAttached() || !ball->isDraggable() || ball->getState() == MubBall::dead) continue;
            if (!best || ball->getPosition().x > best->getPosition().x) best = ball;
        }
        return best;
    }
    // The highest y counts as the top. A top ball at (200, 300) gives the target (260, 340); with
    // no attached ball it is (60, 140).
    static RozAva::Vector2 besideTop(LevelModel* level) {
        MubBall* top = nullptr;
        for (int i = 0; i < level->getMubBallCount(); ++i) {
            MubBall* ball = level->getMubBall(i);
            if (ball->isAttached() && (!top || ball->getPosition().y > top->getPosition().y)) top = ball;
        }
        const RozAva::Vector2 p = top ? top->getPosition() : RozAva::Vector2(0.0f, 100.0f);
        return RozAva::Vector2(p.x + 60.0f, p.y + 40.0f);
    }

    int from, to;
    MubBall* ball = nullptr;
    RozAva::Vector2 start;
    RozAva::Vector2 target;
};

// Ties the simulation to drawing: each draw call runs one sandbox update and then renders it, so
// frame numbers and update numbers are the same. The sandbox exists only after a successful
// loadComplete, and draw does nothing without it.
class WindowGame : public Dez::Game {
public:
    WindowGame(const LevelSandbox::Options& s, const LevelWindowOptions& w)
        : sandboxOptions(s), options(w), drag(w.dragFrom, w.dragTo) {}

    void preInitLoad() override {
        Dez::ResourceManager* resources = Dez::Environment::instance()->getResourceManager();
        // The resource file has to be parsed first, as it is what describes the groups loaded
        // next.
        resources->parseResourceFile("properties/resources.xml", nullptr);
        for (const char* group : {"bootstrap", "init", "common"}) resources->loadResourceGroup(group);
    }
    void init() override { Rez::instance()->init(); }
    void load() override {}
    void loadComplete() override {
        sandbox = std::make_unique<LevelSandbox>(sandboxOptions);
        if (!sandbox->start()) {
            status = 1;
            // With the sandbox gone, a draw that still arrives before the loop stops returns at
            // once.
            sandbox.reset();
            Dez::Environment::instance()->stopMainLoop();
            return;
        }
        // Without the opening its camera script ends at once.
        if (!options.opening) Rez::instance()->model->clearQueue();
        sandbox->buildLattice();
        sandbox->dropBalls();
    }
    // Empty on purpose: draw runs the update, so the engine cannot run several updates between two
    // frames.
    void update() override {}
    void draw(Dez::Graphics* g) override {
        if (!sandbox) return;
        // Checked before the next update, so the last update has already had its frame and its
        // shots.
        if (sandbox->finished() || undoShotsTaken()) {
            finish();
            return;
        }
        // Held before the update as well, so the pointer's world position
        // the level reads agrees with the frame.
        holdCamera();
        sandbox->update();
        // Counted before the shots are compared, so the first frame is number 1.
        ++done;
        // Held again because the update may have moved the camera.
        holdCamera();
        // Runs after the update, so the pointer position set here is first simulated in the next
        // one.
        drag.step(sandbox->getLevel(), done);
        // The times cover the renderer's draw call only, not the simulation or the writing of PNG
        // files.
        const auto before = std::chrono::steady_clock::now();
        Rez::instance()->draw(g);
        const auto after = std::chrono::steady_clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(after - before).count());
        for (const auto& shot : options.shots) {
            if (shot.first == done) takeShot(g, shot.second);
        }
        // Negative until an undo has happened. If the undo came at update 120, a shot for "undo+5"
        // is taken when done is 125.
        const int undone = sandbox->getFirstUndoUpdate();
        for (const auto& shot : options.undoShots) {
            if (undone >= 0 && undone + shot.first == done) takeShot(g, shot.second);
        }
        // Lets a program reading the output through a pipe see each frame's lines as they happen.
        std::fflush(stdout);
    }
    void updateFraction(float) override {}
    void windowResized(int oldW, int oldH, int w, int h) override { Rez::instance()->windowResized(oldW, oldH, w, h); }
    void fullscreenToggled(bool) override {}
    void handleMouseAdded(int) override {}
    void handleMouseRemoved(int) override {}
    void focusLost() override {}
    void focusGained() override {}

    // Called before Rez and the environment are destroyed; the game object itself outlives both.
    void shutDown() { sandbox.reset(); }
    int status = 0;

private:
    // A run that photographs the undo has done its work once those shots are
    // taken; when the undo comes depends on the real clock.
    bool undoShotsTaken() const {
        const int undone = sandbox->getFirstUndoUpdate();
        if (options.undoShots.empty() || undone < 0) return false;
        for (const auto& shot : options.undoShots) {
            // With the undo at 120 and a shot at +5, the test still holds the run open when done
            // is 125, so one more update runs and the run ends at 126.
            if (undone + shot.first >= done) return false;
        }
        return true;
    }

    // Must follow the renderer's draw in the same frame, as it saves what is on the surface. A
    // failed write sets the exit status but the run goes on.
    void takeShot(Dez::Graphics* g, const std::string& file) {
        if (writeSurfacePng(g, file)) {
            std::printf("shot %d: %s\n", done, file.c_str());
            describe(sandbox->getLevel());
        } else {
            std::fprintf(stderr, "levelsim: cannot write \"%s\"\n", file.c_str());
            status = 1;
        }
    }

    // Asks the sandbox for the level each time, because an undo puts another level in place of the
    // old one.
    void holdCamera() {
        if (options.cameraGiven)
            sandbox->getLevel()->getScene()->getCamera()->setPosition(options.cameraX, options.cameraY);
    }

    // Where things landed on the surface in the frame just shot, for the
    // window test to read pixels at.
    void describe(LevelModel* level) {
        Dez::Camera* camera = level->getScene()->getCamera();
        for (int i = 0; i < level->getMubBallCount(); ++i) {
            MubBall* ball = level->getMubBall(i);
            const RozAva::Vector2 p = camera->worldToScreen(ball->getPosition(), 0.0f);
            // The radius is scaled by the zoom so that it is in surface pixels like the position.
            std::printf("  ball %d %.0f %.0f %d %s %.1f\n", i, p.x, p.y, int(ball->getState()),
                        ball->isAttached() ? "attached" : "free", ball->getRadius() * camera->getZoom());
        }
        for (int i = 0; i < level->getMubStrandCount(); ++i) {
            MubStrand* strand = level->getMubStrand(i);
            // A strand without both end balls has no midpoint to report.
            if (!strand->getBall0() || !strand->getBall1()) continue;
            const RozAva::Vector2 a = strand->getBall0()->getPosition(), b = strand->getBall1()->getPosition();
            const RozAva::Vector2 m = camera->worldToScreen((a + b) / 2, 0.0f);
            std::printf("  strand %d %.0f %.0f %s\n", i, m.x, m.y, strand->isActive() ? "active" : "preview");
        }
        // Button positions, like the clip values below, are printed without going through the
        // camera.
        for (Dez::ButtonGizmo* button : {level->retryButton, level->menuButton}) {
            if (button && button->isVisible())
                std::printf("  button %s %.0f %.0f\n", button->getId().c_str(), button->getPosition().x,
                            button->getPosition().y);
        }
        const RozAva::Rect clip = level->getClipRect();
        std::printf("  clip %.0f %.0f\n", clip.top, clip.bottom);
        if (LevelExit* exit = level->getExit()) {
            const RozAva::Vector2 p = camera->worldToScreen(exit->getPosition(), 0.0f);
            std::printf("  exit %.0f %.0f\n", p.x, p.y);
        }
        if (MubBall* candidate = level->getSelectionCandidate(0)) {
            const RozAva::Vector2 p = Rez::instance()->getRenderer()->getMarkerPos(candidate, 0);
            std::printf("  marker %.0f %.0f\n", p.x, p.y);
        }
    }

    // The guard keeps the frame times from being printed twice if draw is called again before the
    // loop has stopped.
    void finish() {
        if (finished) return;
        finished = true;
        if (options.frames && !frameMs.empty()) {
            std::vector<double> sorted = frameMs;
            std::sort(sorted.begin(), sorted.end());
            double sum = 0.0;
            for (double ms : sorted) sum += ms;
            // The median is the element at size / 2, so for four frames it is the third smallest.
            // The list is not empty here, which keeps the division and back() valid.
            std::printf("frames: %zu, mean %.2f ms, median %.2f ms, max %.2f ms\n", sorted.size(),
                        sum / double(sorted.size()), sorted[sorted.size() / 2], sorted.back());
        }
        // An earlier failure keeps its status; otherwise a NaN in a ball gives 3.
        status = status ? status : (sandbox->hasNaN() ? 3 : 0);
        std::fflush(stdout);
        Dez::Environment::instance()->stopMainLoop();
    }

    LevelSandbox::Options sandboxOptions;
    LevelWindowOptions options;
    Drag drag;
    std::unique_ptr<LevelSandbox> sandbox;
    std::vector<double> frameMs;
    int done = 0;
    bool finished = false;
};

// Requires to > from, so a drag lasts at least one update: "300:420" is accepted, "5:5" is not.
bool parseRange(const char* text, int& from, int& to) {
    return std::sscanf(text, "%d:%d", &from, &to) == 2 && from >= 0 && to > from;
}

}  // namespace

// False means either an option that is not handled here or a bad value. The caller's parse tests
// its own copy of the argument afterwards, so a bad --shot or --drag ends in the usage message.
// When a value is consumed, i is left on it.
bool parseLevelWindowOption(int argc, char** argv, int& i, LevelWindowOptions& options) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--window") {
        options.window = true;
    } else if (arg == "--frames") {
        options.frames = true;
    } else if (arg == "--opening") {
        options.opening = true;
    } else if (arg == "--shot" && hasValue) {
        const std::string value = argv[++i];
        const size_t colon = value.find(':');
        // The first colon splits the value, so the file name may contain more of them but may not
        // be empty.
        if (colon == std::string::npos || colon + 1 >= value.size()) return false;
        // "undo+N": N updates after the update that undid.
        const bool afterUndo = value.compare(0, 5, "undo+") == 0;
        // For "undo+5:a.png" the colon is at index 6, so one character from index 5 is taken: "5".
        const std::string when = value.substr(afterUndo ? 5 : 0, colon - (afterUndo ? 5 : 0));
        char* end = nullptr;
        const long update = std::strtol(when.c_str(), &end, 10);
        // The empty case needs its own test, since strtol would read it as 0 with nothing left
        // over. Plain shots start at 1, the first frame; after an undo, 0 is the frame of the undo
        // itself.
        if (when.empty() || *end != '\0' || update < (afterUndo ? 0 : 1) || update > 1000000) return false;
        auto& list = afterUndo ? options.undoShots : options.shots;
        list.emplace_back(int(update), absolute(value.substr(colon + 1)));
    } else if (arg == "--drag" && hasValue) {
        return parseRange(argv[++i], options.dragFrom, options.dragTo);
    } else {
        return false;
    }
    return true;
}

// Returns the exit status of the run. The order at the end matters: the sandbox goes first, then
// Rez, then the environment, and the status is read from the game before the last two.
int runLevelWindow(const LevelSandbox::Options& sandbox, const LevelWindowOptions& options) {
    Rez::instance();  // the game clock; it makes the messenger
    WindowGame game(sandbox, options);
    // Static, because gInstance still points to it after this function returns.
    static SandboxEnvironment sandboxEnvironment(options.data);
    Dez::Environment::gInstance = &sandboxEnvironment;
    Dez::Environment* environment = Dez::Environment::instance();
    environment->init(&game, 1280, 720, "Kezmire level sandbox", nullptr);
    environment->startMainLoop();
    game.shutDown();
    const int status = game.status;
    Rez::destroy();
    environment->destroy();
    return status;
}
