// Developer sandbox: a level of the game data played headless, with a
// structure and falling balls put into it.
//
//   kezmire_levelsim [<level id>] [--lattice N] [--rows R] [--type T] [--anchor T] [--left X]
//                    [--drop N] [--drop-type T] [--updates N] [--every K] [--seed S]
//                    [--script FILE] [--commands LINES] [--until-goal N [--ocd]] [--direct-pointers] [--pixels]
//                    [--png FILE [--camera X Y]] [--data DIR]
//                    [--window [--shot U:FILE]... [--frames] [--opening] [--drag FROM:TO]]
//
// It starts the game object, loads the level (by default "Workyard") and
// enters it as a level start does. --lattice builds a structure of N balls of
// type T (default "Builder"), R balls high (default 10), on anchors of the
// anchor type (default "Anchor"); --drop lets N free balls fall beside it. It
// then runs N updates (default 500) as the game's update does and prints one
// line per ball (index, type, state, position, velocity, strands, path value,
// discovered) and the level's counters every K updates, and after the last.
// Log lines go to standard error when KEZMIRE_DEBUG_LOG is 1.
//
// --script runs a level script (see LevelScript.h for its commands), and
// --commands the same lines given inline, ';' between them. Pointer lines show
// what each pointer hovers and holds; event lines tell of the exit opening or
// closing, captures, tank entries and goals met. With --until-goal N the run
// stops at the first goal met and exits 0, or exits 4 when none is met within
// N updates. With --ocd it plays on after the goal until the island entry's
// harder goal is met by the result so far (balls collected, moves, seconds
// since the level was entered), prints "ocd <level>: balls=B moves=M time=T
// goal=<kind>,<n> met|unmet" and exits 6 when it was not met within N
// updates. A NaN in a ball exits 3, a script command that fails 5. The
// script's pointers are mice of the environment whose events the game's
// controller queues and replays, as a player's clicks; --direct-pointers has
// them call the level's pick-up and let-go operations directly instead.
// --pixels prints each world point of the script as a surface pixel through
// the camera as it stands when the opening flight is over ("pixel <line>
// <update> <command> <pointer> <x> <y>"), for driving the real program.
//
// With --png it runs in a real window instead (under Xvfb for the tests), and
// once the updates are done draws the scene, strands and balls around the
// camera point (default: the middle of the structure) into the PNG file and
// quits.
//
// A script with an undo line is played with undo points as the game plays it:
// pointer 0 is the primary pointer and the application clock runs one update
// period per update. Other runs take no undo points and keep the clock still,
// so recorded solutions replay exactly.
//
// With --window the game's own renderer draws one frame after every update in
// a real window: --shot writes the frame after update U to a PNG (repeatable;
// "undo+N" for U counts from the update that undid, which in a window waits
// on the real clock; a run with such shots ends once they are taken),
// --frames prints the frame times at the end, --opening plays the level's
// camera script (skipped otherwise), --camera holds the camera at a point,
// and --drag has pointer 0 carry the
// rightmost free ball from update FROM to beside the structure's top,
// letting go at update TO.
#include <SDL.h>
#include <ode/ode.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/SurfacePng.h"
#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Game.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "levelsim/LevelSandbox.h"
#include "levelsim/LevelWindow.h"
#include "levelsim/SandboxEnvironment.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

namespace {

struct Settings {
    LevelSandbox::Options sandbox;
    std::string png;
    std::string data = BuildPaths::gameDir();
    // A window reads the folder "game" beside the program unless told.
    bool dataGiven = false;
    bool cameraGiven = false;
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    LevelWindowOptions window;
};

std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

bool parse(int argc, char** argv, Settings& s) {
    bool levelGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        auto number = [&] { return std::atoi(argv[++i]); };
        if (arg == "--lattice" && hasValue) {
            s.sandbox.lattice = number();
        } else if (arg == "--rows" && hasValue) {
            s.sandbox.rows = number();
        } else if (arg == "--type" && hasValue) {
            s.sandbox.type = argv[++i];
        } else if (arg == "--anchor" && hasValue) {
            s.sandbox.anchor = argv[++i];
        } else if (arg == "--left" && hasValue) {
            s.sandbox.left = float(std::atof(argv[++i]));
        } else if (arg == "--drop" && hasValue) {
            s.sandbox.drop = number();
        } else if (arg == "--drop-type" && hasValue) {
            s.sandbox.dropType = argv[++i];
        } else if (arg == "--updates" && hasValue) {
            s.sandbox.updates = number();
        } else if (arg == "--every" && hasValue) {
            s.sandbox.every = number();
        } else if (arg == "--seed" && hasValue) {
            s.sandbox.seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--script" && hasValue) {
            s.sandbox.scriptFile = absolute(argv[++i]);
        } else if (arg == "--commands" && hasValue) {
            s.sandbox.scriptText = argv[++i];
        } else if (arg == "--until-goal" && hasValue) {
            s.sandbox.untilGoal = number();
            if (s.sandbox.untilGoal <= 0) return false;
        } else if (arg == "--ocd") {
            s.sandbox.ocd = true;
        } else if (arg == "--pixels") {
            s.sandbox.pixels = true;
        } else if (arg == "--direct-pointers") {
            s.sandbox.directPointers = true;
        } else if (arg == "--png" && hasValue) {
            s.png = absolute(argv[++i]);
        } else if (arg == "--camera" && i + 2 < argc) {
            s.cameraGiven = true;
            s.cameraX = float(std::atof(argv[++i]));
            s.cameraY = float(std::atof(argv[++i]));
        } else if (arg == "--data" && hasValue) {
            s.data = absolute(argv[++i]);
            s.dataGiven = true;
        } else if (parseLevelWindowOption(argc, argv, i, s.window)) {
        } else if (!levelGiven && arg[0] != '-') {
            s.sandbox.level = arg;
            levelGiven = true;
        } else {
            return false;
        }
    }
    return s.sandbox.updates >= 0 && s.sandbox.lattice >= 0 && s.sandbox.drop >= 0 &&
           (!s.sandbox.ocd || s.sandbox.untilGoal > 0);
}

void loadGameResources(Dez::ResourceManager* resources) {
    resources->parseResourceFile("properties/resources.xml", nullptr);
    for (const char* group : {"bootstrap", "init", "common"}) resources->loadResourceGroup(group);
}

int runHeadless(const Settings& s) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    int status = 0;
    {
    ResourceFolderEnvironment env(s.data);
    Dez::SDL2SoundPlayer mixer(16, 1024);  // sounds decode only once the mixer is open
    Rez* rez = Rez::instance();
    loadGameResources(&env.resources());
    rez->init();  // the game's factories and renderer
    {
        LevelSandbox sandbox(s.sandbox);
        if (sandbox.start()) {
            sandbox.buildLattice();
            sandbox.dropBalls();
            while (!sandbox.finished()) sandbox.update();
            status = sandbox.outcome();
        } else {
            status = 1;
        }
    }
    Rez::destroy();
    }
    dCloseODE();
    return status;
}

// The same run in a real window, ending with a picture.
class SandboxGame : public Dez::Game {
public:
    explicit SandboxGame(const Settings& s) : settings(s) {}

    void preInitLoad() override { loadGameResources(Dez::Environment::instance()->getResourceManager()); }
    void init() override { Rez::instance()->init(); }
    void load() override {}
    void loadComplete() override {
        sandbox = std::make_unique<LevelSandbox>(settings.sandbox);
        if (!sandbox->start()) {
            status = 1;
            sandbox.reset();
            Dez::Environment::instance()->stopMainLoop();
            return;
        }
        sandbox->buildLattice();
        sandbox->dropBalls();
    }
    void update() override {
        if (sandbox && !sandbox->finished()) sandbox->update();
    }
    void draw(Dez::Graphics* g) override {
        g->setClearColor(0xFF141820u);
        if (!sandbox || !sandbox->finished() || pictured) return;
        Dez::Camera* camera = sandbox->getLevel()->getScene()->getCamera();
        if (settings.cameraGiven) camera->setPosition(settings.cameraX, settings.cameraY);
        sandbox->draw(g);
        if (!writeSurfacePng(g, settings.png)) {
            std::fprintf(stderr, "levelsim: cannot write \"%s\"\n", settings.png.c_str());
            status = 1;
        }
        pictured = true;
        status = status ? status : sandbox->outcome();
        Dez::Environment::instance()->stopMainLoop();
    }
    void updateFraction(float) override {}
    void windowResized(int, int, int, int) override {}
    void fullscreenToggled(bool) override {}
    void handleMouseAdded(int) override {}
    void handleMouseRemoved(int) override {}
    void focusLost() override {}
    void focusGained() override {}

    void shutDown() { sandbox.reset(); }
    int status = 0;

private:
    Settings settings;
    std::unique_ptr<LevelSandbox> sandbox;
    bool pictured = false;
};

int runInWindow(const Settings& s) {
    Rez::instance();  // the game clock; it makes the messenger
    SandboxGame game(s);
    static SandboxEnvironment sandboxEnvironment(s.dataGiven ? s.data : std::string());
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

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parse(argc, argv, settings)) {
        std::fprintf(stderr,
                     "usage: %s [<level id>] [--lattice N] [--rows R] [--type T] [--anchor T] [--left X] [--drop N]\n"
                     "       [--drop-type T] [--updates N] [--every K] [--seed S] [--script FILE]\n"
                     "       [--commands LINES] [--until-goal N [--ocd]] [--direct-pointers] [--pixels]\n"
                     "       [--png FILE [--camera X Y]] [--data DIR]\n"
                     "       [--window [--shot U:FILE]... [--frames] [--opening] [--drag FROM:TO]]\n",
                     argv[0]);
        return 2;
    }
    const char* debugSetting = SDL_getenv("KEZMIRE_DEBUG_LOG");
    if (debugSetting && std::string(debugSetting) == "1") {
        SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
    }
    if (settings.window.window) {
        settings.window.cameraGiven = settings.cameraGiven;
        settings.window.cameraX = settings.cameraX;
        settings.window.cameraY = settings.cameraY;
        if (settings.dataGiven) settings.window.data = settings.data;
        return runLevelWindow(settings.sandbox, settings.window);
    }
    return settings.png.empty() ? runHeadless(settings) : runInWindow(settings);
}
