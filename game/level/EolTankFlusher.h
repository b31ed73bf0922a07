#pragma once

#include "engine/core/Tickable.h"

class LevelHost;
class LevelModel;

// The end sequence's flush of the big tank: its floor opens onto deadly
// pieces, the flush force pulls the balls down and the water drains over two
// seconds. A cancelled flusher is done at its next tick.
class EolTankFlusher : public RozAva::Tickable {
public:
    // The level is the one that ends, whose tank is flushed; without one the
    // tank is left alone. The host is the game playing it.
    EolTankFlusher(LevelHost& host, LevelModel* level) : host(host), level(level) {}

    bool tick() override;
    void cancel() override { cancelled = true; }

private:
    void openFloor();

    LevelHost& host;
    LevelModel* level;
    bool cancelled = false;
    float startTime = -1.0f;
    float liquidLevel = 0.0f;
};
