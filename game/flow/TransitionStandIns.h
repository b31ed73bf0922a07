#pragma once

#include <string>

#include "game/flow/Model.h"

// A queued step that loads a level into a slot at its first tick. It stands
// in for the transition's level loader, which also plays the loading movie.
RozAva::Tickable* makeLevelLoadStep(const std::string& id, LevelModel** slot, const char* movieName,
                                    Model::MovieParams* params, bool skipCameraAnim);
