#include "engine/platform/SDL2Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

namespace Dez {

SDL2Storage::~SDL2Storage() {
    for (auto& entry : files) std::fclose(entry.second);
}

const char* SDL2Storage::stdioMode(int mode) {
    static const char* const modes[0x22 - 0x11 + 1] = {
        "rb", "r+b", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "w+b"};
    if (mode < 0x11 || mode > 0x22) return nullptr;
    return modes[mode - 0x11];
}

// stdio opens a folder for reading; reads from it then fail in odd ways.
bool SDL2Storage::isFolder(FILE* file) {
    struct stat info;
    return fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

int SDL2Storage::FileOpen(const char* path, int mode, int* handle) {
    const char* stdio = stdioMode(mode);
    if (!stdio || !handle || !path) return 1;
    FILE* file = std::fopen(path, stdio);
    if (!file) return 1;
    if (isFolder(file)) {
        std::fclose(file);
        errno = EISDIR;
        return 1;
    }
    std::lock_guard<std::mutex> guard(lock);
    if (lastHandle == INT_MAX) {
        std::fclose(file);
        return 1;
    }
    files[++lastHandle] = file;
    *handle = lastHandle;
    return 0;
}

FILE* SDL2Storage::GetFilePtr(int handle) {
    std::lock_guard<std::mutex> guard(lock);
    auto found = files.find(handle);
    return found == files.end() ? nullptr : found->second;
}

int SDL2Storage::FileRead(int handle, void* buffer, int length) {
    FILE* file = GetFilePtr(handle);
    if (!file || !buffer || length < 0) return 1;
    if (length == 0) return 0;
    return std::fread(buffer, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length) ? 0 : 1;
}

int SDL2Storage::FileWrite(int handle, const void* data, int length) {
    FILE* file = GetFilePtr(handle);
    if (!file || !data || length < 0) return 1;
    if (length == 0) return 0;
    return std::fwrite(data, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length) ? 0 : 1;
}

int SDL2Storage::FileClose(int handle) {
    FILE* file = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto found = files.find(handle);
        if (found == files.end()) return 1;
        file = found->second;
        files.erase(found);
    }
    return std::fclose(file) == 0 ? 0 : 1;
}

int SDL2Storage::FileGetSize(int handle) {
    FILE* file = GetFilePtr(handle);
    if (!file) return -1;
    long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(file);
    std::fseek(file, position, SEEK_SET);
    if (end > INT_MAX) errno = EOVERFLOW;
    if (end < 0 || end > INT_MAX) return -1;
    return static_cast<int>(end);
}

int SDL2Storage::FileLink(const char* path, const char* newPath) {
    if (!path || !newPath) return 1;
    return link(path, newPath) == 0 ? 0 : 1;
}

// Where the file system cannot refuse to replace in the rename itself, a link
// to the new name and the removal of the old one do the same in two steps;
// once the link is made, the file is under its new name whatever the removal
// does.
int SDL2Storage::FileMove(const char* path, const char* newPath) {
    if (!path || !newPath) return 1;
    if (renameat2(AT_FDCWD, path, AT_FDCWD, newPath, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return 1;
    if (link(path, newPath) != 0) return 1;
    unlink(path);
    return 0;
}

}  // namespace Dez
