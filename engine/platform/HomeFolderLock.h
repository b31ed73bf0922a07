#pragma once

#include <string>

namespace Dez {

// An exclusive hold on a home folder for as long as the object lives: one game
// per home folder, so that two games never write their stores over each
// other. The lock is on the folder itself, which every game that can use the
// folder can open read-only whatever lies in it; only where the folder cannot
// be locked (it cannot be read, or its file system refuses locks on folders)
// is it on the file "game.lock" in it, opened without following a symbolic
// link. The system lets go of it however the process ends, kill -9 included,
// and a child process forked while it is held does not keep it.
class HomeFolderLock {
public:
    enum class Result { held, heldByAnother, unavailable };

    HomeFolderLock() = default;
    ~HomeFolderLock();
    HomeFolderLock(const HomeFolderLock&) = delete;
    HomeFolderLock& operator=(const HomeFolderLock&) = delete;

    // Takes the lock of the folder (which ends in "/"), letting go of any
    // other folder's. unavailable when neither the folder nor its lock file
    // can be locked: the game plays unguarded then rather than not at all;
    // errorNumber() says why the folder could not be.
    Result acquire(const std::string& folder);
    bool holds(const std::string& folder) const { return fd >= 0 && folder == lockedFolder; }
    // Whether the lock held is on the lock file rather than on the folder.
    bool onLockFile() const { return lockFileUsed; }
    int errorNumber() const { return lastError; }

private:
    void hold(int file, const std::string& folder, bool isLockFile);
    void release();

    int fd = -1;
    std::string lockedFolder;
    bool lockFileUsed = false;
    int lastError = 0;
};

}  // namespace Dez
