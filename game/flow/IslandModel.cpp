/*
 * Copies an island's icon and borrows pointers to its entries, so the island must outlive their
 * use here.
 */
#include "game/flow/IslandModel.h"

#include "game/flow/Island.h"

void IslandModel::set(const Island& island) {
    // Replaces the entries of the island shown before.
    markers.clear();
    for (int i = 0; i < island.getLevelMarkerCount(); ++i) markers.push_back(island.getLevelMarker(i));
    icon = island.getIcon();
}

IslandLevelMarker* IslandModel::getLevel(const std::string& id) const {
    for (IslandLevelMarker* marker : markers) {
        if (marker->getId() == id) return marker;
    }
    return nullptr;
}
