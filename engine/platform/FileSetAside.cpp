#include "engine/platform/FileSetAside.h"

#include <cerrno>
#include <ctime>

#include "engine/platform/Storage.h"

namespace Dez {

std::string FileSetAside::underNewName(const std::string& path, const char* kind,
                                       const std::function<int(const std::string&)>& keep, int& error) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + "." + kind + "-" + stamp;
    for (int attempt = 1; attempt <= kMaxNamesPerSecond; ++attempt) {
        const std::string name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        error = keep(name);
        if (error == 0) return name;
        if (error != EEXIST) break;
    }
    return std::string();
}

std::string FileSetAside::renamed(Storage& files, int (Storage::*step)(const char*, const char*),
                                  const std::string& path, const char* kind, int& error) {
    return underNewName(path, kind, [&](const std::string& name) {
        errno = 0;
        if ((files.*step)(path.c_str(), name.c_str()) == 0) return 0;
        return errno != 0 ? errno : EIO;
    }, error);
}

}  // namespace Dez
