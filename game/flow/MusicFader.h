#pragma once

#include "engine/core/Tickable.h"

namespace Dez {
class Sound;
}

// Fades the current level's music (and, when asked, its loop sound) in or
// out. Two levels' music has a partner track that another step starts; a fade
// out ends the partner with the music.
class MusicFader : public RozAva::Tickable {
public:
    MusicFader(bool fadeIn, float seconds, bool withLoopSound);

    bool tick() override;
    void cancel() override;

private:
    void fadeInNow(Dez::Sound* music, Dez::Sound* loop);
    void fadeOutNow(Dez::Sound* music, Dez::Sound* partner, Dez::Sound* loop);

    bool fadeIn;
    float seconds;
    bool withLoopSound;
};
