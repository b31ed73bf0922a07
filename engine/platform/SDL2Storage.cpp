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

// The stdio mode of each valid open mode and the open(2) access behind it.
struct SDL2Storage::OpenMode {
    const char* stdio;
    int access;
    bool truncate;
};

const SDL2Storage::OpenMode* SDL2Storage::openMode(int mode) {
    static const OpenMode read{"rb", O_RDONLY, false};
    static const OpenMode update{"r+b", O_RDWR, false};
    static const OpenMode create{"w+b", O_RDWR | O_CREAT, true};
    static const OpenMode* const modes[0x22 - 0x11 + 1] = {
        &read,   &update, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &create};
    if (mode < 0x11 || mode > 0x22) return nullptr;
    return modes[mode - 0x11];
}

int SDL2Storage::notAFile(mode_t type) {
    if (S_ISDIR(type)) return EISDIR;
    if (S_ISFIFO(type)) return kFifoNotAFile;
    if (S_ISSOCK(type)) return kSocketNotAFile;
    if (S_ISCHR(type) || S_ISBLK(type)) return kDeviceNotAFile;
    return kOtherNotAFile;
}

// The open never waits (without O_NONBLOCK, opening a FIFO waits for a
// writer) and never makes a terminal the process's own; what it opened is
// looked at before anything reads, truncates or writes it, and only a regular
// file is kept, blocking again as stdio expects. The descriptor is not
// inherited across exec.
FILE* SDL2Storage::openRegularFile(const char* path, const OpenMode& mode) {
    const int fd = ::open(path, mode.access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A socket cannot be opened at all; say what it is rather than ENXIO.
        const int failure = errno;
        struct stat info;
        errno = failure == ENXIO && stat(path, &info) == 0 && !S_ISREG(info.st_mode) ? notAFile(info.st_mode) : failure;
        return nullptr;
    }
    struct stat info;
    int error = 0;
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = notAFile(info.st_mode);
    } else if ((mode.truncate && ftruncate(fd, 0) != 0) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = errno;
    }
    FILE* file = error == 0 ? fdopen(fd, mode.stdio) : nullptr;
    if (!file) {
        if (error == 0) error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

int SDL2Storage::FileOpen(const char* path, int mode, int* handle) {
    const OpenMode* how = openMode(mode);
    if (!how || !handle || !path) return 1;
    FILE* file = openRegularFile(path, *how);
    if (!file) return 1;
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

// The new name is the file's own, even where path is a symbolic link: a
// second name of the link would lead to whatever is saved through it next.
int SDL2Storage::FileLink(const char* path, const char* newPath) {
    if (!path || !newPath) return 1;
    return linkat(AT_FDCWD, path, AT_FDCWD, newPath, AT_SYMLINK_FOLLOW) == 0 ? 0 : 1;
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
