#pragma once

#include "engine/core/Tickable.h"

class LevelHost;
class LevelModel;
class SimpleParticleEffect;
class Water;

// The end sequence's first tank step: the gush pours in, the tank water
// rises and the collected balls drop into the big tank one by one. Runs for
// 4.4 s of game time; a cancelled filler is done at its next tick.
class EolTankFiller : public RozAva::Tickable {
public:
    // The level is the one that ends, whose tank is filled; without one the
    // tank is left alone. The host is the game playing it.
    EolTankFiller(LevelHost& host, LevelModel* level);

    bool tick() override;
    void cancel() override { cancelled = true; }

    int getBallsShown() const { return ballsShown; }
    float getLiquidLevel() const { return liquidLevel; }

private:
    void hideBalls();
    void runGush(float t);
    void raiseLiquid(float t);
    void showNextBall(float t);

    LevelHost& host;
    LevelModel* level;
    bool cancelled = false;
    bool gushStarted = false;
    float liquidLevel = 0.0f;
    int ballsShown = 0;
    float startTime = -1.0f;
    Water* liquid = nullptr;
    SimpleParticleEffect* gush = nullptr;
};
