#include "engine/platform/Storage.h"

#include <sys/stat.h>

#include <cerrno>

#include "engine/core/Log.h"
#include "engine/platform/Environment.h"
#include "engine/platform/SDL2Storage.h"

namespace Dez {

namespace {

// Whether nothing at all is at path. A name that cannot be looked up for
// another reason (a folder on the way that may not be searched, a loop of
// links) may hide a file.
bool nothingAt(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

const char* Storage::reasonOf(int error, const char* fallback) {
    switch (error) {
        case kFifoNotAFile: return "it is a named pipe, not a file";
        case kSocketNotAFile: return "it is a socket, not a file";
        case kDeviceNotAFile: return "it is a device, not a file";
        case kOtherNotAFile: return "it is not a regular file";
        default: return RozAva::reasonOf(error, fallback);
    }
}

Storage& Storage::current() {
    Environment* environment = Environment::instance();
    Storage* storage = environment ? environment->getStorage() : nullptr;
    if (storage) return *storage;
    static SDL2Storage fallback;
    return fallback;
}

int Storage::FileGetSize(const char* path, int* size) {
    int handle = 0;
    if (FileOpen(path, FILE_MODE_READ, &handle) != 0) return 1;
    int result = 1;
    int measured = FileGetSize(handle);
    if (size && measured >= 0) {
        *size = measured;
        result = 0;
    }
    FileClose(handle);
    return result;
}

Storage::ReadResult Storage::readWholeFile(const std::string& path, std::string& bytes, int* error) {
    bytes.clear();
    return readWholeFile(
        path,
        [&bytes](std::size_t size) -> void* {
            bytes.assign(size, '\0');
            return &bytes[0];
        },
        error);
}

Storage::ReadResult Storage::readWholeFile(const std::string& path, std::unique_ptr<unsigned char[]>& bytes,
                                           std::size_t& size) {
    bytes.reset();
    size = 0;
    return readWholeFile(path, [&bytes, &size](std::size_t measured) -> void* {
        bytes.reset(new unsigned char[measured + 1]());
        size = measured;
        return bytes.get();
    });
}

// A file that exists but cannot be opened is no missing file: a caller that
// took it for one could write over what it holds. errno is cleared before
// each step, so what it holds after a failed one is that step's reason.
Storage::ReadResult Storage::readWholeFile(const std::string& path, const std::function<void*(std::size_t)>& allocate,
                                           int* error) {
    int handle = 0;
    errno = 0;
    if (FileOpen(path.c_str(), FILE_MODE_READ, &handle) != 0) {
        const int failure = errno;
        if (nothingAt(path)) return ReadResult::missing;
        if (error) *error = failure;
        return ReadResult::unreadable;
    }
    errno = 0;
    const int size = FileGetSize(handle);
    bool read = size >= 0;
    if (read) {
        void* room = allocate(static_cast<std::size_t>(size));
        errno = 0;
        read = size == 0 || (room && FileRead(handle, room, size) == 0);
    }
    const int failure = errno;
    FileClose(handle);
    if (!read && error) *error = failure;
    return read ? ReadResult::read : ReadResult::unreadable;
}

}  // namespace Dez
