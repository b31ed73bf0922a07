#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/flow/IslandLevelMarker.h"

// One island (chapter): its name, the level id of its map, its icon and its
// level entries in file order. The last entry is the island's final level.
class Island {
public:
    Island(const std::string& name, const std::string& map, const std::string& icon);
    virtual ~Island() = default;

    const std::string& getName() const { return name; }
    const std::string& getMap() const { return map; }
    const std::string& getIcon() const { return icon; }

    void add(std::unique_ptr<IslandLevelMarker> marker);
    int getLevelMarkerCount() const { return static_cast<int>(markers.size()); }
    // The entry at the index; null outside 0 .. count - 1.
    IslandLevelMarker* getLevelMarker(int index) const;
    // The first entry with the id, or null.
    IslandLevelMarker* getLevelMarker(const std::string& id) const;
    // The entry after the first one with the id; null for an unknown id or the last entry.
    IslandLevelMarker* getNextLevelMarker(const std::string& id) const;

private:
    int indexOf(const std::string& id) const;

    std::string name;
    std::string map;
    std::string icon;
    std::vector<std::unique_ptr<IslandLevelMarker>> markers;
};
