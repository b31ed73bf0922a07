#pragma once

#include <string>

class EndCriteria;

// The in-level controller's end of a level by a goal. Until the controller
// and its end sequence exist, a met goal is only reported.
class LevelController {
public:
    static void doEndCriteriaMet(EndCriteria* goal, const std::string& levelId, bool skipped);
};
