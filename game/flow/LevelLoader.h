#pragma once

#include <memory>
#include <string>

#include "game/animation/MoviePlayer.h"
#include "game/flow/Model.h"

class LevelModel;

// Loads a level into a slot of the flow model at its first tick, in that one
// update, behind the transition movie that covers the screen. Its own looping
// movie only registers and leaves at once, so it is never drawn; the loader
// finishes in the update it loads in.
class LevelLoader : public MoviePlayer {
public:
    LevelLoader(Model& model, const std::string& id, std::unique_ptr<LevelModel>* slot, const char* movieName,
                Model::MovieParams* params, bool skipCameraAnim);

    bool tick() override;

    const std::string& getLevelId() const { return levelId; }

private:
    // The buttons and labels the level's screen needs, and the tower of the
    // levels that hold one.
    void layOut(LevelModel* level);
    void placeInCorner(LevelModel* level, const char* buttonId);
    void placeTowerLabels(LevelModel* level);
    void keepAtRightEdge(LevelModel* level);

    std::string levelId;
    std::unique_ptr<LevelModel>* slot;
    bool skipCameraAnim;
};
