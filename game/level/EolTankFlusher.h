#pragma once

#include "engine/core/Tickable.h"

// The end sequence's flush of the big tank: its floor opens onto deadly
// pieces, the flush force pulls the balls down and the water drains over two
// seconds. A cancelled flusher is done at its next tick.
class EolTankFlusher : public RozAva::Tickable {
public:
    bool tick() override;
    void cancel() override { cancelled = true; }

private:
    void openFloor();

    bool cancelled = false;
    float startTime = -1.0f;
    float liquidLevel = 0.0f;
};
