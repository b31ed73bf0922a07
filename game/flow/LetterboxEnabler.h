#pragma once

#include "engine/core/Tickable.h"

class LevelHost;

// Brings the letterbox bands of the host's current level in or out.
class LetterboxEnabler : public RozAva::Tickable {
public:
    LetterboxEnabler(LevelHost& host, bool on, bool atOnce);

    bool tick() override;
    void cancel() override;

private:
    LevelHost& host;
    bool on;
    bool atOnce;
};
