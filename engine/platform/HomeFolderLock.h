#pragma once

#include <sys/stat.h>

#include <string>

#include "engine/platform/SaveGuard.h"

namespace Dez {

// An exclusive hold on a home folder for as long as the object lives: one game
// per home folder, so that two games never write their stores over each
// other. There are two locks, one on the folder itself (which a game can take
// where it may read the folder) and one on the file "game.lock" in it (opened
// without following a symbolic link, created where the folder may be written
// to; where something this player cannot open lies at that name, a link or
// another user's file, a new file takes its place): what a game can take
// changes with the folder's mode, so every game takes each of the two it can,
// always the folder first, and gives up as soon as one of them is another's.
// Since the mode can change while a game plays, a game also makes sure of the
// lock before each save (see claimForSave). The system lets go of the locks
// however the process ends, kill -9 included, and a child process forked
// while they are held does not keep them.
class HomeFolderLock : public SaveGuard {
public:
    enum class Result { held, heldByAnother, unavailable };

    HomeFolderLock() = default;
    ~HomeFolderLock() override;
    HomeFolderLock(const HomeFolderLock&) = delete;
    HomeFolderLock& operator=(const HomeFolderLock&) = delete;

    // Takes the locks of the folder (which ends in "/"), letting go of any
    // other folder's. heldByAnother, holding nothing, when either lock is
    // another's; unavailable when neither can be taken: the game plays
    // unguarded then rather than not at all, and errorNumber() says why the
    // folder could not be locked.
    Result acquire(const std::string& folder);
    // Before a save in the folder last asked for. Every save needs game.lock:
    // a save is possible only where the folder may be written to, and there
    // this game can always lock game.lock unless another game holds it. So
    // the game keeps the game.lock it holds while that name still names the
    // file it locked, and takes it where it lacks it; heldByAnother when
    // another game holds it. Where game.lock cannot be locked at all (a
    // folder at that name that cannot be opened), the folder's own lock
    // stands in for it, taken if need be; unavailable when that cannot be
    // had either.
    Result claimForSave();
    // The words of a save that claimForSave refuses.
    std::string refusalToSave() override;

    bool holds(const std::string& folder) const { return holdsAny() && folder == folderPath; }
    bool holdsFolder() const { return folderFd >= 0; }
    bool holdsLockFile() const { return lockFileFd >= 0; }
    int errorNumber() const { return lastError; }

private:
    enum class Attempt { locked, heldByAnother, failed, changedMeanwhile };
    static Attempt tryLock(const std::string& path, int flags, int& fd, int& error);
    Attempt lockTheFolder(int& error);
    Attempt lockTheLockFile(int& error);
    static Attempt openTheLockFile(const std::string& path, int& fd, int& error);
    static bool mayReplace(const std::string& path, int openError, struct stat& found);
    static Attempt replaceTheLockFile(const std::string& path, const struct stat& found, int& fd, int& error);
    void letGoOfAMovedLockFile();
    std::string lockFilePath() const;
    bool holdsAny() const { return folderFd >= 0 || lockFileFd >= 0; }
    static void hold(int& slot, int file);
    static void letGo(int& slot);
    void release();

    int folderFd = -1;
    int lockFileFd = -1;
    std::string folderPath;
    int lastError = 0;
};

}  // namespace Dez
