// Stand-ins for the flow's level transitions, which the in-level controller's
// restart and exit messages call; they only report the request until the
// transitions are built.
#include "engine/core/Log.h"
#include "game/flow/Model.h"

void Model::playLevel(const std::string& id, bool skipCameraAnim) {
    RozAva::debugLog("play level '%s' (camera %s) requested\n", id.c_str(), skipCameraAnim ? "skipped" : "shown");
}

void Model::showWorld(bool transitionIn, bool transitionOut) {
    RozAva::debugLog("world map requested (%d, %d)\n", int(transitionIn), int(transitionOut));
}

void Model::showIslandMap(bool transition) {
    RozAva::debugLog("island map requested (%d)\n", int(transition));
}
