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

// What reading, writing, moving or looking up a file of the player's can
// meet, in words that fit after its path; the system's own message only for
// what none of these covers.
std::string Storage::reasonOf(int error, const char* fallback, const char* what) {
    switch (error) {
        case 0: return fallback;
        case kFifoNotAFile: return "it is a named pipe, not a file";
        case kSocketNotAFile: return "it is a socket, not a file";
        case kDeviceNotAFile:
        case ENXIO:
        case ENODEV: return "it is a device, not a file";
        case kOtherNotAFile: return "it is not a regular file";
        case kTooLarge:
        case EOVERFLOW: return std::string("it is too large to be ") + what;
        case EISDIR: return "it is a folder, not a file";
        case ENOTEMPTY: return "a folder with files in it is there";
        case ELOOP: return "it is a link in a loop of links, or behind too many links";
        case ENOENT: return "it, or a folder on its way, is not there";
        case ENOTDIR: return "something on its way that should be a folder is not one";
        case ENAMETOOLONG: return "its name is too long";
        case EACCES: return "the permissions there do not allow it";
        case EPERM: return "the system does not allow it there";
        case EROFS: return "the disk it is on can only be read";
        case ENOSPC: return "the disk is full";
        case EDQUOT: return "the disk space this user may take is used up";
        case EFBIG: return "it would be larger than the system lets this game write";
        case EIO: return "the disk reported an error";
        case EXDEV: return "it would have to move to another disk";
        case EEXIST: return "something else already has that name";
        case EBUSY: return "the system is using it";
        case ETXTBSY: return "it is a program that is running";
        case EMFILE:
        case ENFILE: return "too many files are open";
        case ENOMEM: return "there is not enough memory";
        case EINTR: return "it was interrupted";
        case EAGAIN: return "it is busy";
        case ESTALE: return "the network disk it was on no longer has it";
        default: break;
    }
    return std::string("the system reports \"") + RozAva::reasonOf(error, fallback) + "\"";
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

Storage::ReadResult Storage::readWholeFile(const std::string& path, std::string& bytes, int* error,
                                           std::size_t largest) {
    bytes.clear();
    return readWholeFile(
        path,
        [&bytes](std::size_t size) -> void* {
            bytes.assign(size, '\0');
            return &bytes[0];
        },
        error, largest);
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
                                           int* error, std::size_t largest) {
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
    int failure = 0;
    bool read = false;
    if (size < 0) {
        failure = errno == EOVERFLOW ? kTooLarge : errno;
    } else if (static_cast<std::size_t>(size) > largest) {
        failure = kTooLarge;
    } else {
        void* room = allocate(static_cast<std::size_t>(size));
        errno = 0;
        read = size == 0 || (room && FileRead(handle, room, size) == 0);
        failure = errno;
    }
    FileClose(handle);
    if (!read && error) *error = failure;
    return read ? ReadResult::read : ReadResult::unreadable;
}

}  // namespace Dez
