#include "engine/platform/HomeFolderLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <initializer_list>
#include <mutex>

namespace Dez {

namespace {

const char* const kLockFileName = "game.lock";
// Every open here: not inherited across exec, and whatever lies at the name
// (a FIFO, a device) neither blocks the open nor becomes a terminal.
const int kOpenFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// The descriptors of the locks the process holds, each plus one (0 is a free
// slot), for a forked child to close: a lock taken with flock belongs to the
// open file, so a child's copy of the descriptor, in a child that outlives the
// game (SDL's message box runs in one), would keep the folder locked. The
// game holds two locks; the slots leave room for tests that hold several.
std::array<std::atomic<int>, 16> gHeldDescriptors;
std::once_flag gForkHandlerInstalled;

// In the child, right after fork: only async-signal-safe calls.
void closeHeldInChild() {
    for (std::atomic<int>& slot : gHeldDescriptors) {
        const int held = slot.exchange(0);
        if (held > 0) close(held - 1);
    }
}

void rememberHeld(int file) {
    for (std::atomic<int>& slot : gHeldDescriptors) {
        int none = 0;
        if (slot.compare_exchange_strong(none, file + 1)) return;
    }
}

void forgetHeld(int file) {
    for (std::atomic<int>& slot : gHeldDescriptors) {
        int held = file + 1;
        if (slot.compare_exchange_strong(held, 0)) return;
    }
}

}  // namespace

HomeFolderLock::~HomeFolderLock() {
    release();
}

HomeFolderLock::Attempt HomeFolderLock::tryLock(const std::string& path, int flags, int& fd, int& error) {
    const int file = open(path.c_str(), flags | kOpenFlags, 0600);
    if (file >= 0 && flock(file, LOCK_EX | LOCK_NB) == 0) {
        fd = file;
        return Attempt::locked;
    }
    error = errno;
    if (file >= 0) close(file);
    return error == EWOULDBLOCK ? Attempt::heldByAnother : Attempt::failed;
}

// A lock file that cannot be written (or a folder at its name) still takes a
// lock when opened read-only.
HomeFolderLock::Attempt HomeFolderLock::lockTheLockFile(const std::string& folder, int& error) {
    const std::string path = folder + kLockFileName;
    int file = -1;
    Attempt attempt = tryLock(path, O_RDWR | O_CREAT | O_NOFOLLOW, file, error);
    if (attempt == Attempt::failed) attempt = tryLock(path, O_RDONLY | O_NOFOLLOW, file, error);
    if (attempt == Attempt::locked) hold(lockFileFd, file);
    return attempt;
}

// Non-blocking, and always in the same order, so that two games started at
// once never wait on each other and one of them always ends up refused.
HomeFolderLock::Result HomeFolderLock::acquire(const std::string& folder) {
    if (holds(folder)) return Result::held;
    release();
    std::call_once(gForkHandlerInstalled, [] { pthread_atfork(nullptr, nullptr, &closeHeldInChild); });
    int folderError = 0;
    int file = -1;
    Attempt attempt = tryLock(folder, O_RDONLY | O_DIRECTORY, file, folderError);
    if (attempt == Attempt::locked) hold(folderFd, file);
    int lockFileError = 0;
    if (attempt != Attempt::heldByAnother) attempt = lockTheLockFile(folder, lockFileError);
    if (attempt == Attempt::heldByAnother) {
        release();
        lastError = EWOULDBLOCK;
        return Result::heldByAnother;
    }
    if (!holdsAny()) {
        lastError = folderError;
        return Result::unavailable;
    }
    lockedFolder = folder;
    lastError = 0;
    return Result::held;
}

void HomeFolderLock::hold(int& slot, int file) {
    slot = file;
    rememberHeld(file);
}

void HomeFolderLock::release() {
    for (int* fd : {&folderFd, &lockFileFd}) {
        if (*fd < 0) continue;
        forgetHeld(*fd);
        close(*fd);
        *fd = -1;
    }
    lockedFolder.clear();
}

}  // namespace Dez
