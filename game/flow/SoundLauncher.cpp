/*
 * Looks the sound up at construction and plays it at the tick; with no resource manager the
 * pointer stays null and the tick is silent.
 */
#include "game/flow/SoundLauncher.h"

#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"

SoundLauncher::SoundLauncher(const std::string& soundId) : sound(nullptr) {
    Dez::ResourceManager* resources = Dez::Environment::instance()->getResourceManager();
    if (resources) sound = resources->getSound(soundId);
}

bool SoundLauncher::tick() {
    if (sound) Dez::Environment::playSound(sound, false, 1.0f);
    return true;
}
