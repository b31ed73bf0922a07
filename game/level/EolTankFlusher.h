#pragma once

#include "engine/core/Tickable.h"

class LevelHost;

// The end sequence's flush of the big tank: its floor opens onto deadly
// pieces, the flush force pulls the balls down and the water drains over two
// seconds. A cancelled flusher is done at its next tick.
class EolTankFlusher : public RozAva::Tickable {
public:
    // The host is that of the game whose current level has the tank.
    explicit EolTankFlusher(LevelHost& host) : host(host) {}

    bool tick() override;
    void cancel() override { cancelled = true; }

private:
    void openFloor();

    LevelHost& host;
    bool cancelled = false;
    float startTime = -1.0f;
    float liquidLevel = 0.0f;
};
