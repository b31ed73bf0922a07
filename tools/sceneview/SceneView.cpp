// Developer tool: builds a scene from a small description, or loads a scene
// file of the game by name, shows it in the real window through the
// environment's main loop, and writes a PNG of the drawing surface. Mouse
// input reaches the scene objects in the order the game's input controller
// uses (leave, enter, then move, press or release), and every message sent
// through the messenger is logged as "message <name> [key=value ...]".
//
//   kezmire_sceneview <description> [--png <file>] [--frames <n> | --updates <n>] [--movie-time <seconds>]
//   kezmire_sceneview --scene <name> [--dir <folder>] [--png <file>] [--frames <n> | --updates <n>]
//
// A scene file is "<folder>/<name>.scene" in the game data folder, with its
// resource list beside it; the folder is "res/scenes" unless told. It is
// loaded through the game's scene factory and runs on the game clock.
//
// Prints "ready <surface width> <surface height>" once n frames (5 unless
// told) are drawn, or n updates have run, or the movie has played the given
// time, and the PNG, if asked for, is written, followed by "body <id> <x> <y>
// <rotation>" for each named body of the scene's world. With a PNG it then
// ends (status 1 when the picture could not be written); without one it runs
// until the window is closed or SIGTERM. At its end it prints "text <id>
// [<text>]" for every text field.
//
// A description has one object per line ('#' starts a comment); depths,
// positions and radii are numbers, sources are resource ids or ".png" files
// (relative to the description's folder), and world objects are seen through
// the scene camera unless the line ends in "screen" where noted:
//
//   background <AARRGGBB hex>
//   camera <x> <y> <zoom>
//   image <id> <source> <x> <y> <depth> [screen]
//   label <id> <font id> <x> <y> <depth> <wrap width> <left|center|right> <text...>
//   button <id> <up source> <over source> <x> <y> <depth> <onclick message> [text...]
//   buttonfont <button id> <font id>
//   group <id> <radius> <max scale> <button id>...
//   inputfield <id> <font id> <background source> <caret source> <x> <y> <depth> <width> <inset>
//              <max length> [disallowed characters]      (in surface pixels)
//   effect <id> <effect name> <x> <y> <depth> [<burst count>]
//   movieparam <key> <text...>         a parameter for the movie line below
//   movie <name>                       drawn over the scene on the stage of movies
//
// Effects come from "properties/fx.xml" and run on the game clock, one
// update of it per update of the tool. The movie plays on the application
// clock from its first draw; "ready" is followed by "movie <seconds>", the
// movie's time when the PNG was taken.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/SurfacePng.h"
#include "engine/core/MessageListener.h"
#include "engine/core/Messenger.h"
#include "engine/core/Rect.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/SDL2Image.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Game.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/MouseListener.h"
#include "engine/platform/SDL2Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/ButtonGroup.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Drawable.h"
#include "engine/scene/InputFieldGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/animation/AnimationFactory.h"
#include "game/content/SceneFactory.h"
#include "game/animation/MovieFactory.h"
#include "game/animation/MoviePlayer.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "physics/Body.h"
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

// An image centred on its object, sized by the perspective of the object's
// depth for world objects and at its own size for screen objects.
class ImageDrawable : public Dez::Drawable {
public:
    explicit ImageDrawable(Dez::Image* image) : image(image) {}

    void draw(Dez::Graphics* g, Dez::Camera* camera, Dez::SceneObject* owner, bool screenSpace) override {
        Vector2 p = owner->getPosition();
        float size = 1.0f;
        if (!screenSpace) {
            const float distance = camera->getDepth() - owner->getDepth();
            if (distance <= 0.0f) return;  // behind the camera
            p = camera->worldToScreen(p, owner->getDepth());
            size = camera->getZoom() * camera->getDepth() / distance;
        }
        g->pushTransform();
        g->scale(size, size);
        g->rotateRad(owner->getRotation());
        g->translate(p.x, p.y);
        g->drawImage(image);
        g->popTransform();
    }
    std::unique_ptr<Dez::Drawable> clone() override { return std::make_unique<ImageDrawable>(image); }

private:
    Dez::Image* image;
};

// Keeps the object under each pointer and tells objects of enter and leave
// before the move, press or release that caused them.
class SceneInput : public Dez::MouseListener {
public:
    explicit SceneInput(Dez::Scene* scene) : scene(scene) {}

    void mouseMove(Dez::Mouse* mouse) override {
        if (!track(mouse) && under(mouse)) under(mouse)->mouseMove(mouse, worldPoint(mouse));
    }
    void mouseButtonDown(Dez::Mouse* mouse, Dez::Mouse::Button button, int) override {
        track(mouse);
        if (Dez::SceneObject* obj = under(mouse)) obj->mouseDown(mouse, worldPoint(mouse), button);
    }
    void mouseButtonUp(Dez::Mouse* mouse, Dez::Mouse::Button button) override {
        track(mouse);
        if (Dez::SceneObject* obj = under(mouse)) obj->mouseUp(mouse, worldPoint(mouse), button);
    }
    void mouseWheel(Dez::Mouse*, int) override {}
    void mouseEnter(Dez::Mouse*) override {}
    void mouseLeave(Dez::Mouse*) override {}

private:
    Dez::SceneObject*& under(Dez::Mouse* mouse) { return objects[mouse->getId() & 3]; }
    Vector2 worldPoint(Dez::Mouse* mouse) { return scene->getCamera()->screenToWorld(mouse->getPosition(), 0.0f); }

    // True when the object under the pointer changed.
    bool track(Dez::Mouse* mouse) {
        Dez::SceneObject* now = scene->getObjectAt(mouse->getPosition());
        Dez::SceneObject*& kept = under(mouse);
        if (now == kept) return false;
        if (kept) kept->mouseLeave(mouse);
        kept = now;
        if (kept) kept->mouseEnter(mouse);
        return true;
    }

    Dez::Scene* scene;
    Dez::SceneObject* objects[4] = {};
};

struct Options {
    std::string description;
    std::string sceneName;
    std::string sceneDir = "res/scenes";
    std::string png;
    int frames = 5;
    // When set, the scene runs exactly this many updates and then stands
    // still, and the picture is the first frame after them: the same picture
    // however many updates a busy machine runs between two frames.
    int updates = -1;
    float movieTime = -1.0f;  // when set, the picture waits for the movie instead
};

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string restOfLine(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    const size_t start = rest.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : rest.substr(start);
}

// Reads a description into a scene; reports and skips lines it cannot use.
class SceneBuilder {
public:
    SceneBuilder(Dez::Scene* scene, const std::string& folder) : scene(scene), folder(folder) {}

    bool build(const std::string& file) {
        std::ifstream in(file);
        if (!in) {
            env()->debugLog("sceneview: cannot read \"%s\"\n", file.c_str());
            return false;
        }
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const size_t hash = line.find('#');
            if (hash != std::string::npos) line.erase(hash);
            std::istringstream words(line);
            std::string kind;
            if (!(words >> kind)) continue;
            if (!readLine(kind, words)) env()->debugLog("sceneview: line %d not understood: %s\n", number, line.c_str());
        }
        return true;
    }

    std::vector<std::unique_ptr<Dez::SDL2Image>> images;
    std::map<std::string, Dez::UString> movieParams;
    std::unique_ptr<MoviePlayer> moviePlayer;

private:
    bool readLine(const std::string& kind, std::istringstream& in) {
        if (kind == "background") return readBackground(in);
        if (kind == "camera") return readCamera(in);
        if (kind == "image") return readImage(in);
        if (kind == "label") return readLabel(in);
        if (kind == "button") return readButton(in);
        if (kind == "buttonfont") return readButtonFont(in);
        if (kind == "group") return readGroup(in);
        if (kind == "inputfield") return readInputField(in);
        if (kind == "effect") return readEffect(in);
        if (kind == "movieparam") return readMovieParam(in);
        if (kind == "movie") return readMovie(in);
        return false;
    }

    bool readBackground(std::istringstream& in) {
        std::string hex;
        if (!(in >> hex)) return false;
        scene->setBackgroundColor(uint32_t(std::strtoul(hex.c_str(), nullptr, 16)));
        return true;
    }

    bool readCamera(std::istringstream& in) {
        float x, y, zoom;
        if (!(in >> x >> y >> zoom)) return false;
        scene->getCamera()->setPosition(x, y);
        scene->getCamera()->setZoom(zoom);
        return true;
    }

    bool readImage(std::istringstream& in) {
        std::string id, source, space;
        float x, y, depth;
        if (!(in >> id >> source >> x >> y >> depth)) return false;
        Dez::Image* image = findImage(source);
        if (!image) return false;
        auto obj = std::make_unique<Dez::SceneObject>(id, depth);
        obj->setDrawable(std::make_unique<ImageDrawable>(image));
        obj->setPosition(x, y);
        if (in >> space && space == "screen") obj->setContext(Dez::SceneObject::CONTEXT_SCREEN);
        scene->addObject(std::move(obj));
        return true;
    }

    bool readLabel(std::istringstream& in) {
        std::string id, fontId, align;
        float x, y, depth;
        int wrap;
        if (!(in >> id >> fontId >> x >> y >> depth >> wrap >> align)) return false;
        Dez::Font* font = env()->getResourceManager()->getFont(fontId);
        if (!font) return false;
        auto label = std::make_unique<Dez::LabelGizmo>(id, font, depth);
        label->setAlignment(align == "center"  ? Dez::LabelGizmo::ALIGN_CENTER
                            : align == "right" ? Dez::LabelGizmo::ALIGN_RIGHT
                                               : Dez::LabelGizmo::ALIGN_LEFT,
                            Dez::LabelGizmo::VALIGN_TOP);
        label->setWrapWidth(wrap);
        label->setText(Dez::UString(restOfLine(in).c_str()));
        label->setPosition(x, y);
        scene->addObject(std::move(label));
        return true;
    }

    bool readButton(std::istringstream& in) {
        std::string id, upSource, overSource, onclick;
        float x, y, depth;
        if (!(in >> id >> upSource >> overSource >> x >> y >> depth >> onclick)) return false;
        Dez::Image* up = findImage(upSource);
        Dez::Image* over = findImage(overSource);
        if (!up) return false;
        auto button = std::make_unique<Dez::ButtonGizmo>(id, depth, up, over, nullptr, nullptr, nullptr, nullptr,
                                                         nullptr, nullptr);
        button->fireMessage = onclick;
        button->enterMessage = id + "_enter";
        button->leaveMessage = id + "_leave";
        button->setPosition(x, y);
        button->setText(Dez::UString(restOfLine(in).c_str()));
        scene->addObject(std::move(button));
        return true;
    }

    bool readButtonFont(std::istringstream& in) {
        std::string id, fontId;
        if (!(in >> id >> fontId)) return false;
        auto* button = dynamic_cast<Dez::ButtonGizmo*>(scene->getObjectById(id));
        Dez::Font* font = env()->getResourceManager()->getFont(fontId);
        if (!button || !font) return false;
        button->setFont(font);
        return true;
    }

    bool readGroup(std::istringstream& in) {
        std::string id, buttonId;
        float radius, maxScale;
        if (!(in >> id >> radius >> maxScale)) return false;
        auto group = std::make_unique<Dez::ButtonGroup>(id);
        group->setOsxParams(radius, maxScale);
        while (in >> buttonId) {
            if (auto* button = dynamic_cast<Dez::ButtonGizmo*>(scene->getObjectById(buttonId))) group->add(button);
        }
        scene->addObject(std::move(group));
        return true;
    }

    bool readInputField(std::istringstream& in) {
        std::string id, fontId, bgSource, caretSource;
        float x, y, depth;
        int width, inset, maxLength;
        if (!(in >> id >> fontId >> bgSource >> caretSource >> x >> y >> depth >> width >> inset >> maxLength)) {
            return false;
        }
        Dez::Font* font = env()->getResourceManager()->getFont(fontId);
        Dez::Image* bg = findImage(bgSource);
        Dez::Image* caret = findImage(caretSource);
        if (!font || !bg || !caret) return false;
        auto field = std::make_unique<Dez::InputFieldGizmo>(id, font, bg, caret, width, depth);
        field->setContext(Dez::SceneObject::CONTEXT_SCREEN);
        field->setMaxStringLength(maxLength);
        field->setInset(inset);
        field->disallow(Dez::UString(restOfLine(in).c_str()));
        field->setPosition(x, y);
        scene->addObject(std::move(field));
        return true;
    }

    bool readEffect(std::istringstream& in) {
        std::string id, name;
        float x, y, depth;
        if (!(in >> id >> name >> x >> y >> depth)) return false;
        std::unique_ptr<Effect> effect(EffectsFactory::instance()->create(id, name, depth));
        if (!effect) return false;
        effect->setPosition(x, y);
        int burst = 0;
        if (in >> burst) {
            auto* simple = dynamic_cast<SimpleParticleEffect*>(effect.get());
            if (!simple) return false;
            simple->burstCount = burst;
        }
        scene->addObject(std::move(effect));
        return true;
    }

    bool readMovieParam(std::istringstream& in) {
        std::string key;
        if (!(in >> key)) return false;
        movieParams[key] = Dez::UString(restOfLine(in).c_str());
        return true;
    }

    bool readMovie(std::istringstream& in) {
        std::string name;
        if (!(in >> name) || moviePlayer) return false;
        std::unique_ptr<Movie> movie = MovieFactory::instance()->getMovie(name.c_str(), &movieParams);
        if (!movie) return false;
        moviePlayer =
            std::make_unique<MoviePlayer>(*Rez::instance()->model, name, std::move(movie), true, false, false);
        return true;
    }

    Dez::Image* findImage(const std::string& source) {
        if (!endsWith(source, ".png")) return env()->getResourceManager()->getImage(source);
        const std::string file = source[0] == '/' ? source : folder + "/" + source;
        auto image = std::make_unique<Dez::SDL2Image>(nullptr, file, -1);
        if (!Dez::SDL2Image::tryLoad(image.get(), file, false)) {
            env()->debugLog("sceneview: cannot read image \"%s\"\n", file.c_str());
            return nullptr;
        }
        images.push_back(std::move(image));
        return images.back().get();
    }

    Dez::Scene* scene;
    std::string folder;
};

class SceneView : public Dez::Game, public RozAva::MessageListener {
public:
    explicit SceneView(Options options) : options(std::move(options)) {}

    void preInitLoad() override {
        Dez::ResourceManager* resources = env()->getResourceManager();
        resources->parseResourceFile("properties/resources.xml", nullptr);
        resources->loadResourceGroup("bootstrap");
        resources->loadResourceGroup("init");
    }
    void init() override {
        MovieFactory::init();
        MaterialFactory::init("properties/materials.xml");
        EffectsFactory::init("properties/fx.xml", Rez::instance()->getTickClock());
        AnimationFactory::init();
        SceneFactory::init(Rez::instance());
    }
    void load() override {
        env()->getResourceManager()->loadResourceGroup("common");
        if (!options.sceneName.empty()) {
            scene = SceneFactory::instance()->getScene(options.sceneName.c_str(), options.sceneDir.c_str());
            built = true;
            return;
        }
        scene.reset(new Dez::Scene("sceneview", true));
        builder = std::make_unique<SceneBuilder>(scene.get(), folderOf(options.description));
        built = builder->build(options.description);
    }
    void loadComplete() override {
        input = std::make_unique<SceneInput>(scene.get());
        for (int i = 0; i < env()->getMouseCount(); ++i) env()->getMouse(i)->addListener(input.get());
        RozAva::Messenger::instance()->addListener(this);
        if (built) return;
        status = 1;
        env()->stopMainLoop();
    }
    void update() override {
        if (options.updates >= 0 && updatesRun >= options.updates) return;
        Rez::instance()->countUpdate();
        Rez::instance()->getTickClock().takeReading();
        if (!scene) return;
        if (options.updates >= 0) {
            // Counted from the end of loading, so the picture does not depend
            // on how many updates ran while the scene was being built.
            if (!input) return;
            ++updatesRun;
        }
        scene->tick(Rez::instance()->getGameTime(), 1.0f, true);
    }
    void draw(Dez::Graphics* g) override {
        if (!scene) return;
        g->setClearColor(scene->getBackgroundColor());
        g->setColor(scene->getBackgroundColor());
        g->fillRect(0, 0, g->getWidth(), g->getHeight());
        g->setColor(0xFFFFFFFFu);
        scene->draw(g, -FLT_MAX, FLT_MAX, true);
        scene->drawOverlays(g);
        scene->drawOverlays2(g);
        drawMovie(g);
        if (!pictureDue()) return;
        if (!options.png.empty() && !writeSurfacePng(g, options.png)) {
            std::fprintf(stderr, "sceneview: cannot write \"%s\"\n", options.png.c_str());
            status = 1;
        }
        say("ready %d %d", g->getWidth(), g->getHeight());
        if (movieStart >= 0.0f) say("movie %.2f", env()->getTime() - movieStart);
        sayBodies();
        // Asked for a picture, the tool is done once it is written.
        if (!options.png.empty()) env()->stopMainLoop();
    }
    // Where each named body of the scene's world is when the picture is taken.
    void sayBodies() {
        ZezuZod::World* world = scene->getSimulation();
        for (int i = 0; world && i < world->getBodyCount(); ++i) {
            ZezuZod::Body* body = world->getBody(i);
            if (body->getId().empty()) continue;
            const Vector2 p = body->getPosition();
            say("body %s %.2f %.2f %.3f", body->getId().c_str(), p.x, p.y, body->getRotation());
        }
    }
    // On the 1095 x 600 stage of movies, fitted to the surface's height and
    // centred across it.
    void drawMovie(Dez::Graphics* g) {
        MoviePlayer* player = builder ? builder->moviePlayer.get() : nullptr;
        if (!player) return;
        const float now = env()->getTime();
        if (movieStart < 0.0f) movieStart = now;
        const float scale = float(g->getHeight()) / 600.0f;
        player->draw(g, now, scale, (float(g->getWidth()) - 1095.0f * scale) * 0.5f, 0.0f);
    }
    // True once, at the frame the picture is taken.
    bool pictureDue() {
        ++frames;
        if (options.updates >= 0) {
            if (pictureTaken || updatesRun < options.updates) return false;
            pictureTaken = true;
            return true;
        }
        if (options.movieTime < 0.0f) return frames == options.frames;
        if (pictureTaken || movieStart < 0.0f || env()->getTime() - movieStart < options.movieTime) return false;
        pictureTaken = true;
        return true;
    }
    void windowResized(int, int, int, int) override {}
    void fullscreenToggled(bool) override {}
    void handleMouseAdded(int) override {}
    void handleMouseRemoved(int) override {}
    void focusLost() override {}
    void focusGained() override {}

    void handleMessage(const std::string& name, RozAva::MessageSource*,
                       std::map<std::string, std::string>* params) override {
        std::string line = name;
        if (params) {
            for (const auto& entry : *params) line += " " + entry.first + "=" + entry.second;
        }
        env()->debugLog("message %s\n", line.c_str());
        say("message %s", line.c_str());
    }

    void shutDown() {
        // What the text fields hold at the end, for the window tests.
        if (scene) {
            for (Dez::SceneObject* obj : scene->getObjects()) {
                if (auto* field = dynamic_cast<Dez::InputFieldGizmo*>(obj)) {
                    say("text %s [%s]", field->id.c_str(), field->getText().toUtf8());
                }
            }
        }
        if (input) {
            for (int i = 0; i < env()->getMouseCount(); ++i) env()->getMouse(i)->removeListener(input.get());
        }
        // Textures go while the OpenGL context is still there.
        scene.reset();
        builder.reset();
        SceneFactory::destroy();
        EffectsFactory::destroy();
        AnimationFactory::destroy();
        MovieFactory::destroy();
        MaterialFactory::destroy();
    }

    int status = 0;

private:
    Options options;
    // Handed back to the factory when it goes, or deleted when none runs.
    SceneFactory::SceneHandle scene;
    std::unique_ptr<SceneBuilder> builder;
    std::unique_ptr<SceneInput> input;
    bool built = false;
    int frames = 0;
    int updatesRun = 0;
    float movieStart = -1.0f;
    bool pictureTaken = false;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--png" && i + 1 < argc) {
            options.png = absolute(argv[++i]);
        } else if (arg == "--frames" && i + 1 < argc) {
            options.frames = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--updates" && i + 1 < argc) {
            options.updates = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--movie-time" && i + 1 < argc) {
            options.movieTime = std::max(0.0f, float(std::atof(argv[++i])));
        } else if (arg == "--scene" && i + 1 < argc) {
            options.sceneName = argv[++i];
        } else if (arg == "--dir" && i + 1 < argc) {
            options.sceneDir = argv[++i];
        } else if (options.description.empty() && arg[0] != '-') {
            options.description = absolute(arg);
        } else {
            return false;
        }
    }
    return options.description.empty() != options.sceneName.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s <description> [--png <file>] [--frames <n> | --updates <n>] [--movie-time <seconds>]\n"
                     "       %s --scene <name> [--dir <folder>] [--png <file>] [--frames <n> | --updates <n>]\n",
                     argv[0], argv[0]);
        return 2;
    }
    const char* debugSetting = SDL_getenv("KEZMIRE_DEBUG_LOG");
    if (debugSetting && std::string(debugSetting) == "1") {
        SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
    }
    // The game object keeps the game clock that effects and animated layers
    // run on, and the messenger the widgets send through.
    Rez::instance();
    SceneView view(options);
    Dez::Environment* environment = env();
    static_cast<Dez::SDL2Environment*>(environment)->keepSaveReadOnly();
    environment->init(&view, 800, 600, "Kezmire", nullptr);
    environment->startMainLoop();
    view.shutDown();
    environment->destroy();
    Rez::destroy();
    return view.status;
}
