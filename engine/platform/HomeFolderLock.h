#pragma once

#include <string>

namespace Dez {

// An exclusive hold on a home folder for as long as the object lives: one game
// per home folder, so that two games never write their stores over each
// other. There are two locks, one on the folder itself (which a game can take
// where it may read the folder) and one on the file "game.lock" in it (opened
// without following a symbolic link, created where the folder may be written
// to): what a game can take changes with the folder's mode, so every game
// takes each of the two it can, always the folder first, and gives up as soon
// as one of them is another's. The system lets go of them however the
// process ends, kill -9 included, and a child process forked while they are
// held does not keep them.
class HomeFolderLock {
public:
    enum class Result { held, heldByAnother, unavailable };

    HomeFolderLock() = default;
    ~HomeFolderLock();
    HomeFolderLock(const HomeFolderLock&) = delete;
    HomeFolderLock& operator=(const HomeFolderLock&) = delete;

    // Takes the locks of the folder (which ends in "/"), letting go of any
    // other folder's. heldByAnother, holding nothing, when either lock is
    // another's; unavailable when neither can be taken: the game plays
    // unguarded then rather than not at all, and errorNumber() says why the
    // folder could not be locked.
    Result acquire(const std::string& folder);
    bool holds(const std::string& folder) const { return holdsAny() && folder == lockedFolder; }
    bool holdsFolder() const { return folderFd >= 0; }
    bool holdsLockFile() const { return lockFileFd >= 0; }
    int errorNumber() const { return lastError; }

private:
    enum class Attempt { locked, heldByAnother, failed };
    static Attempt tryLock(const std::string& path, int flags, int& fd, int& error);
    Attempt lockTheLockFile(const std::string& folder, int& error);
    bool holdsAny() const { return folderFd >= 0 || lockFileFd >= 0; }
    static void hold(int& slot, int file);
    void release();

    int folderFd = -1;
    int lockFileFd = -1;
    std::string lockedFolder;
    int lastError = 0;
};

}  // namespace Dez
