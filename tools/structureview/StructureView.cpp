// Developer probe: builds a structure of ball types in a bare physics world
// under gravity, steps it, then draws its strands and balls with the body
// renderers in the real window and writes a PNG of the drawing surface.
//
//   kezmire_structureview <description> [--png <file>] [--frames <n>]
//
// Once the world has been stepped and n frames (5 unless told) are drawn it
// writes the PNG, if asked for, and prints one line per strand, "strand <i>
// <x> <y> <look>" (the screen point of its middle; the look is "plain",
// "hilited" or "inactive"), one per ball, "ball <i> <x> <y> <state>", and then
// "ready <surface width> <surface height>". With a PNG it then ends (status 1
// when the picture could not be written); without one it shows the structure
// until the window is closed or SIGTERM.
//
// A description has one item per line ('#' starts a comment):
//
//   gravity <x> <y> [<linear damping>]      the world's gravity field (0, -10, 4 unless given)
//   steps <n>                               world steps before drawing (200 unless given)
//   camera <x> <y>                          the world point at the centre of the surface
//   ball <type> <x> <y>                     balls are numbered from 0 in the order given
//   strand <ball> <ball> [hilited] [inactive]
//
// A ball with strands is attached; strands take the type of their first ball.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/SurfacePng.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Game.h"
#include "engine/platform/SDL2Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/flow/Rez.h"
#include "game/render/BodyRenderer.h"
#include "game/render/RendererFactory.h"
#include "physics/LinearForceField.h"
#include "physics/MaterialFactory.h"
#include "physics/World.h"

namespace {

using RozAva::Vector2;

Dez::Environment* env() {
    return Dez::Environment::instance();
}

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

struct Options {
    std::string description;
    std::string png;
    int frames = 5;
};

std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

const char* const kStateNames[] = {"walking",  "climbing",        "falling",       "dragging", "attached",
                                   "detaching", "dragging_attached", "standing",   "stuck",    "stuck_attached",
                                   "stuck_detaching", "pipe",        "tank",          "dead"};

// The world, its balls and strands, built from a description.
class Structure {
public:
    Structure() = default;
    Structure(const Structure&) = delete;
    Structure& operator=(const Structure&) = delete;

    bool build(const std::string& file) {
        std::ifstream in(file);
        if (!in) {
            env()->debugLog("structureview: cannot read \"%s\"\n", file.c_str());
            return false;
        }
        std::string line;
        bool good = true;
        for (int number = 1; std::getline(in, line); ++number) {
            const size_t hash = line.find('#');
            if (hash != std::string::npos) line.erase(hash);
            std::istringstream words(line);
            std::string kind;
            if (!(words >> kind)) continue;
            if (readLine(kind, words)) continue;
            env()->debugLog("structureview: line %d not understood: %s\n", number, line.c_str());
            good = false;
        }
        world.add(std::make_unique<ZezuZod::LinearForceField>(ZezuZod::ForceField::FIELD_GRAVITY, gravity, damping,
                                                              0.0f, nullptr),
                  "gravity");
        for (MubBall* ball : balls) {
            if (ball->isAttached()) ball->setState(MubBall::attached);
        }
        return good;
    }

    void step() {
        if (stepsLeft <= 0) return;
        --stepsLeft;
        world.step(1.0f, true);
    }
    bool settled() const { return stepsLeft <= 0; }

    void draw(Dez::Graphics* g) {
        for (MubStrand* strand : strands) {
            if (auto* renderer = static_cast<BodyRenderer*>(strand->getRenderer())) renderer->render(g, &camera, strand);
        }
        for (MubBall* ball : balls) {
            if (auto* renderer = static_cast<BodyRenderer*>(ball->getRenderer())) renderer->render(g, &camera, ball);
        }
    }

    void report() {
        for (size_t i = 0; i < strands.size(); ++i) {
            MubStrand* s = strands[i];
            const Vector2 a = s->getBall0()->getPosition();
            const Vector2 b = s->getBall1()->getPosition();
            const Vector2 p = camera.worldToScreen((a + b) * 0.5f, 0.0f);
            const char* look = !s->isActive() ? "inactive" : s->hilited ? "hilited" : "plain";
            say("strand %zu %.0f %.0f %s", i, p.x, p.y, look);
        }
        for (size_t i = 0; i < balls.size(); ++i) {
            const Vector2 p = camera.worldToScreen(balls[i]->getPosition(), 0.0f);
            const int state = balls[i]->getState();
            say("ball %zu %.0f %.0f %s", i, p.x, p.y, state >= 0 && state < 14 ? kStateNames[state] : "?");
        }
    }

private:
    bool readLine(const std::string& kind, std::istringstream& in) {
        if (kind == "gravity") {
            if (!(in >> gravity.x >> gravity.y)) return false;
            in >> damping;
            return true;
        }
        if (kind == "steps") return bool(in >> stepsLeft);
        if (kind == "camera") {
            float x, y;
            if (!(in >> x >> y)) return false;
            camera.setPosition(x, y);
            return true;
        }
        if (kind == "ball") return readBall(in);
        if (kind == "strand") return readStrand(in);
        return false;
    }

    bool readBall(std::istringstream& in) {
        std::string type;
        float x, y;
        if (!(in >> type >> x >> y)) return false;
        std::unique_ptr<MubBall> made = BallFactory::instance()->create(type, x, y, 0, 0);
        if (!made) return false;
        MubBall* ball = made.get();
        if (world.add(std::move(made))) return false;
        balls.push_back(ball);
        return true;
    }

    bool readStrand(std::istringstream& in) {
        size_t first, second;
        if (!(in >> first >> second) || first >= balls.size() || second >= balls.size() || first == second)
            return false;
        auto strand = std::make_unique<MubStrand>(balls[first]->getTemplate(), balls[first], balls[second]);
        std::string flag;
        while (in >> flag) {
            if (flag == "hilited") {
                strand->hilited = true;
            } else if (flag == "inactive") {
                strand->setIsActive(false);
            } else {
                return false;
            }
        }
        MubStrand* added = strand.get();
        if (world.add(std::move(strand))) return false;
        strands.push_back(added);
        return true;
    }

    ZezuZod::World world;
    Dez::Camera camera{"camera"};
    std::vector<MubBall*> balls;  // the world's
    std::vector<MubStrand*> strands;  // the world's
    Vector2 gravity{0.0f, -10.0f};
    float damping = 4.0f;
    int stepsLeft = 200;
};

class StructureView : public Dez::Game {
public:
    explicit StructureView(Options options) : options(std::move(options)) {}

    void preInitLoad() override {
        Dez::ResourceManager* resources = env()->getResourceManager();
        resources->parseResourceFile("properties/resources.xml", nullptr);
        resources->loadResourceGroup("bootstrap");
        resources->loadResourceGroup("init");
    }
    void init() override {
        BallFactory::init(Rez::instance()->getTickClock());
        MaterialFactory::init("properties/materials.xml");
    }
    // The loading thread builds the structure aside; the main thread, which
    // keeps updating and drawing meanwhile, takes it over only once loading
    // is complete.
    void load() override {
        env()->getResourceManager()->loadResourceGroup("common");
        loaded = std::make_unique<Structure>();
        built = loaded->build(options.description);
    }
    void loadComplete() override {
        structure = std::move(loaded);
        if (built) return;
        status = 1;
        env()->stopMainLoop();
    }
    void update() override {
        if (structure) structure->step();
    }
    void draw(Dez::Graphics* g) override {
        g->setClearColor(0xFF141820u);
        g->setColor(0xFF141820u);
        g->fillRect(0, 0, g->getWidth(), g->getHeight());
        g->setColor(0xFFFFFFFFu);
        if (!structure) return;
        structure->draw(g);
        if (!structure->settled() || ++frames != options.frames) return;
        if (!options.png.empty() && !writeSurfacePng(g, options.png)) {
            std::fprintf(stderr, "structureview: cannot write \"%s\"\n", options.png.c_str());
            status = 1;
        }
        structure->report();
        say("ready %d %d", g->getWidth(), g->getHeight());
        // Asked for a picture, the tool is done once it is written.
        if (!options.png.empty()) env()->stopMainLoop();
    }
    void windowResized(int, int, int, int) override {}
    void fullscreenToggled(bool) override {}
    void handleMouseAdded(int) override {}
    void handleMouseRemoved(int) override {}
    void focusLost() override {}
    void focusGained() override {}

    void shutDown() {
        structure.reset();
        loaded.reset();
        MaterialFactory::destroy();
        BallFactory::destroy();
    }

    int status = 0;

private:
    Options options;
    std::unique_ptr<Structure> loaded;     // the loading thread's, until loadComplete
    std::unique_ptr<Structure> structure;  // the main thread's
    bool built = false;
    int frames = 0;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--png" && i + 1 < argc) {
            options.png = absolute(argv[++i]);
        } else if (arg == "--frames" && i + 1 < argc) {
            options.frames = std::max(1, std::atoi(argv[++i]));
        } else if (options.description.empty() && arg[0] != '-') {
            options.description = absolute(arg);
        } else {
            return false;
        }
    }
    return !options.description.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s <description> [--png <file>] [--frames <n>]\n", argv[0]);
        return 2;
    }
    const char* debugSetting = SDL_getenv("KEZMIRE_DEBUG_LOG");
    if (debugSetting && std::string(debugSetting) == "1") {
        SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
    }
    Rez::instance();  // the game clock; it makes the messenger
    StructureView view(options);
    Dez::Environment* environment = env();
    static_cast<Dez::SDL2Environment*>(environment)->keepSaveReadOnly();
    environment->init(&view, 800, 600, "Kezmire", nullptr);
    environment->startMainLoop();
    view.shutDown();
    environment->destroy();
    Rez::destroy();
    return view.status;
}
