#pragma once

#include <string>

namespace Dez {

// An exclusive lock on the file "game.lock" in the home folder, held for as long as the
// object lives: one game per home folder, so that two games never write their
// stores over each other. The system lets go of it however the process ends,
// kill -9 included.
class HomeFolderLock {
public:
    enum class Result { held, heldByAnother, unavailable };

    HomeFolderLock() = default;
    ~HomeFolderLock();
    HomeFolderLock(const HomeFolderLock&) = delete;
    HomeFolderLock& operator=(const HomeFolderLock&) = delete;

    // Takes the lock of the folder (which ends in "/"), letting go of any
    // other folder's. unavailable when the folder cannot hold a lock at all
    // (no lock file, a file system without locks): the game plays unguarded
    // then rather than not at all; errorNumber() says why.
    Result acquire(const std::string& folder);
    bool holds(const std::string& folder) const { return fd >= 0 && folder == lockedFolder; }
    int errorNumber() const { return lastError; }

private:
    void release();

    int fd = -1;
    std::string lockedFolder;
    int lastError = 0;
};

}  // namespace Dez
