#include "engine/platform/HomeFolderLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/TempFolder.h"

using Dez::HomeFolderLock;

namespace {

namespace fs = std::filesystem;

TEST(HomeFolderLockTest, OneHolderAtATimeUntilItLetsGo) {
    TempFolder folder;
    const std::string home = folder.path().string() + "/";
    auto first = std::make_unique<HomeFolderLock>();
    ASSERT_EQ(HomeFolderLock::Result::held, first->acquire(home));
    EXPECT_EQ(HomeFolderLock::Result::held, first->acquire(home));  // asked again: still its own

    HomeFolderLock second;
    EXPECT_EQ(HomeFolderLock::Result::heldByAnother, second.acquire(home));
    first.reset();
    EXPECT_EQ(HomeFolderLock::Result::held, second.acquire(home));

    // Moving to another folder lets go of the first.
    TempFolder other;
    EXPECT_EQ(HomeFolderLock::Result::held, second.acquire(other.path().string() + "/"));
    HomeFolderLock third;
    EXPECT_EQ(HomeFolderLock::Result::held, third.acquire(home));
}

// Whether another open file description could take an exclusive lock on path.
bool lockable(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool locked = file >= 0 && flock(file, LOCK_EX | LOCK_NB) == 0;
    if (file >= 0) close(file);
    return locked;
}

// A game holds both the folder and its game.lock, and one whose folder mode
// let another game take only one of the two is refused by either; refused,
// it keeps neither.
TEST(HomeFolderLockTest, EitherLockHeldElsewhereRefusesAndARefusedGameKeepsNeither) {
    for (const char* heldElsewhere : {"", "game.lock"}) {
        SCOPED_TRACE(heldElsewhere);
        TempFolder folder;
        const std::string home = folder.path().string() + "/";
        const std::string lockFile = home + "game.lock";
        const std::string elsewhere = home + heldElsewhere;
        const int other = ::open(elsewhere.c_str(), O_RDONLY | O_CLOEXEC | (elsewhere == home ? 0 : O_CREAT), 0600);
        ASSERT_GE(other, 0);
        ASSERT_EQ(0, flock(other, LOCK_EX | LOCK_NB));

        HomeFolderLock refused;
        EXPECT_EQ(HomeFolderLock::Result::heldByAnother, refused.acquire(home));
        EXPECT_FALSE(refused.holds(home));
        // The folder, taken before its game.lock was found held, is let go.
        EXPECT_TRUE(elsewhere == home || lockable(home));
        close(other);

        HomeFolderLock game;
        ASSERT_EQ(HomeFolderLock::Result::held, game.acquire(home));
        EXPECT_TRUE(game.holdsFolder());
        EXPECT_TRUE(game.holdsLockFile());
        EXPECT_FALSE(lockable(home));
        EXPECT_FALSE(lockable(lockFile));
    }
}

TEST(HomeFolderLockTest, AFolderWithoutRoomForTheLockIsUnavailable) {
    TempFolder folder;
    HomeFolderLock lock;
    EXPECT_EQ(HomeFolderLock::Result::unavailable, lock.acquire(folder.file("missing") + "/"));
    EXPECT_EQ(ENOENT, lock.errorNumber());
}

// Whatever lies at game.lock, one holder per folder, and a link there is
// never followed: the file it names is neither made nor changed.
TEST(HomeFolderLockTest, WhateverLiesAtTheLockFileTheFolderHasOneHolder) {
    enum class Planted { folder, linkToAFile, linkToNothing };
    for (Planted planted : {Planted::folder, Planted::linkToAFile, Planted::linkToNothing}) {
        TempFolder home;
        TempFolder elsewhere;
        const std::string lockFile = home.file("game.lock");
        const std::string target = elsewhere.file("target");
        if (planted == Planted::folder) fs::create_directory(lockFile);
        if (planted == Planted::linkToAFile) elsewhere.write("target", "someone's file");
        if (planted != Planted::folder) fs::create_symlink(target, lockFile);

        const std::string folder = home.path().string() + "/";
        HomeFolderLock first;
        HomeFolderLock second;
        SCOPED_TRACE(static_cast<int>(planted));
        EXPECT_EQ(HomeFolderLock::Result::held, first.acquire(folder));
        EXPECT_EQ(HomeFolderLock::Result::heldByAnother, second.acquire(folder));
        EXPECT_EQ(planted == Planted::linkToAFile, fs::exists(target));
        if (planted == Planted::linkToAFile) {
            EXPECT_EQ("someone's file", elsewhere.read("target"));
        }
    }
}

// A game.lock taken away while a game holds it (removed, or replaced by a
// game that could not open it) keeps no one out: before a save the game takes
// what is there now, and where another game holds that, the save is refused.
TEST(HomeFolderLockTest, BeforeASaveAGameTakesTheGameLockThatIsThereNow) {
    for (const bool anotherTookItsPlace : {false, true}) {
        SCOPED_TRACE(anotherTookItsPlace ? "replaced by another game's" : "removed");
        TempFolder folder;
        const std::string home = folder.path().string() + "/";
        const std::string lockFile = home + "game.lock";
        HomeFolderLock game;
        ASSERT_EQ(HomeFolderLock::Result::held, game.acquire(home));
        EXPECT_EQ(HomeFolderLock::Result::held, game.claimForSave());
        EXPECT_EQ("", game.refusalToSave());

        ASSERT_EQ(0, unlink(lockFile.c_str()));
        int other = -1;
        if (anotherTookItsPlace) {
            other = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_EQ(0, flock(other, LOCK_EX | LOCK_NB));
        }
        if (anotherTookItsPlace) {
            EXPECT_EQ(HomeFolderLock::Result::heldByAnother, game.claimForSave());
            EXPECT_EQ("another game playing on this home folder holds its lock", game.refusalToSave());
            close(other);
        }
        EXPECT_EQ(HomeFolderLock::Result::held, game.claimForSave());
        EXPECT_TRUE(game.holdsLockFile());
        EXPECT_FALSE(lockable(lockFile));
    }
}

// SDL's error box runs in a forked child, which may live on after the game:
// once the game lets go, the next one gets the folder while the child lives.
TEST(HomeFolderLockTest, AForkedChildDoesNotKeepTheLock) {
    TempFolder folder;
    const std::string home = folder.path().string() + "/";
    auto game = std::make_unique<HomeFolderLock>();
    ASSERT_EQ(HomeFolderLock::Result::held, game->acquire(home));
    int gate[2];
    int ready[2];
    ASSERT_EQ(0, pipe(gate));
    ASSERT_EQ(0, pipe(ready));
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        // Runs its own code (so the fork is over), then lives until the gate closes.
        close(gate[1]);
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        while (read(gate[0], &byte, 1) > 0) {
        }
        _exit(0);
    }
    close(gate[0]);
    char byte = 0;
    ASSERT_EQ(1, read(ready[0], &byte, 1));
    game.reset();
    HomeFolderLock next;
    EXPECT_EQ(HomeFolderLock::Result::held, next.acquire(home));
    close(gate[1]);
    close(ready[0]);
    close(ready[1]);
    waitpid(child, nullptr, 0);
}

// Run in a child process as an unprivileged user (root reads and writes
// whatever the mode bits say): a folder that cannot be read is locked through
// its lock file, even one that cannot be written, a FIFO or a folder; a link
// there is never followed but replaced by a new lock file. Each failure is a
// line on standard error.
int lockThroughTheLockFileAsAnUnprivilegedUser() {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
        std::fprintf(stderr, "cannot become an unprivileged user\n");
        return 1;
    }
    char pattern[] = "/tmp/kezmire-lock-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    int failures = 0;
    auto expect = [&failures](bool holds, const char* what) {
        if (holds) return;
        std::fprintf(stderr, "%s\n", what);
        ++failures;
    };
    enum class Planted { nothing, folder, readOnlyFile, fifo, link };
    int index = 0;
    for (Planted planted :
         {Planted::nothing, Planted::folder, Planted::readOnlyFile, Planted::fifo, Planted::link}) {
        const std::string folder = root + "/" + std::to_string(index++) + "/";
        const std::string lockFile = folder + "game.lock";
        mkdir(folder.c_str(), 0700);
        if (planted == Planted::folder) mkdir(lockFile.c_str(), 0700);
        if (planted == Planted::readOnlyFile) close(open(lockFile.c_str(), O_CREAT | O_WRONLY, 0400));
        if (planted == Planted::fifo) mkfifo(lockFile.c_str(), 0600);
        if (planted == Planted::link) symlink((root + "/target").c_str(), lockFile.c_str());
        chmod(folder.c_str(), 0300);  // search and write, no read
        HomeFolderLock first;
        HomeFolderLock second;
        const HomeFolderLock::Result got = first.acquire(folder);
        expect(got == HomeFolderLock::Result::held && first.holdsLockFile() && !first.holdsFolder(),
               "the lock file was not locked");
        if (planted == Planted::link) {
            struct stat made;
            expect(lstat(lockFile.c_str(), &made) == 0 && S_ISREG(made.st_mode), "the link at game.lock was not replaced");
            expect(access((root + "/target").c_str(), F_OK) != 0, "the link at game.lock was followed");
        }
        expect(second.acquire(folder) == HomeFolderLock::Result::heldByAnother, "a second holder took the lock file");
    }
    // The folder's mode changed while a game holds it, either way: a second
    // game takes the lock the first could not, but not the one it holds.
    struct ModeChange {
        mode_t before;
        mode_t after;
        const char* failure;
    };
    for (const ModeChange& change : {ModeChange{0700, 0300, "a second game played on after 0700 became 0300"},
                                     ModeChange{0300, 0700, "a second game played on after 0300 became 0700"}}) {
        const std::string folder = root + "/" + std::to_string(index++) + "/";
        mkdir(folder.c_str(), change.before);
        HomeFolderLock first;
        HomeFolderLock second;
        expect(first.acquire(folder) == HomeFolderLock::Result::held, "the first game locked nothing");
        chmod(folder.c_str(), change.after);
        expect(second.acquire(folder) == HomeFolderLock::Result::heldByAnother, change.failure);
    }
    for (int i = 0; i < index; ++i) chmod((root + "/" + std::to_string(i)).c_str(), 0700);
    fs::remove_all(root);
    return failures;
}

// Run in a child process, made as root where the test runs as root (for a
// game.lock of another user's) and played as an unprivileged user: two games
// started on one folder, its mode changed between their starts, over every
// pair of modes, with game.lock absent, a link that leads nowhere or another
// user's file. Wherever the folder may then be written to, exactly one of the
// games that play on may save: each save of the other is refused (and told,
// by the store). Each failure is a line on standard error.
int twoGamesOverModeChangesAsAnUnprivilegedUser() {
    const bool root = geteuid() == 0;
    char pattern[] = "/tmp/kezmire-modes-XXXXXX";
    if (!mkdtemp(pattern) || (root && chown(pattern, 65534, 65534) != 0)) return 1;
    const std::string scratch = pattern;
    enum class LockFile { absent, linkToNothing, anotherUsersFile };
    const char* const names[] = {"absent", "a link that leads nowhere", "another user's file"};
    const mode_t modes[] = {0700, 0500, 0300, 0100};
    struct Mix {
        std::string folder;
        std::string name;
        mode_t first;
        mode_t second;
    };
    std::vector<Mix> mixes;
    for (LockFile state : {LockFile::absent, LockFile::linkToNothing, LockFile::anotherUsersFile}) {
        if (state == LockFile::anotherUsersFile && !root) continue;
        for (mode_t first : modes) {
            for (mode_t second : modes) {
                const std::string folder = scratch + "/" + std::to_string(mixes.size()) + "/";
                mkdir(folder.c_str(), 0700);
                const std::string lockFile = folder + "game.lock";
                if (state == LockFile::linkToNothing) symlink((scratch + "/nothing").c_str(), lockFile.c_str());
                if (state == LockFile::anotherUsersFile) close(open(lockFile.c_str(), O_CREAT | O_WRONLY, 0600));
                if (root && chown(folder.c_str(), 65534, 65534) != 0) return 1;
                mixes.push_back({folder, names[static_cast<int>(state)], first, second});
            }
        }
    }
    if (root && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
        std::fprintf(stderr, "cannot become an unprivileged user\n");
        return 1;
    }
    int failures = 0;
    for (const Mix& mix : mixes) {
        chmod(mix.folder.c_str(), mix.first);
        HomeFolderLock first;
        HomeFolderLock second;
        first.acquire(mix.folder);
        chmod(mix.folder.c_str(), mix.second);
        const bool bothPlay = second.acquire(mix.folder) != HomeFolderLock::Result::heldByAnother;
        std::vector<mode_t> savesAt{mix.second};
        if (mix.second != 0700) savesAt.push_back(0700);
        for (mode_t now : savesAt) {
            if ((now & S_IWUSR) == 0) continue;
            chmod(mix.folder.c_str(), now);
            const int savers = (first.claimForSave() != HomeFolderLock::Result::heldByAnother) +
                               (bothPlay && second.claimForSave() != HomeFolderLock::Result::heldByAnother);
            if (savers == 1) continue;
            std::fprintf(stderr, "game.lock %s, modes %o then %o, saves at %o: %d games may save\n", mix.name.c_str(),
                         mix.first, mix.second, now, savers);
            ++failures;
        }
        chmod(mix.folder.c_str(), 0700);
    }
    if (access((scratch + "/nothing").c_str(), F_OK) == 0) {
        std::fprintf(stderr, "a link at game.lock was followed\n");
        ++failures;
    }
    fs::remove_all(scratch);
    return failures;
}

TEST(HomeFolderLockTest, OverModeChangesBetweenTwoStartsOnlyOneGameMaySave) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(twoGamesOverModeChangesAsAnUnprivilegedUser()), testing::ExitedWithCode(0), "^$");
}

TEST(HomeFolderLockTest, AFolderThatCannotBeReadIsLockedThroughItsLockFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(lockThroughTheLockFileAsAnUnprivilegedUser()), testing::ExitedWithCode(0), "^$");
}

}  // namespace
