#include "app/CommandLine.h"

#include <libgen.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "engine/platform/SDL2Environment.h"
#include "game/flow/Rez.h"
#include "game/content/SafeName.h"

namespace {

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool checkCommandLine(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        printf("Usage: %s [<levelname>]\n", basename(argv[0]));
        return false;
    }
    if (argc == 1) return true;

    std::string levelPath = std::string("res/levels/") + argv[1];
    // Levels are loaded from the game data folder beside the executable, so
    // that is where the name is checked, whatever folder we were started from.
    std::string dataFolder = Dez::SDL2Environment::gameDataFolder();
    if (!isSafeLevelId(argv[1]) || dataFolder.empty() || !isDirectory(dataFolder + "/" + levelPath)) {
        printf("\"%s\" is not a directory!\n", levelPath.c_str());
        return false;
    }
    Rez::instance()->setStartupLevel(argv[1]);
    return true;
}
