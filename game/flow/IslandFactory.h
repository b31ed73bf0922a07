#pragma once

#include <memory>
#include <string>

#include "game/flow/Island.h"

class TiXmlElement;

// Reads the five island files ("res/islands/island1.xml" to "island5.xml")
// once and owns the islands for the life of the game. A file that is missing
// or broken gives an empty island, so every slot always holds one.
class IslandFactory {
public:
    static const int ISLAND_COUNT = 5;

    static void init();
    static void destroy();
    static IslandFactory* instance() { return gInstance.get(); }

    virtual ~IslandFactory() = default;

    // Reads one island file; an empty island (logged) when it cannot be read,
    // null for an index outside 0 .. 4.
    std::unique_ptr<Island> loadIsland(int index);
    // Null outside 0 .. 4.
    Island* getIsland(int index) const;
    // The id of the island's first entry; empty when it has none.
    std::string getFirstLevelId(int index) const;

private:
    std::unique_ptr<IslandLevelMarker> readLevelEntry(const TiXmlElement& entry, const std::string& file);
    void readCutscene(IslandLevelMarker& marker, const char* value, const std::string& file);
    void readOcd(IslandLevelMarker& marker, const char* value, const std::string& file);

    static std::unique_ptr<IslandFactory> gInstance;

    std::unique_ptr<Island> islands[ISLAND_COUNT];
};
