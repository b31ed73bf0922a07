#include "game/flow/LevelController.h"

#include "engine/core/Log.h"
#include "game/level/EndCriteria.h"

void LevelController::doEndCriteriaMet(EndCriteria* goal, const std::string&, bool) {
    RozAva::debugLog("goal met: %s\n", goal ? goal->getKind() : "none");
}
