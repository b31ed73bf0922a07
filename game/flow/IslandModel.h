#pragma once

#include <string>
#include <vector>

class Island;
class IslandLevelMarker;

// The flow's view of the island whose map is shown: its entries (which stay
// owned by their island) and its icon. It keeps naming the last island shown
// while one of its levels is played.
class IslandModel {
public:
    virtual ~IslandModel() = default;

    void set(const Island& island);
    // The first entry with the id, or null.
    IslandLevelMarker* getLevel(const std::string& id) const;

    const std::vector<IslandLevelMarker*>& getMarkers() const { return markers; }
    const std::string& getIcon() const { return icon; }

private:
    std::vector<IslandLevelMarker*> markers;
    std::string icon;
};
