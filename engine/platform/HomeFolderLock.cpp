#include "engine/platform/HomeFolderLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>

namespace Dez {

namespace {

const char* const kLockFileName = "game.lock";
// Every open here: not inherited across exec, and whatever lies at the name
// (a FIFO, a device) neither blocks the open nor becomes a terminal.
const int kOpenFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

struct LockAttempt {
    std::string path;
    int flags;
    bool isLockFile;
};

// The descriptors of the locks the process holds, each plus one (0 is a free
// slot), for a forked child to close: a lock taken with flock belongs to the
// open file, so a child's copy of the descriptor, in a child that outlives the
// game (SDL's message box runs in one), would keep the folder locked. The
// game holds one lock; the slots leave room for tests that hold several.
std::array<std::atomic<int>, 8> gHeldDescriptors;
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

HomeFolderLock::Result HomeFolderLock::acquire(const std::string& folder) {
    if (holds(folder)) return Result::held;
    release();
    std::call_once(gForkHandlerInstalled, [] { pthread_atfork(nullptr, nullptr, &closeHeldInChild); });
    const std::string lockFile = folder + kLockFileName;
    const LockAttempt attempts[] = {
        {folder, O_RDONLY | O_DIRECTORY, false},
        {lockFile, O_RDWR | O_CREAT | O_NOFOLLOW, true},
        // A lock file that cannot be written (or a folder at its name) still
        // takes a lock when opened read-only.
        {lockFile, O_RDONLY | O_NOFOLLOW, true},
    };
    int folderError = 0;
    for (const LockAttempt& attempt : attempts) {
        const int file = open(attempt.path.c_str(), attempt.flags | kOpenFlags, 0600);
        if (file >= 0 && flock(file, LOCK_EX | LOCK_NB) == 0) {
            hold(file, folder, attempt.isLockFile);
            return Result::held;
        }
        const int error = errno;
        if (file >= 0) close(file);
        if (error == EWOULDBLOCK) {
            lastError = error;
            return Result::heldByAnother;
        }
        if (folderError == 0) folderError = error;
    }
    lastError = folderError;
    return Result::unavailable;
}

void HomeFolderLock::hold(int file, const std::string& folder, bool isLockFile) {
    fd = file;
    rememberHeld(file);
    lockedFolder = folder;
    lockFileUsed = isLockFile;
    lastError = 0;
}

void HomeFolderLock::release() {
    if (fd >= 0) {
        forgetHeld(fd);
        close(fd);
    }
    fd = -1;
    lockedFolder.clear();
    lockFileUsed = false;
}

}  // namespace Dez
