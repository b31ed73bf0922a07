#pragma once

#include "engine/scene/SceneObject.h"

class LevelHost;
class TimeBug;

namespace Dez {
class Image;
}

// The flash that slows the game almost to a stop and lets time run again. Its
// first tick starts it: the game's time factor drops to 0.016 and, when a time
// bug was clicked, the level is swapped for the newest undo point; then the
// factor climbs by 0.016 per tick until it is back at 1.0, and the effect is
// done. Without a bug it is the game's plain time-flash. Its creator adds it
// to the host's overlay scene.
class UndoEffect : public Dez::SceneObject {
public:
    // Loaded by the first effect and kept; cleared when the game starts.
    static Dez::Image* gImage;

    UndoEffect(LevelHost& host, TimeBug* bug);
    ~UndoEffect() override = default;

    bool tick() override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    // Runs a pending undo at once; the effect stays pending.
    void cancel() override;

    bool isPending() const { return pending; }
    // The additive grey of the flash at a time factor: bright while time is
    // slowest, black once the factor reaches 0.5.
    static int greyLevel(float timeFactor);

private:
    LevelHost& host;
    bool pending = true;
    TimeBug* timeBug;  // not owned; forgotten once the undo has run
};
