#include "support/FaultyStorage.h"

#include <cerrno>

namespace {

int failWith(int error) {
    errno = error;
    return 1;
}

}  // namespace

int FaultyStorage::FileOpen(const char* path, int mode, int* handle) {
    auto refused = path ? openErrors.find(path) : openErrors.end();
    if (refused != openErrors.end()) return failWith(refused->second);
    return SDL2Storage::FileOpen(path, mode, handle);
}

int FaultyStorage::FileLink(const char* path, const char* newPath) {
    return linkError != 0 ? failWith(linkError) : SDL2Storage::FileLink(path, newPath);
}

int FaultyStorage::FileMove(const char* path, const char* newPath) {
    return moveError != 0 ? failWith(moveError) : SDL2Storage::FileMove(path, newPath);
}
