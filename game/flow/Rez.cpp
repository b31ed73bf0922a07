#include "game/flow/Rez.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/core/Messenger.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"
#include "engine/resources/ResourceManager.h"
#include "game/animation/AnimationFactory.h"
#include "game/balls/BallFactory.h"
#include "game/content/SceneFactory.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/Particle.h"

#include "physics/MaterialFactory.h"

namespace {

bool parseHexKey(const char* text, unsigned char* out, size_t size) {
    if (!text || std::strlen(text) != size * 2) return false;
    for (size_t i = 0; i < size * 2; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    for (size_t i = 0; i < size; ++i) {
        char byte[3] = {text[2 * i], text[2 * i + 1], 0};
        out[i] = static_cast<unsigned char>(std::strtoul(byte, nullptr, 16));
    }
    return true;
}

Dez::Environment* env() {
    return Dez::Environment::instance();
}

}  // namespace

Rez* Rez::gInstance = nullptr;

const unsigned char Rez::k1[24] = {0x4b, 0x65, 0x7a, 0x6d, 0x69, 0x72, 0x65, 0x2d, 0x6d, 0x75, 0x62, 0x2d,
                                   0x73, 0x61, 0x76, 0x65, 0x2d, 0x6b, 0x65, 0x79, 0x2d, 0x30, 0x30, 0x31};

Rez* Rez::instance() {
    if (!gInstance) gInstance = new Rez();
    return gInstance;
}

void Rez::destroy() {
    delete gInstance;
    gInstance = nullptr;
}

unsigned char* Rez::saveFileKey() {
    static unsigned char key[24];
    std::memcpy(key, k1, sizeof key);
    const char* setting = std::getenv("KEZMIRE_OLD_SAVE_KEY");
    if (setting && !parseHexKey(setting, key, sizeof key)) {
        env()->debugLog("KEZMIRE_OLD_SAVE_KEY ignored: it must be 48 hexadecimal digits\n");
        std::memcpy(key, k1, sizeof key);
    }
    return key;
}

Rez::Rez() {
    RozAva::Messenger::init();
    version = "1.5linux";
    version += "64";
}

Rez::~Rez() {
    // Scene templates hold copies of cached animations, effects made from
    // effect templates and bodies made of materials: they go first.
    SceneFactory::destroy();
    MaterialFactory::destroy();
    if (Particle::spRezInstance == this) Particle::spRezInstance = nullptr;
    EffectsFactory::destroy();
    AnimationFactory::destroy();
    RozAva::Messenger::destroy();
    BallFactory::destroy();
}

void Rez::preInitLoad() {
    env()->disableFullScreenToggle();
    Dez::ResourceManager* resources = env()->getResourceManager();
    resources->parseResourceFile("properties/resources.xml", env()->getCryptoKey());
    resources->loadResourceGroup("bootstrap");
    resources->loadResourceGroup("init");
    for (int i = 0; i < env()->getMouseCount(); ++i) env()->getMouse(i)->setVisible(false);
    env()->showSystemMouse(false);
}

void Rez::preInitDraw(Dez::Graphics*) {}

// The game's factories in their fixed order: profiles, levels, scenes,
// animations, balls, movies, islands, materials, effects.
void Rez::init() {
    env()->sleep(500);
    SceneFactory::init();
    AnimationFactory::init();
    BallFactory::init();

    MaterialFactory::init("properties/materials.xml");
    EffectsFactory::init("properties/fx.xml");
    // The game's own code asks for these by name.
    EffectsFactory::instance()->reportMissing(
        {"splash", "geomExplosionDust", "timebugFizz", "whistle", "unlockfuse", "unlockburst", "signpostAlert"});
    Particle::init();
}

void Rez::loadAnimations() {
    static const char* const kInterfaceAnimations[] = {
        "level_name_popup", "closer",         "ball_counter",     "ball_counter_ocd",
        "discovery",        "island_name_in", "island_name_loop", "island_name_out"};
    for (const char* name : kInterfaceAnimations) {
        if (env()->isShuttingDown()) return;
        if (!AnimationFactory::instance()->loadAnim(name, nullptr, true))
            env()->debugLog("animation '%s' did not load\n", name);
    }
}

void Rez::load() {
    if (env()->isShuttingDown()) return;
    env()->debugLog("loading game (version %s)...\n", version.c_str());
    if (env()->isShuttingDown()) return;
    env()->getResourceManager()->loadResourceGroup("common");
    env()->debugLog("loading 'common' complete.\n");
    if (env()->isShuttingDown()) return;
    if (AnimationFactory::instance()) loadAnimations();
    if (env()->isShuttingDown()) return;
    env()->debugLog("loading game complete.\n");
}

void Rez::loadComplete() {
    env()->enableFullScreenToggle();
}

void Rez::update() {
    countUpdate();
    Particle::cacheTickGameTime();
}

void Rez::countUpdate() {
    ++updateCount;
    ticksSinceBase += 1.0f;
}

void Rez::updateFraction(float) {}

void Rez::draw(Dez::Graphics*) {}

void Rez::windowResized(int oldWidth, int oldHeight, int newWidth, int newHeight) {
    env()->debugLog("resized from %dx%d to %dx%d\n", oldWidth, oldHeight, newWidth, newHeight);
}

void Rez::fullscreenToggled(bool) {}

void Rez::preShutdown() {}

void Rez::handleMouseAdded(int index) {
    if (primaryMouseId == -1 || index < primaryMouseId) primaryMouseId = index;
}

void Rez::handleMouseRemoved(int index) {
    if (index != primaryMouseId) return;
    primaryMouseId = -1;
    for (int i = 0; i < env()->getMouseCount(); ++i) {
        if (env()->getMouse(i)->isConnected()) {
            primaryMouseId = i;
            return;
        }
    }
}

void Rez::focusLost() {
    env()->setMute(true);
}

void Rez::focusGained() {
    env()->setMute(false);
}

void Rez::toggleMute() {
    muted = !muted;
    env()->setMute(muted);
}

float Rez::getGameTime() const {
    return gameTimeBase + ticksSinceBase / float(env()->getUpdateRate()) * timeFactor;
}

float Rez::getAppTime() const {
    return env()->getTime();
}

void Rez::updateGameTime() {
    gameTimeBase = getGameTime();
    ticksSinceBase = 0.0f;
}

void Rez::setTimeFactor(float factor) {
    updateGameTime();
    timeFactor = factor;
}

void Rez::pushGameTime() {
    updateGameTime();
    savedGameTimes.push_back(gameTimeBase);
}

void Rez::popGameTime() {
    if (savedGameTimes.empty()) return;
    gameTimeBase = savedGameTimes.back();
    savedGameTimes.pop_back();
}

void Rez::discardGameTime() {
    if (!savedGameTimes.empty()) savedGameTimes.pop_back();
}

void Rez::clearGameTimeStack() {
    savedGameTimes.clear();
}
