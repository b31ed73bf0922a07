#include "support/DataFolderEnvironment.h"

#include <unistd.h>

#include <climits>
#include <memory>
#include <stdexcept>

#include "engine/platform/SDL2Storage.h"

DataFolderEnvironment::DataFolderEnvironment(const std::string& dataFolder) {
    char cwd[PATH_MAX];
    std::string target = dataFolder.empty() ? folder.path().string() : dataFolder;
    if (!getcwd(cwd, sizeof cwd) || chdir(target.c_str()) != 0)
        throw std::runtime_error("cannot enter the test data folder");
    previousFolder = cwd;
    services->storage = std::make_unique<Dez::SDL2Storage>();
}

DataFolderEnvironment::~DataFolderEnvironment() {
    [[maybe_unused]] int ignored = chdir(previousFolder.c_str());
}
