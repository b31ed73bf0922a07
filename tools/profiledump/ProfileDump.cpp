// Developer tool: shows what a save file holds for the player profiles.
//
//   kezmire_profiledump <path/to/pers3.dat>
//
// Prints "mrpp", then for each profile slot its record's fields (the stats key
// only as its length: it is the player's secret) and the levels the profile may
// play on each island of the game data folder beside the tool. The save file is
// only read, never written.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/SDL2Environment.h"
#include "engine/platform/SDL2PersistenceLayer.h"
#include "engine/platform/SDL2Storage.h"
#include "game/flow/IslandFactory.h"
#include "game/profile/PlayerProfile.h"

namespace {

// Just enough environment for files to be read and diagnostics to go to the
// (hidden) debug log.
class DumpEnvironment : public Dez::SDL2Environment {
public:
    DumpEnvironment() : previous(gInstance) {
        services->storage = std::make_unique<Dez::SDL2Storage>();
        gInstance = this;
    }
    ~DumpEnvironment() override { gInstance = previous; }
    // A damaged save is told on standard error, apart from the listing on
    // standard output; a command-line tool shows no box.
    void showError(const std::string&) override {}

private:
    Dez::Environment* previous;
};

void printLevels(const PlayerProfile& profile) {
    for (const std::string& id : profile.getCompletedLevels())
        std::printf("  completed: %s balls=%d moves=%d time=%d\n", id.c_str(), profile.getLevelStatBalls(id),
                    profile.getLevelStatMoves(id), profile.getLevelStatTime(id));
    for (const std::string& id : profile.getSkippedLevels()) std::printf("  skipped: %s\n", id.c_str());
}

void printPlayable(const PlayerProfile& profile, const IslandFactory* islands) {
    for (int i = 0; islands && i < IslandFactory::ISLAND_COUNT; ++i) {
        const Island* island = islands->getIsland(i);
        std::printf("  island%d:", i + 1);
        for (int m = 0; m < island->getLevelMarkerCount(); ++m) {
            const IslandLevelMarker* level = island->getLevelMarker(m);
            if (profile.isLevelPlayable(level)) std::printf(" %s", level->getId().c_str());
        }
        std::printf("\n");
    }
}

void printProfile(int slot, const std::string& record, const IslandFactory* islands) {
    if (record.empty()) {
        std::printf("profile_%d: empty\n", slot);
        return;
    }
    if (!PlayerProfile::checkIntegrity(record)) {
        std::printf("profile_%d: damaged (%zu bytes)\n", slot, record.size());
        return;
    }
    PlayerProfile profile(slot, record);
    const char* key = profile.getKey();
    std::printf("profile_%d:\n", slot);
    std::printf("  name: %s\n", profile.getName().toUtf8());
    std::printf("  online: %d\n  corporation unlocked: %d\n  corporation destroyed: %d\n", profile.isOnlinePlayEnabled(),
                profile.isRezCorpUnlocked(), profile.isRezCorpDestroyed());
    std::printf("  whistle: %d\n  terms accepted: %d\n  moon destroyed: %d\n", profile.isWhistleUnlocked(),
                profile.areTermsAndConditionsAccepted(), profile.isCotmDestroyed());
    std::printf("  playtime: %.0f\n", double(profile.getPlayTime()));
    printLevels(profile);
    std::printf("  towerballs: %d\n  tower: %s\n", profile.getRezCorpBallCount(), profile.getTower().c_str());
    std::printf("  keylength: %zu\n", key ? std::string(key).size() : size_t(0));
    std::printf("  newballs: %d\n", profile.getNewBallCount());
    printPlayable(profile, islands);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::filesystem::path(argv[1]).filename() != "pers3.dat" || access(argv[1], R_OK) != 0) {
        std::fprintf(stderr, "usage: kezmire_profiledump <path/to/pers3.dat>\n");
        return 2;
    }
    DumpEnvironment environment;
    std::string home = std::filesystem::absolute(argv[1]).parent_path().string() + "/";
    Dez::SDL2Storage files;
    Dez::SDL2PersistenceLayer store(nullptr, Dez::UString(home.c_str()), Dez::UString(), &files,
                                    Dez::SDL2PersistenceLayer::DamagedSaves::leaveAlone);

    const std::string data = Dez::SDL2Environment::gameDataFolder();
    const bool haveData = !data.empty() && chdir(data.c_str()) == 0;
    if (haveData) IslandFactory::init();
    if (!haveData) std::fprintf(stderr, "no game data folder beside the tool: playable levels are not shown\n");

    const std::string mrpp = store.getString("mrpp");
    std::printf("mrpp: %s\n", mrpp.empty() ? "(none)" : mrpp.c_str());
    for (int slot = 0; slot < 3; ++slot)
        printProfile(slot, store.getString("profile_" + std::to_string(slot)), IslandFactory::instance());
    IslandFactory::destroy();
    return 0;
}
