/*
 * Starts or ends the sounds of the current level in one step. tick() does its work through
 * cancel() and reports the end at once, so a skipped fader leaves the same sounds as one that ran;
 * the fade itself is left to the sound player.
 */
#include "game/flow/MusicFader.h"

#include <string>

#include "engine/audio/SoundPlayer.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"

namespace {

std::string partnerTrack(const std::string& music) {
    if (music == "SOUND_LEVEL_GENETICSORTINGMACHINE_TEMP_DWTD1") return "SOUND_LEVEL_GENETICSORTINGMACHINE_ALTERNATE";
    if (music == "SOUND_LEVEL_MOM_REVEILLEDNT") return "SOUND_SCENE_MOM_MOMMUSIC";
    // Other tracks have no partner; soundOrNull() turns the empty name into null, and the fade
    // skips it.
    return std::string();
}

Dez::Sound* soundOrNull(const std::string& id) {
    Dez::ResourceManager* resources = Dez::Environment::instance()->getResourceManager();
    return resources && !id.empty() ? resources->getSound(id) : nullptr;
}

}  // namespace

MusicFader::MusicFader(bool fadeIn, float seconds, bool withLoopSound)
    : fadeIn(fadeIn), seconds(seconds), withLoopSound(withLoopSound) {}

bool MusicFader::tick() {
    cancel();
    return true;
}

void MusicFader::cancel() {
    LevelModel* level = Rez::instance()->model->getLevelModel();
    // The level is looked up when the step runs, not when it is made, so the fader acts on
    // whichever level is current by then.
    if (!level) return;
    const std::string& musicId = level->getMusicId();
    Dez::Sound* music = soundOrNull(musicId);
    Dez::Sound* partner = soundOrNull(partnerTrack(musicId));
    Dez::Sound* loop = withLoopSound ? level->loopSound : nullptr;
    if (fadeIn) {
        fadeInNow(music, loop);
    } else {
        fadeOutNow(music, partner, loop);
    }
}

void MusicFader::fadeInNow(Dez::Sound* music, Dez::Sound* loop) {
    Dez::SoundPlayer* player = Dez::Environment::instance()->getSoundPlayer();
    if (!player) return;
    for (Dez::Sound* sound : {music, loop}) {
        if (!sound) continue;
        // Zero or negative seconds means no fade: the sound starts at once.
        if (seconds > 0.0f) {
            player->fadeIn(sound, seconds, true);
        } else {
            player->playSound(sound, 1.0f, true);
        }
    }
}

void MusicFader::fadeOutNow(Dez::Sound* music, Dez::Sound* partner, Dez::Sound* loop) {
    Dez::SoundPlayer* player = Dez::Environment::instance()->getSoundPlayer();
    if (!player) return;
    // Null entries are skipped, so a missing partner or loop sound does not keep the music from
    // ending.
    for (Dez::Sound* sound : {music, partner, loop}) {
        if (!sound) continue;
        if (seconds > 0.0f) {
            player->fadeOut(sound, seconds);
        } else {
            player->stopSound(sound);
        }
    }
}
