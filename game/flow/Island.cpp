/*
 * Keeps an island's level entries in the order they were added, and finds them by position or by
 * id.
 */
#include "game/flow/Island.h"

Island::Island(const std::string& name, const std::string& map, const std::string& icon)
    : name(name), map(map), icon(icon) {}

void Island::add(std::unique_ptr<IslandLevelMarker> marker) {
    // A null marker is dropped, so the factory can pass on a skipped entry unchecked.
    if (marker) markers.push_back(std::move(marker));
}

IslandLevelMarker* Island::getLevelMarker(int index) const {
    if (index < 0 || index >= getLevelMarkerCount()) return nullptr;
    return markers[index].get();
}

IslandLevelMarker* Island::getLevelMarker(const std::string& id) const {
    return getLevelMarker(indexOf(id));
}

IslandLevelMarker* Island::getNextLevelMarker(const std::string& id) const {
    int index = indexOf(id);
    // Without the test an unknown id, -1, would become index 0 and return the first entry.
    return index < 0 ? nullptr : getLevelMarker(index + 1);
}

int Island::indexOf(const std::string& id) const {
    for (int i = 0; i < getLevelMarkerCount(); ++i) {
        if (markers[i]->getId() == id) return i;
    }
    return -1;
}
