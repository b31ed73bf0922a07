/*
 * Builds a level from its id: loadLevel fetches the scene, gives it to a new LevelModel and then
 * reads the level's XML, root attributes first and then the child elements, each sent by tag name
 * to its loader. The loaders share one LevelFile with the level and the balls read so far, so a
 * strand finds only balls that stand before it in the document. An element that cannot be used is
 * dropped and the rest still loads. The ids map holds a registered level until unloadLevel or the
 * level's destructor erases it. init must come before loadLevel, which uses the host untested.
 */
#include "game/level/LevelFactory.h"
#include "game/level/LevelHost.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/core/Log.h"
#include "engine/platform/Environment.h"
#include "engine/platform/XmlFileLoader.h"
#include "engine/resources/ResourceManager.h"
#include "engine/core/TickableQueue.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/content/AttributeParsers.h"
#include "game/content/SafeName.h"
#include "game/content/SceneAttributes.h"
#include "game/content/SceneFactory.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectsFactory.h"
#include "game/flow/CameraMover.h"
#include "game/flow/LetterboxEnabler.h"
#include "game/flow/MouseButtonEnabler.h"
#include "game/flow/PanningEnabler.h"
#include "game/flow/Pause.h"
#include "game/level/EndCriteriaCollision.h"
#include "game/level/EndCriteriaHeight.h"
#include "game/level/EndCriteriaMessage.h"
#include "game/level/EndCriteriaNoGeom.h"
#include "game/level/Fire.h"
#include "game/level/HeightGoalLine.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelModel.h"
#include "game/level/MouseAccess.h"
#include "game/level/Pipe.h"
#include "game/level/SignPost.h"

// Empty before init and after destroy, so instance() can be null; a level that outlives the
// factory has to test for that.
std::unique_ptr<LevelFactory> LevelFactory::gInstance;

namespace {

const float kLargestFloat = 3.4028235e38f;
// One default for each pointer. A larger kPointerCount would leave the added entries at 0 without
// a compile error.
const uint32_t kDefaultCursorColors[kPointerCount] = {0xFFFFFFFF, 0xFFFF7E00, 0xFF06FF00, 0xFFB700FF};

Dez::Environment* env() {
    return Dez::Environment::instance();
}

// Levels that show neither the menu nor the retry button.
bool hasNoLevelButtons(const std::string& id) {
    for (const char* special : {"MapWorldView", "kezc", "kezcd", "kezc3d", "Route99", "cotm", "cotmd", "MightyBlimp"}) {
        if (id == special) return true;
    }
    return false;
}

// A zoom that is finite and above 0, else the fallback (logged).
float zoomAttribute(const SceneAttributes& attributes, const char* name, float fallback) {
    // The fallback itself is not tested, so a caller may pass -1 to learn that a value was
    // refused. A NaN fails the comparison and takes the fallback too.
    const float zoom = attributes.number(name, fallback);
    if (zoom > 0.0f) return zoom;
    attributes.log((std::string("\"") + name + "\" is not a zoom above 0; the default is kept").c_str());
    return fallback;
}

// Whether a camera script written for one shape of screen applies to this one.
bool cameraScriptApplies(const SceneAttributes& camera) {
    // A script without the attribute, or with a word other than the two known ones, applies to
    // every screen.
    if (!camera.has("aspect")) return true;
    const std::string aspect = camera.text("aspect");
    const float width = float(Dez::Environment::screenWidth());
    const float height = float(Dez::Environment::screenHeight());
    // The limit lies just above 4:3: 1024 by 768 gives 1.333 and counts as normal, 1280 by 720
    // gives 1.778 and counts as wide. A height of 0 is not divided by and counts as normal.
    const bool wide = height > 0.0f && width / height > 1.3666667f;
    if (strcasecmp(aspect.c_str(), "widescreen") == 0) return wide;
    if (strcasecmp(aspect.c_str(), "normal") == 0) return !wide;
    return true;
}

// Longer than any opening flight a level would want; the player's buttons
// stay off while it runs.
const float kMaxCameraSeconds = 600.0f;

// Seconds of one step of the camera script: below 0 is no time and beyond
// kMaxCameraSeconds is cut to it, each with a log line.
float cameraSeconds(const SceneAttributes& point, const char* name) {
    const float seconds = point.limitedNumber(name, 0.0f, kMaxCameraSeconds);
    if (seconds >= 0.0f) return seconds;
    point.log((std::string("\"") + name + "\" below 0 is read as 0").c_str());
    return 0.0f;
}

void addButtonEnablers(RozAva::TickableQueue& script, bool enable) {
    for (int i = 0; i < kPointerCount; ++i) script.add(std::make_unique<MouseButtonEnabler>(mouseOrNull(i), enable));
}

}  // namespace

// A second call keeps the factory and its ids and only swaps the host; levels made before were
// given the old one at construction.
void LevelFactory::init(LevelHost* host) {
    if (!gInstance) gInstance = std::make_unique<LevelFactory>();
    gInstance->host = host;
}

void LevelFactory::destroy() {
    gInstance.reset();
}

// Apart from a refused id, a level comes back even when its scene or its file is missing, so a
// non-null result does not mean a complete level.
std::unique_ptr<LevelModel> LevelFactory::loadLevel(const std::string& id, bool skipCameraAnim) {
    // The id becomes part of the folder and file names below, so this test has to come before a
    // path is built.
    if (!isSafeLevelId(id)) {
        Dez::Environment::instance()->debugLog("level id '%s' refused: it cannot name a level folder\n", id.c_str());
        return nullptr;
    }
    Dez::Environment* env = Dez::Environment::instance();
    // Each return below this line needs its own resumeTime, as the shutdown branch shows.
    env->pauseTime();
    auto level = std::make_unique<LevelModel>(host, false);
    const std::string folder = "res/levels/" + id;
    const std::string path = folder + "/" + id + ".level";
    SceneFactory* scenes = SceneFactory::instance();
    // A null scene is carried on: setScene accepts it, and the loaders that need a scene test for
    // it.
    SceneFactory::SceneHandle scene = scenes ? scenes->getScene(id.c_str(), folder.c_str()) : nullptr;
    if (env->isShuttingDown()) {
        // An empty, unregistered level; the scene goes back and the clock runs on.
        if (scene) scenes->releaseScene(std::move(scene));
        env->resumeTime();
        return level;
    }
    // The base zoom goes in before the level file is read, because the camera script sets the zoom
    // and pulls the camera into bounds during that read.
    if (scene) scene->getCamera()->setBaseZoom(host->getBaseZoom());
    const bool buttons = !hasNoLevelButtons(id);
    level->setScene(std::move(scene), buttons, buttons);
    readLevelFile(level.get(), path, skipCameraAnim);
    // Registered only after the read, so getId answers "unknown" for this level while its elements
    // are loading.
    ids[level.get()] = id;
    env->resumeTime();
    return level;
}

void LevelFactory::readLevelFile(LevelModel* level, const std::string& path, bool skipCameraAnim) {
    TiXmlDocument document;
    TiXmlElement* root = nullptr;
    if (Dez::XmlFileLoader::load(document, path)) root = document.RootElement();
    // Covers both a file that failed to load and one without a root element.
    if (!root) {
        const std::string problem = Dez::XmlFileLoader::problemOf(document);
        env()->debugLog("level file '%s' unreadable (%s): the level is its scene alone\n", path.c_str(),
                        problem.c_str());
        RozAva::tellPlayer("the level file %s could not be read: %s", path.c_str(), problem.c_str());
        // readRootAttributes is not reached on this path, so the debug view of an earlier level
        // would stay on without this call.
        host->setVisualDebug(false);
        return;
    }
    LevelFile file{level, path, skipCameraAnim, {}, false};
    // Comes before the elements because loadStrand copies strandGeom from the level into the
    // strands it makes.
    readRootAttributes(file, root);
    using Reader = void (LevelFactory::*)(LevelFile&, TiXmlElement*);
    static const std::map<std::string, Reader> kReaders = {
        {"camera", &LevelFactory::loadCameraAnim},       {"BallInstance", &LevelFactory::loadBall},
        {"Strand", &LevelFactory::loadStrand},           {"levelexit", &LevelFactory::loadExit},
        {"targetheight", &LevelFactory::loadGoal},       {"endonnogeom", &LevelFactory::loadGoal},
        {"endonmessage", &LevelFactory::loadGoal},       {"endoncollision", &LevelFactory::loadGoal},
        {"music", &LevelFactory::loadMusic},             {"loopsound", &LevelFactory::loadLoopSound},
        {"particles", &LevelFactory::loadParticles},     {"fire", &LevelFactory::loadFire},
        {"pipe", &LevelFactory::loadPipe},               {"signpost", &LevelFactory::loadSignPost},
    };
    // Document order has effects: a strand needs its balls above it, the first usable pipe wins,
    // and a later loop sound replaces an earlier one. Tags outside the table are passed over
    // without a log line.
    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        auto reader = kReaders.find(child->ValueStr());
        if (reader != kReaders.end()) (this->*reader->second)(file, child);
    }
    // Tested after the loop, since the pipe may stand below the exit in the file.
    if (file.exitRead && !level->getPipe()) {
        env()->debugLog("level file '%s': the exit has no pipe; captured balls go straight to the tank\n",
                        path.c_str());
    }
}

void LevelFactory::readRootAttributes(LevelFile& file, TiXmlElement* root) {
    LevelModel* level = file.level;
    // An absent attribute writes its default, apart from retrytime and zoomoutlimit, which then
    // change nothing.
    SceneAttributes attributes(root, file.path);
    if (Dez::Scene* scene = level->getScene()) scene->setAutoBoundsEnabled(attributes.flag("autobounds", false));
    level->strandGeom = attributes.flag("strandgeom", false);
    level->setAlwaysLetterboxed(attributes.flag("letterboxed", false));
    level->setTimeBugProbability(attributes.number("timebugprobability", 0.33f));
    level->allowSkip = attributes.flag("allowskip", true);
    level->textEffectsEnabled = attributes.flag("texteffects", true);
    for (int i = 0; i < kPointerCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "cursor%dcolor", i + 1);
        level->setCursorColor(i, attributes.rgb(name, kDefaultCursorColors[i]));
    }
    if (attributes.has("retrytime")) level->setRetryParams(attributes.number("retrytime", -1.0f));
    level->textColor = attributes.rgb("textcolor", 0xFFFFFFFF);
    if (attributes.has("zoomoutlimit") && level->getScene()) {
        // The -1 marks a refused value: a zoomoutlimit of 0 is logged, comes back as -1 and leaves
        // the camera's limits alone.
        const float limit = zoomAttribute(attributes, "zoomoutlimit", -1.0f);
        if (limit > 0.0f) level->getScene()->getCamera()->setZoomLimits(limit, kLargestFloat);
    }
    host->setVisualDebug(attributes.flag("visualdebug", false));
    const int required = attributes.integer("ballsrequired", 1);
    if (required >= 0) {
        level->ballsRequired = required;
    } else {
        attributes.log("a negative \"ballsrequired\" is not used; 1 is kept");
        level->ballsRequired = 1;
    }
    level->snapDistance = attributes.number("snap", 75.0f);
}

// --- balls and strands ------------------------------------------------------------

void LevelFactory::loadBall(LevelFile& file, TiXmlElement* element) {
    SceneAttributes attributes(element, file.path);
    const std::string type = attributes.required("type");
    const std::string id = attributes.required("id");
    if (!attributes.complete()) return;
    BallFactory* balls = BallFactory::instance();
    // A missing factory, an unsuitable name and an unknown type all end as null and share one log
    // line.
    std::unique_ptr<MubBall> ball = balls && isSafeName(type) ? balls->create(type) : nullptr;
    if (!ball) {
        attributes.log(("no ball of type \"" + type + "\"; the ball is skipped").c_str());
        return;
    }
    // Position, angle and discovery are set while the ball is still outside a world; add() below
    // hands it to the scene's world at once if there is one.
    ball->setPosition(attributes.number("x", 0.0f), attributes.number("y", 0.0f));
    if (attributes.has("angle")) ball->setRotation(attributes.degrees("angle"));
    ball->setDiscovered(attributes.flag("discovered", true));
    // The pointer is taken before the ball is moved away and stays good while the level keeps the
    // ball. A repeated id leaves both balls in the level, but strands further down join the newer
    // one.
    file.ballsById[id] = ball.get();
    file.level->add(std::move(ball));
}

// Both balls are looked up first: a strand to a ball that is not there yet
// changes nothing.
void LevelFactory::loadStrand(LevelFile& file, TiXmlElement* element) {
    SceneAttributes attributes(element, file.path);
    const std::string first = attributes.required("gb1");
    const std::string second = attributes.required("gb2");
    if (!attributes.complete()) return;
    auto find = [&file](const std::string& id) -> MubBall* {
        auto found = file.ballsById.find(id);
        return found == file.ballsById.end() ? nullptr : found->second;
    };
    MubBall* ball1 = find(first);
    MubBall* ball2 = find(second);
    if (!ball1 || !ball2) {
        attributes.log("a strand names a ball no earlier BallInstance made; it is skipped");
        return;
    }
    // A ball would hold such a strand twice and let it go twice when freed.
    if (ball1 == ball2) {
        attributes.log("a strand joins a ball to itself; it is skipped");
        return;
    }
    BallTemplate* type = nullptr;
    // The second ball's type is preferred: if both types have a strand image, the one of gb2 is
    // used.
    if (!ball2->getTemplate()->strandImage.empty()) {
        type = ball2->getTemplate();
    } else if (!ball1->getTemplate()->strandImage.empty()) {
        type = ball1->getTemplate();
    }
    if (!type) {
        attributes.log("neither ball type of the strand has a strand image; it is skipped");
        return;
    }
    // The balls change state only after the last test that can refuse the strand, so a skipped
    // strand leaves no ball marked as attached.
    ball1->setState(MubBall::attached);
    ball2->setState(MubBall::attached);
    auto strand = std::make_unique<MubStrand>(type, ball1, ball2);
    strand->geomEnabled = file.level->strandGeom;
    file.level->add(std::move(strand));
}

// --- exit, goals and pipe -----------------------------------------------------------

void LevelFactory::loadExit(LevelFile& file, TiXmlElement* element) {
    SceneAttributes attributes(element, file.path);
    const std::string pos = attributes.required("pos");
    if (!attributes.complete()) return;
    std::vector<int> xy;
    tokenizeInt(pos, ", ", xy);
    // Integers after the first two are ignored.
    if (xy.size() < 2) {
        attributes.log("\"pos\" needs two integers; the exit is skipped");
        return;
    }
    auto exit = std::make_unique<LevelExit>(float(xy[0]), float(xy[1]), attributes.number("radius", 0.0f));
    if (attributes.has("filter")) exit->setFilter(attributes.text("filter"));
    file.level->setExit(std::move(exit), false);
    // Set only for an exit that was really made; a skipped one raises no warning about a missing
    // pipe.
    file.exitRead = true;
}

void LevelFactory::loadGoal(LevelFile& file, TiXmlElement* element) {
    SceneAttributes attributes(element, file.path);
    // The table sends four tags here, so the tag is read again to pick the goal. A new kind of
    // goal needs both a table entry and a branch.
    const std::string kind = element->ValueStr();
    std::unique_ptr<EndCriteria> goal;
    if (kind == "targetheight") {
        const float y = attributes.requiredNumber("y");
        if (!attributes.complete()) return;
        goal = std::make_unique<EndCriteriaHeight>(y);
        // Nothing else in the level shows where a height goal lies.
        if (Dez::Scene* scene = file.level->getScene()) scene->addObject(std::make_unique<HeightGoalLine>(y));
    } else if (kind == "endonnogeom") {
        goal = std::make_unique<EndCriteriaNoGeom>();
    } else if (kind == "endonmessage") {
        const std::string id = attributes.required("id");
        if (attributes.complete())
            goal = std::make_unique<EndCriteriaMessage>(*host, id, attributes.number("delay", 0.0f));
    } else if (kind == "endoncollision") {
        const std::string id1 = attributes.required("id1");
        const std::string id2 = attributes.required("id2");
        if (attributes.complete())
            goal = std::make_unique<EndCriteriaCollision>(id1, id2, attributes.number("delay", 0.0f));
    }
    file.level->addEndCriteria(std::move(goal));
}

void LevelFactory::loadPipe(LevelFile& file, TiXmlElement* element) {
    if (file.level->getPipe()) return;  // only the first pipe counts
    SceneAttributes attributes(element, file.path);
    const std::string type = attributes.text("type", "NORMAL");
    if (!isSafeName(type)) {
        attributes.log("the pipe type cannot name an image; the pipe is skipped");
        return;
    }
    auto pipe = std::make_unique<Pipe>(type, *host);
    for (TiXmlElement* vertex = element->FirstChildElement("Vertex"); vertex;
         vertex = vertex->NextSiblingElement("Vertex")) {
        SceneAttributes point(vertex, file.path);
        pipe->add(RozAva::Vector2(point.number("x", 0.0f), point.number("y", 0.0f)));
    }
    // A pipe dropped here does not reach the level, so a later pipe element can still take its
    // place.
    if (pipe->getPoints().size() < 2) {
        attributes.log("a pipe needs two points at least; it is skipped");
        return;
    }
    file.level->setPipe(std::move(pipe));
}

// --- sounds, effects and level objects --------------------------------------------------

void LevelFactory::loadMusic(LevelFile& file, TiXmlElement* element) {
    if (const char* music = element->Attribute("id")) file.level->setMusicId(music);
}

void LevelFactory::loadLoopSound(LevelFile& file, TiXmlElement* element) {
    SceneAttributes attributes(element, file.path);
    const std::string id = attributes.required("id");
    if (!attributes.complete()) return;
    Dez::ResourceManager* resources = env()->getResourceManager();
    // A missing resource manager ends the same way as an unknown sound. The level stores a plain
    // pointer, which a later loopsound element overwrites.
    Dez::Sound* sound = resources ? resources->getSound(id) : nullptr;
    if (!sound) {
        attributes.log(("no sound \"" + id + "\"; the loop sound is skipped").c_str());
        return;
    }
    file.level->loopSound = sound;
}

void LevelFactory::loadParticles(LevelFile& file, TiXmlElement* element) {
    SceneAttributes attributes(element, file.path);
    const std::string id = attributes.required("id");
    // Without a scene there is nowhere to put the effect, so the element is dropped before one is
    // created.
    if (!attributes.complete() || !file.level->getScene()) return;
    EffectsFactory* effects = EffectsFactory::instance();
    std::unique_ptr<Effect> effect(effects ? effects->create("", id, attributes.number("depth", 0.001f)) : nullptr);
    if (!effect) {
        attributes.log(("no particle effect \"" + id + "\"; it is skipped").c_str());
        return;
    }
    file.level->getScene()->addObject(std::move(effect));
}

void LevelFactory::loadFire(LevelFile& file, TiXmlElement* element) {
    SceneAttributes attributes(element, file.path);
    // Kept in a local so that its characters last through the constructor call. The null passed
    // for an absent attribute differs from an empty string, so the fire can tell the two apart.
    const std::string particles = attributes.text("particles");
    auto fire = std::make_unique<Fire>("", attributes.number("radius", 50.0f), attributes.number("depth", 0.0f),
                                       attributes.has("particles") ? particles.c_str() : nullptr);
    fire->setPosition(attributes.number("x", 0.0f), attributes.number("y", 0.0f));
    file.level->add(std::move(fire));
}

void LevelFactory::loadSignPost(LevelFile& file, TiXmlElement* element) {
    SceneAttributes attributes(element, file.path);
    const std::string imageId = attributes.required("image");
    const std::string textKey = attributes.required("text");
    if (!attributes.complete() || !file.level->getScene()) return;
    Dez::Image* image = Dez::Environment::getImage(imageId);
    if (!image) {
        attributes.log(("no image \"" + imageId + "\"; the sign is skipped").c_str());
        return;
    }
    Dez::ResourceManager* resources = env()->getResourceManager();
    // Without a resource manager the sign shows the text key itself.
    const Dez::UString text = resources ? resources->getString(textKey) : Dez::UString(textKey.c_str());
    // Clamped before the cast below, since a float outside the range of uint8_t has no defined
    // conversion. An alpha of 0.5 becomes 127 and one of 3 becomes 255.
    const float alpha = std::clamp(attributes.number("alpha", 1.0f), 0.0f, 1.0f);
    char name[32];
    std::snprintf(name, sizeof name, "signpost%d", std::rand());
    auto sign = std::make_unique<SignPost>(
        *file.level, name, attributes.number("depth", 0.0f), image, attributes.degrees("rotation"),
        attributes.number("scalex", 1.0f), attributes.number("scaley", 1.0f), uint8_t(alpha * 255.0f),
        int(attributes.rgb("colorize", 0xFFFFFFFF)), text, attributes.text("particles", "signpostAlert"),
        attributes.flag("pulse", true));
    sign->setPosition(attributes.number("x", 0.0f), attributes.number("y", 0.0f));
    file.level->getScene()->addObject(std::move(sign));
}

// --- the opening camera script ---------------------------------------------------------

// Buttons, panning and selection off and the letterbox in; a move to every
// point of interest (unless skipped); then everything back.
void LevelFactory::loadCameraAnim(LevelFile& file, TiXmlElement* camera) {
    LevelModel* level = file.level;
    Dez::Scene* scene = level->getScene();
    if (!scene) return;
    SceneAttributes attributes(camera, file.path);
    float endX = 0.0f, endY = 0.0f;
    // Set ahead of the aspect test further down, so the end view counts even when the script is
    // dropped for this shape of screen.
    if (attributes.has("endpos") && attributes.numberPair("endpos", endX, endY)) {
        level->setEndView(RozAva::Vector2(endX, endY), zoomAttribute(attributes, "endzoom", 1.0f));
    }
    auto script = std::make_unique<RozAva::TickableQueue>();
    addButtonEnablers(*script, false);
    script->add(std::make_unique<PanningEnabler>(false));
    script->add(std::make_unique<LetterboxEnabler>(level->getHost(), true, true));
    // -1 means that no point was read yet. zoomAttribute cannot return it for a point, because its
    // fallback there is 1 and its other results are above 0.
    float startZoom = -1.0f;
    float levelZoom = 1.0f;
    RozAva::Vector2 startPosition;
    bool first = true;
    for (TiXmlElement* poi = camera->FirstChildElement("poi"); poi; poi = poi->NextSiblingElement("poi")) {
        SceneAttributes point(poi, file.path);
        float x = 0.0f, y = 0.0f;
        point.numberPair("pos", x, y);
        const RozAva::Vector2 position(x, y);
        const float zoom = zoomAttribute(point, "zoom", 1.0f);
        // Normally the first point gives the start and the last one the level's zoom: with zooms
        // 2, 1.5 and 1 the flight starts at 2 and the level zoom is 1. When skipped, each point
        // overwrites the start, so the camera begins at the last point with zoom 1.
        if (startZoom == -1.0f || file.skipCameraAnim) startZoom = zoom;
        levelZoom = zoom;
        if (first || file.skipCameraAnim) startPosition = position;
        first = false;
        // A skipped script gets no moves but keeps the steps around them, so it still ends with
        // buttons and panning on.
        if (file.skipCameraAnim) continue;
        script->add(
            std::make_unique<CameraMover>(scene, position.x, position.y, cameraSeconds(point, "traveltime"), zoom));
        const float pause = cameraSeconds(point, "pause");
        if (pause > 0.0f) script->add(std::make_unique<Pause>(pause));
    }
    // A new step that switches something off at the head of the script needs its partner in this
    // block.
    script->add(std::make_unique<LetterboxEnabler>(level->getHost(), false, false));
    script->add(std::make_unique<PanningEnabler>(true));
    addButtonEnablers(*script, true);

    // A script for the other shape of screen is freed here. The camera then keeps its place, since
    // the start position and zoom are set only below.
    if (!cameraScriptApplies(attributes)) return;
    level->setCameraAnim(std::move(script));  // a second camera element replaces the first
    // Without a point of interest the camera keeps its place and zoom.
    if (startZoom != -1.0f) {
        scene->getCamera()->setZoom(startZoom);
        level->setInitialCameraPosition(startPosition);
        level->setInitialCameraZoom(startZoom);
        level->setLevelZoom(levelZoom);
    }
    scene->ensureCameraInBounds(true, true);
}

std::unique_ptr<LevelModel> LevelFactory::cloneLevel(LevelModel* model) {
    if (ids.find(model) == ids.end()) env()->debugLog("copying a level the level factory did not make\n");
    auto copy = std::make_unique<LevelModel>(model);
    // The copy gets an entry of its own with the same id, so the original can be unloaded without
    // losing it. A copy of an unregistered level is registered as "unknown".
    ids[copy.get()] = getId(model);
    return copy;
}

void LevelFactory::unloadLevel(std::unique_ptr<LevelModel> model) {
    // The entry goes before the level is deleted; the destructor's forget() then finds nothing to
    // erase. A null model only logs.
    if (ids.erase(model.get()) == 0) env()->debugLog("unloading a level the level factory did not make\n");
    // A dialog shown over the level belongs to the flow model, not the scene.
    if (model && host) host->releaseDialogsFrom(model->getScene());
    // Deleted only after the dialogs have gone, because the scene they were shown over goes with
    // the model.
    model.reset();
}

std::string LevelFactory::getId(LevelModel* model) const {
    auto found = ids.find(model);
    return found == ids.end() ? std::string("unknown") : found->second;
}

void LevelFactory::dump() const {
    std::printf("------------------- LevelFactory --------------------\n");
    for (const auto& entry : ids) std::printf("%p -> %s\n", static_cast<void*>(entry.first), entry.second.c_str());
}
