#include "engine/platform/HomeFolderLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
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
const int kLockFileRounds = 3;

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

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

HomeFolderLock::Attempt HomeFolderLock::lockTheFolder(int& error) {
    int file = -1;
    const Attempt attempt = tryLock(folderPath, O_RDONLY | O_DIRECTORY, file, error);
    if (attempt == Attempt::locked) hold(folderFd, file);
    return attempt;
}

// Another game that puts a new game.lock in place of the same unopenable one
// at the same moment can take the name between this game's steps; each step
// looks again, a few times.
HomeFolderLock::Attempt HomeFolderLock::lockTheLockFile(int& error) {
    const std::string path = lockFilePath();
    Attempt attempt = Attempt::failed;
    for (int round = 0; round < kLockFileRounds; ++round) {
        int file = -1;
        attempt = openTheLockFile(path, file, error);
        struct stat found;
        if (attempt == Attempt::failed && mayReplace(path, error, found)) {
            attempt = replaceTheLockFile(path, found, file, error);
        }
        if (attempt == Attempt::locked) hold(lockFileFd, file);
        if (attempt != Attempt::changedMeanwhile) return attempt;
    }
    return Attempt::failed;
}

// A lock file that cannot be written (or a folder at its name) still takes a
// lock when opened read-only.
HomeFolderLock::Attempt HomeFolderLock::openTheLockFile(const std::string& path, int& fd, int& error) {
    const Attempt attempt = tryLock(path, O_RDWR | O_CREAT | O_NOFOLLOW, fd, error);
    if (attempt != Attempt::failed) return attempt;
    return tryLock(path, O_RDONLY | O_NOFOLLOW, fd, error);
}

// What this player cannot open at game.lock (a link, which is never followed,
// another user's file, a socket) would leave the folder without the lock that
// saves need, and holds nothing of the player's. A folder there is left
// alone: nothing but an empty one could be taken away.
bool HomeFolderLock::mayReplace(const std::string& path, int openError, struct stat& found) {
    if (openError != ELOOP && openError != EACCES && openError != ENXIO) return false;
    return lstat(path.c_str(), &found) == 0 && !S_ISDIR(found.st_mode);
}

// Only the very thing that could not be opened is removed, and the new file
// is made only where the name is still free: a game that put its own
// game.lock there meanwhile keeps it.
HomeFolderLock::Attempt HomeFolderLock::replaceTheLockFile(const std::string& path, const struct stat& found, int& fd,
                                                           int& error) {
    struct stat now;
    if (lstat(path.c_str(), &now) != 0 || !sameFile(now, found)) return Attempt::changedMeanwhile;
    if (unlink(path.c_str()) != 0) {
        error = errno;
        return error == ENOENT ? Attempt::changedMeanwhile : Attempt::failed;
    }
    const Attempt attempt = tryLock(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, fd, error);
    return attempt == Attempt::failed && error == EEXIST ? Attempt::changedMeanwhile : attempt;
}

// Non-blocking, and always in the same order, so that two games started at
// once never wait on each other and one of them always ends up refused.
HomeFolderLock::Result HomeFolderLock::acquire(const std::string& folder) {
    if (holds(folder)) return Result::held;
    release();
    folderPath = folder;
    std::call_once(gForkHandlerInstalled, [] { pthread_atfork(nullptr, nullptr, &closeHeldInChild); });
    int folderError = 0;
    Attempt attempt = lockTheFolder(folderError);
    int lockFileError = 0;
    if (attempt != Attempt::heldByAnother) attempt = lockTheLockFile(lockFileError);
    if (attempt == Attempt::heldByAnother) {
        release();
        lastError = EWOULDBLOCK;
        return Result::heldByAnother;
    }
    if (!holdsAny()) {
        lastError = folderError;
        return Result::unavailable;
    }
    lastError = 0;
    return Result::held;
}

HomeFolderLock::Result HomeFolderLock::claimForSave() {
    if (folderPath.empty()) return Result::unavailable;
    letGoOfAMovedLockFile();
    int error = 0;
    if (lockFileFd < 0 && lockTheLockFile(error) == Attempt::heldByAnother) return Result::heldByAnother;
    if (lockFileFd >= 0) return Result::held;
    if (folderFd < 0 && lockTheFolder(error) == Attempt::heldByAnother) return Result::heldByAnother;
    return folderFd >= 0 ? Result::held : Result::unavailable;
}

std::string HomeFolderLock::refusalToSave() {
    if (claimForSave() != Result::heldByAnother) return std::string();
    return "another game playing on this home folder holds its lock";
}

// A game.lock that was removed, or replaced by another game that could not
// open it, no longer keeps anyone out: the game lets go of it and takes what
// is there now. Where the name cannot be looked at (the folder's mode), the
// lock is kept.
void HomeFolderLock::letGoOfAMovedLockFile() {
    struct stat held;
    struct stat named;
    if (lockFileFd < 0 || fstat(lockFileFd, &held) != 0) return;
    const bool moved = lstat(lockFilePath().c_str(), &named) == 0 ? !sameFile(held, named) : errno == ENOENT;
    if (moved) letGo(lockFileFd);
}

std::string HomeFolderLock::lockFilePath() const {
    return folderPath + kLockFileName;
}

void HomeFolderLock::hold(int& slot, int file) {
    slot = file;
    rememberHeld(file);
}

void HomeFolderLock::letGo(int& slot) {
    if (slot < 0) return;
    forgetHeld(slot);
    close(slot);
    slot = -1;
}

void HomeFolderLock::release() {
    letGo(folderFd);
    letGo(lockFileFd);
}

}  // namespace Dez
