/*
 * Holds the data of one level entry and answers questions about its prerequisites. The factory
 * fills in the cutscene after construction.
 */
#include "game/flow/IslandLevelMarker.h"

#include <algorithm>

IslandLevelMarker::IslandLevelMarker(const std::string& id, const Dez::UString& name, const Dez::UString& text,
                                     const std::vector<std::string>* prerequisites, const std::string& onComplete)
    : id(id), name(name), text(text), onComplete(onComplete) {
    // The caller's list is copied, so it may go away afterwards.
    if (prerequisites) this->prerequisites = std::make_unique<std::vector<std::string>>(*prerequisites);
}

int IslandLevelMarker::getPrerequisiteCount() const {
    // A null list and an empty one both count as no prerequisites.
    return prerequisites ? static_cast<int>(prerequisites->size()) : 0;
}

std::string IslandLevelMarker::getPrerequisite(int index) const {
    if (index < 0 || index >= getPrerequisiteCount()) return std::string();
    return (*prerequisites)[index];
}

bool IslandLevelMarker::dependsOn(const std::string& levelId) const {
    return prerequisites && std::find(prerequisites->begin(), prerequisites->end(), levelId) != prerequisites->end();
}

void IslandLevelMarker::setCutscene(const std::string& first, const std::string& second, const std::string& third) {
    // The three names are set together, which is why hasCutscene needs to test only the middle
    // one.
    cutsceneIntro = std::make_unique<std::string>(first);
    cutsceneMovie = std::make_unique<std::string>(second);
    cutsceneOutro = std::make_unique<std::string>(third);
}
