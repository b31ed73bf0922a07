#include "engine/platform/Environment.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/ResourceManager.h"
#include "engine/platform/Game.h"

namespace Dez {

void Environment::init(Game* attachedGame, int width, int height, const char* title, unsigned char* key) {
    (void)width;
    (void)height;
    (void)title;
    (void)key;
    game = attachedGame;
}

void Environment::destroy() {
    game = nullptr;
}

// Before the renderer exists there is no drawing surface: it measures 0 x 0.
int Environment::screenWidth() {
    Graphics* graphics = instance()->getGraphics();
    return graphics ? graphics->getWidth() : 0;
}

int Environment::screenHeight() {
    Graphics* graphics = instance()->getGraphics();
    return graphics ? graphics->getHeight() : 0;
}

float Environment::getUIScaleFactor() {
    Graphics* graphics = getGraphics();
    return graphics ? graphics->getUIScaleFactor() : 1.0f;
}

// A missing id (or no resource manager yet) hands the player a null sound,
// which it reports.
static Sound* soundById(const char* id) {
    ResourceManager* resources = Environment::instance()->getResourceManager();
    return resources && id ? resources->getSound(id) : nullptr;
}

void Environment::playSound(const char* id, bool loop, float volume) {
    playSound(soundById(id), loop, volume);
}

void Environment::stopSound(const char* id) {
    stopSound(soundById(id));
}

void Environment::playSound(Sound* sound, bool loop, float volume) {
    if (SoundPlayer* player = instance()->getSoundPlayer()) player->playSound(sound, volume, loop);
}

void Environment::stopSound(Sound* sound) {
    if (SoundPlayer* player = instance()->getSoundPlayer()) player->stopSound(sound);
}

// Before the resource manager exists no image is known.
Image* Environment::getImage(const std::string& id) {
    ResourceManager* resources = instance()->getResourceManager();
    return resources ? resources->getImage(id) : nullptr;
}

Image* Environment::getImage(const char* id, Image* fallback) {
    return id ? getImage(std::string(id), fallback) : nullptr;
}

Image* Environment::getImage(const std::string& id, Image* fallback) {
    Image* image = getImage(id);
    return image ? image : fallback;
}

void Environment::writeCoreLogLine(const char* line) {
    if (Environment* environment = instance()) environment->debugLog("%s", line);
}

void Environment::fireMouseAdded(int index) {
    if (game) game->handleMouseAdded(index);
}

void Environment::fireMouseRemoved(int index) {
    if (game) game->handleMouseRemoved(index);
}

}  // namespace Dez

namespace Dez {

// The XML library this system links has no file hooks to install: every XML
// file is read whole through the storage by the one XML loader instead.
void Environment::InitTinyXML() {}

}  // namespace Dez
