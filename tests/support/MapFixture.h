#pragma once

#include <string>
#include <vector>

#include "support/GameFlowFixture.h"

namespace Dez {
class Scene;
}

// The game flow with what the maps need: a string table, the sounds and
// images the map presentation and its gizmos use, the effects "unlockfuse"
// and "unlockburst", islands from given files and profiles from given records.
class MapFixture : public GameFlowFixture {
protected:
    // The built game data, whose world map and animations the fixture uses.
    explicit MapFixture(const std::string& gameDir);
    // The same with the given string table in place of the fixture's own.
    MapFixture(const std::string& gameDir, const std::string& strings);
    ~MapFixture() override;

    // Island files by index (0 to 4); the others stay missing, so empty.
    void islands(const std::vector<std::string>& files);
    // Profile records by slot ("" leaves the slot empty) and the current slot.
    void profiles(const std::vector<std::string>& records, int current);
    // Loads the world map from the real scene file and enters the world state.
    Dez::Scene* enterWorld();
    // Loads an island map of the given scene text and enters the island state.
    Dez::Scene* enterIsland(const std::string& sceneXml);
    // How often the sound with that file name (under "sounds/") was played.
    int plays(const std::string& soundPath);

    std::string gameDir;
};
