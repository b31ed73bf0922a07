#include "engine/platform/HomeFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace Dez {

namespace {
const char* const kLockFileName = "game.lock";
}  // namespace

HomeFolderLock::~HomeFolderLock() {
    release();
}

HomeFolderLock::Result HomeFolderLock::acquire(const std::string& folder) {
    if (holds(folder)) return Result::held;
    release();
    const std::string path = folder + kLockFileName;
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0) {
        lastError = errno;
        return Result::unavailable;
    }
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        lastError = errno;
        close(file);
        return lastError == EWOULDBLOCK ? Result::heldByAnother : Result::unavailable;
    }
    fd = file;
    lockedFolder = folder;
    lastError = 0;
    return Result::held;
}

void HomeFolderLock::release() {
    if (fd >= 0) close(fd);
    fd = -1;
    lockedFolder.clear();
}

}  // namespace Dez
