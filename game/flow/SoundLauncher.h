#pragma once

#include <string>

#include "engine/core/Tickable.h"

namespace Dez {
class Sound;
}

// Plays one sound once, at full volume, when the queue reaches it. A sound
// that was never reached (the queue was cleared first) is never played.
class SoundLauncher : public RozAva::Tickable {
public:
    explicit SoundLauncher(const std::string& soundId);

    bool tick() override;

private:
    Dez::Sound* sound;
};
