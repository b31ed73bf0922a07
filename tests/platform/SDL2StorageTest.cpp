/*
 * Exercises SDL2Storage against real files in temporary folders: opening by mode, numbering
 * handles, reading, writing, sizing, linking and putting errors into words. Calls that work on
 * handles mostly answer 0 for success and 1 for failure, so tests preset their outputs to odd
 * values such as -7 to prove that a failed call writes nothing. Whole-file reads give a three-way
 * result instead, read, missing or unreadable, with an error code beside it. The last test opens
 * things that could block for ever, so it runs in a child process under an alarm.
 */
#include "engine/platform/SDL2Storage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/FaultyStorage.h"
#include "support/TempFolder.h"

using Dez::SDL2Storage;
using Dez::Storage;

namespace {

// Each test gets a fresh fixture and with it a fresh storage, so numbering starts again at 1; the
// literal handles 1, 2 and 3 expected below rely on that. The storage is declared after the folder
// and is therefore destroyed before it.
class SDL2StorageTest : public ::testing::Test {
protected:
    TempFolder folder;
    SDL2Storage storage;

    // Opens a file of the temporary folder and returns its handle. A failed open is reported
    // without ending the test, and the caller then goes on with -7.
    int open(const std::string& name, int mode) {
        int handle = -7;
        EXPECT_EQ(0, storage.FileOpen(folder.file(name).c_str(), mode, &handle));
        return handle;
    }
};

TEST_F(SDL2StorageTest, OnlyTheThreeModesOpenAndAFailedOpenLeavesTheHandle) {
    folder.write("data", "abc");
    // The file exists, so the mode alone can be the cause of each refusal. Since values close to
    // one another are all refused, a mode has to match as a whole, including its high bits and its
    // sign.
    for (int mode : {0x00, 0x01, 0x02, 0x10, 0x13, 0x21, 0x23, 0x111, -0x11}) {
        int handle = -7;
        EXPECT_EQ(1, storage.FileOpen(folder.file("data").c_str(), mode, &handle)) << mode;
        EXPECT_EQ(-7, handle) << mode;
    }
    // With nowhere to put the handle the open fails, even for a good path and mode; the caller
    // could never close such a file.
    EXPECT_EQ(1, storage.FileOpen(folder.file("data").c_str(), Storage::FILE_MODE_READ, nullptr));
    int handle = -7;
    EXPECT_EQ(1, storage.FileOpen(folder.file("missing").c_str(), Storage::FILE_MODE_READ, &handle));
    EXPECT_EQ(1, storage.FileOpen(folder.file("missing").c_str(), Storage::FILE_MODE_UPDATE, &handle));
    // A folder is refused as well. The same variable goes through all three failing opens, so the
    // check below covers each of them.
    EXPECT_EQ(1, storage.FileOpen(folder.path().string().c_str(), Storage::FILE_MODE_READ, &handle));
    EXPECT_EQ(-7, handle);
}

TEST_F(SDL2StorageTest, HandlesCountUpAndAreNeverReused) {
    folder.write("data", "abc");
    int handle = 0;
    // A failed open uses up no number: the next successful one still gets 1.
    EXPECT_EQ(1, storage.FileOpen(folder.file("missing").c_str(), Storage::FILE_MODE_READ, &handle));
    EXPECT_EQ(1, open("data", Storage::FILE_MODE_READ));
    EXPECT_EQ(0, storage.FileClose(1));
    EXPECT_EQ(2, open("data", Storage::FILE_MODE_READ));
    EXPECT_EQ(3, open("data", Storage::FILE_MODE_UPDATE));
    // Handle 1 stays unknown after its close although two later files are open. If numbers were
    // reused, a stale handle could close somebody else's file.
    EXPECT_EQ(1, storage.FileClose(1));
}

TEST_F(SDL2StorageTest, UnknownHandlesFailWithoutCrashing) {
    char buffer[4] = {};
    EXPECT_EQ(1, storage.FileRead(5, buffer, 4));
    EXPECT_EQ(1, storage.FileWrite(5, buffer, 4));
    EXPECT_EQ(1, storage.FileClose(5));
    // The failure value is -1 here because 0 is the proper size of an empty file.
    EXPECT_EQ(-1, storage.FileGetSize(5));
    EXPECT_EQ(nullptr, storage.GetFilePtr(5));
    // Asking for zero bytes does not excuse an unknown handle, whereas the same request on an open
    // handle succeeds.
    EXPECT_EQ(1, storage.FileRead(0, buffer, 0));
}

TEST_F(SDL2StorageTest, ReadsContinueWhereTheyStoppedAndShortReadsKeepTheirBytes) {
    folder.write("data", "0123456789");
    int handle = open("data", Storage::FILE_MODE_READ);
    char buffer[16] = {};
    // Neither the empty read nor the refused null buffer moves the position: the next read still
    // begins at "0".
    EXPECT_EQ(0, storage.FileRead(handle, buffer, 0));
    EXPECT_EQ(1, storage.FileRead(handle, nullptr, 3));
    ASSERT_EQ(0, storage.FileRead(handle, buffer, 3));
    EXPECT_EQ(std::string("012"), std::string(buffer, 3));
    // Asking for the size must leave the read position alone. Three bytes are consumed, the answer
    // is the full 10, and the next read goes on at "3".
    EXPECT_EQ(10, storage.FileGetSize(handle));
    // 16 bytes are asked for and 7 are left, so the call reports failure, yet those 7 are in the
    // buffer. A caller that accepts short reads can still use them.
    EXPECT_EQ(1, storage.FileRead(handle, buffer, 16));
    EXPECT_EQ(std::string("3456789"), std::string(buffer, 7));
    EXPECT_EQ(0, storage.FileClose(handle));
}

TEST_F(SDL2StorageTest, CreateTruncatesAndUpdateKeepsTheContent) {
    folder.write("data", "old content");
    int handle = open("data", Storage::FILE_MODE_CREATE);
    // The old 11 bytes are gone as soon as the file is opened, before anything is written.
    EXPECT_EQ(0, storage.FileGetSize(handle));
    EXPECT_EQ(0, storage.FileWrite(handle, "new", 3));
    EXPECT_EQ(1, storage.FileWrite(handle, nullptr, 3));
    // The content is checked only after the close, since written bytes may sit in a buffer until
    // then. The refused null write has added nothing.
    EXPECT_EQ(0, storage.FileClose(handle));
    EXPECT_EQ("new", folder.read("data"));

    handle = open("data", Storage::FILE_MODE_UPDATE);
    // Update starts at offset 0 and overwrites in place: one byte over "new" gives "New", neither
    // cut to "N" nor extended to "newN".
    EXPECT_EQ(0, storage.FileWrite(handle, "N", 1));
    EXPECT_EQ(0, storage.FileClose(handle));
    EXPECT_EQ("New", folder.read("data"));
}

TEST_F(SDL2StorageTest, SizeByPath) {
    folder.write("data", "12345");
    int size = -1;
    // This overload takes a path, returns a status and puts the size through the pointer; the one
    // taking a handle returns the size itself.
    EXPECT_EQ(0, storage.FileGetSize(folder.file("data").c_str(), &size));
    EXPECT_EQ(5, size);
    EXPECT_EQ(1, storage.FileGetSize(folder.file("data").c_str(), nullptr));
    EXPECT_EQ(1, storage.FileGetSize(folder.file("missing").c_str(), &size));
    // Still the 5 from the first call, as the failed one left it alone.
    EXPECT_EQ(5, size);
    // The opens behind those calls were closed again.
    EXPECT_EQ(3, open("data", Storage::FILE_MODE_READ));
    // The path queries that found the file used up numbers 1 and 2, the one for the missing file
    // none. Handle 3 has a stream behind it; 1 no longer does.
    EXPECT_NE(nullptr, storage.GetFilePtr(3));
    EXPECT_EQ(nullptr, storage.GetFilePtr(1));
}

TEST_F(SDL2StorageTest, TwoThreadsOpeningAndClosingGetDistinctHandles) {
    folder.write("data", "x");
    const std::string path = folder.file("data");
    const int opensPerThread = 300;
    std::vector<int> seen[2];
    // Each thread appends to its own vector, so only the storage is shared. Reading and closing
    // inside the loop makes one thread look up and remove handles while the other adds them.
    auto work = [&](std::vector<int>& handles) {
        for (int i = 0; i < opensPerThread; ++i) {
            int handle = 0;
            // A failed open is not reported here; it shows up later as a count below 600.
            if (storage.FileOpen(path.c_str(), Storage::FILE_MODE_READ, &handle) != 0) continue;
            handles.push_back(handle);
            char byte = 0;
            storage.FileRead(handle, &byte, 1);
            storage.FileClose(handle);
        }
    };
    // std::thread copies its arguments, so std::ref is needed for the work to fill the vectors
    // declared here.
    std::thread first(work, std::ref(seen[0]));
    std::thread second(work, std::ref(seen[1]));
    first.join();
    second.join();
    std::set<int> all(seen[0].begin(), seen[0].end());
    all.insert(seen[1].begin(), seen[1].end());
    // 600 different numbers mean that no handle was given out twice. With numbering from 1, a
    // highest value of 600 also means that none was skipped.
    EXPECT_EQ(2u * opensPerThread, all.size());
    EXPECT_EQ(2 * opensPerThread, *all.rbegin());
}

}  // namespace

namespace {

TEST(StorageWholeFileTest, ReadsWholeFilesAndTellsMissingFromUnreadable) {
    TempFolder folder;
    SDL2Storage storage;
    std::string bytes = "stale";

    // The length is given because the text holds a zero byte; without it the string would end
    // after "a". The read must return all 5 bytes and replace the stale content.
    folder.write("data.bin", std::string("a\0b,c", 5));
    EXPECT_EQ(Storage::ReadResult::read, storage.readWholeFile(folder.file("data.bin"), bytes));
    EXPECT_EQ(std::string("a\0b,c", 5), bytes);

    folder.write("empty.txt", "");
    // An empty file counts as read, not as missing, and clears the bytes left from the previous
    // read.
    EXPECT_EQ(Storage::ReadResult::read, storage.readWholeFile(folder.file("empty.txt"), bytes));
    EXPECT_TRUE(bytes.empty());

}

// Only where nothing is at the path is a file missing: a caller may write
// over a missing file, never over one it could not open.
TEST(StorageWholeFileTest, AFileThatIsThereButCannotBeOpenedIsNotMissing) {
    TempFolder folder;
    FaultyStorage storage;
    folder.write("data.bin", "abc");
    folder.write("locked.bin", "abc");
    // The refusals are requested from the storage rather than made with file permissions, which
    // would not stop a test run as root.
    storage.refuseOpening(folder.file("locked.bin"), EACCES);
    // Nothing is at this path, so the answer must be missing although the open fails with EACCES.
    // The open's error alone does not decide.
    storage.refuseOpening(folder.file("absent-but-refused"), EACCES);
    ASSERT_EQ(0, symlink(folder.file("nowhere").c_str(), folder.file("dangling").c_str()));
    struct Case {
        std::string path;
        Storage::ReadResult result;
        int error;  // what the caller is told for an unreadable file
    } cases[] = {
        {folder.file("absent"), Storage::ReadResult::missing, 0},
        {folder.file("absent-but-refused"), Storage::ReadResult::missing, 0},
        {folder.file("data.bin/inside"), Storage::ReadResult::missing, 0},  // under a plain file
        {folder.file("dangling"), Storage::ReadResult::missing, 0},
        {folder.file("locked.bin"), Storage::ReadResult::unreadable, EACCES},
        {folder.path().string(), Storage::ReadResult::unreadable, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes;
        // Starts at 0 for each case, so a missing file must leave or set it to 0 while an
        // unreadable one must report its cause.
        int error = 0;
        EXPECT_EQ(c.result, storage.readWholeFile(c.path, bytes, &error));
        EXPECT_EQ(c.error, error);
    }
}

// The animation and movie readers hand their buffer on whole; the image
// reader refuses sizes above its cap through its allocator.
TEST(StorageWholeFileTest, BuffersEndInASpareZeroAndARefusedSizeIsUnreadable) {
    TempFolder folder;
    SDL2Storage storage;
    folder.write("data.bin", "abc");
    folder.write("empty.txt", "");

    std::unique_ptr<unsigned char[]> buffer;
    size_t size = 99;
    ASSERT_EQ(Storage::ReadResult::read, storage.readWholeFile(folder.file("data.bin"), buffer, size));
    EXPECT_EQ(3u, size);
    EXPECT_EQ(std::string("abc"), std::string(reinterpret_cast<const char*>(buffer.get()), 3));
    // The spare zero lies behind the 3 bytes and is not counted in the size.
    EXPECT_EQ(0, buffer[3]);
    ASSERT_EQ(Storage::ReadResult::read, storage.readWholeFile(folder.file("empty.txt"), buffer, size));
    EXPECT_EQ(0u, size);
    // An empty file still gets a buffer, holding just the spare zero. A missing file resets the
    // pointer to null, so the previous bytes cannot be mistaken for its content.
    ASSERT_NE(nullptr, buffer.get());
    EXPECT_EQ(0, buffer[0]);
    EXPECT_EQ(Storage::ReadResult::missing, storage.readWholeFile(folder.file("absent"), buffer, size));
    EXPECT_EQ(nullptr, buffer.get());

    size_t offered = 0;
    // An allocator refuses a size by returning null. It is offered exactly the file's 3 bytes,
    // with no spare one added.
    auto refuse = [&offered](size_t n) -> void* {
        offered = n;
        return nullptr;
    };
    EXPECT_EQ(Storage::ReadResult::unreadable, storage.readWholeFile(folder.file("data.bin"), refuse));
    EXPECT_EQ(3u, offered);
    // An empty file needs no room, so it cannot be refused.
    EXPECT_EQ(Storage::ReadResult::read, storage.readWholeFile(folder.file("empty.txt"), refuse));
}

// A file far larger than its reader takes (here sparse, so the test costs no
// disk) is unreadable without a byte of it read or room made for it; so is
// one larger than a size can say.
TEST(StorageWholeFileTest, AFileLargerThanTheReaderTakesIsNeverRead) {
    TempFolder folder;
    SDL2Storage storage;
    const std::string path = folder.file("huge");
    const std::size_t largest = 16 * 1024 * 1024;  // bytes
    // The first size still fits a signed 32-bit integer, whose maximum is 2147483647; the second,
    // 3221225472, does not. The cast comes before the shift because 3 << 30 would overflow an int.
    for (off_t size : {off_t(2000000000), off_t(3) << 30}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(0, truncate(folder.write("huge", "").c_str(), size));
        bool roomAsked = false;
        int error = 0;
        auto allocate = [&roomAsked](size_t) -> void* {
            roomAsked = true;
            return nullptr;
        };
        EXPECT_EQ(Storage::ReadResult::unreadable, storage.readWholeFile(path, allocate, &error, largest));
        EXPECT_EQ(Storage::kTooLarge, error);
        EXPECT_FALSE(roomAsked);
    }
    // The limit is inclusive: a file of exactly 16777216 bytes is still read.
    folder.write("small", std::string(largest, 'x'));
    std::string bytes;
    EXPECT_EQ(Storage::ReadResult::read, storage.readWholeFile(folder.file("small"), bytes, nullptr, largest));
    EXPECT_EQ(largest, bytes.size());
}

// A second name given through a link is the file's own: it keeps the file's
// bytes whatever a save writes through the link afterwards (a new file
// renamed over the one the link leads to).
TEST(StorageWholeFileTest, ASecondNameThroughALinkIsTheFilesOwn) {
    TempFolder home;
    TempFolder sync;
    const std::string save = sync.write("save.dat", "damaged");
    ASSERT_EQ(0, symlink(save.c_str(), home.file("pers3.dat").c_str()));
    SDL2Storage storage;
    // The first path is itself a symbolic link. The new name has to belong to the file behind it,
    // since a second name for the link would follow every later save.
    ASSERT_EQ(0, storage.FileLink(home.file("pers3.dat").c_str(), home.file("kept").c_str()));
    struct stat kept;
    // lstat looks at the name itself; stat would follow a symbolic link and report a regular file
    // either way.
    ASSERT_EQ(0, lstat(home.file("kept").c_str(), &kept));
    EXPECT_TRUE(S_ISREG(kept.st_mode));
    // The rename puts another file under the save's name. The old bytes now live on only under
    // "kept".
    std::filesystem::rename(sync.write("new", "saved since"), save);
    EXPECT_EQ("saved since", home.read("pers3.dat"));
    EXPECT_EQ("damaged", home.read("kept"));
}

// The player reads why in words, never as the system's bare message.
TEST(StorageWholeFileTest, ReasonsAreInThePlayersWords) {
    for (int error : {EACCES, EPERM, ENOENT, ENOTDIR, EISDIR, ELOOP, ENAMETOOLONG, EROFS, ENOSPC, EDQUOT, EFBIG, EIO,
                      EOVERFLOW, EXDEV, EEXIST, EBUSY, EMFILE, ENOMEM, ENXIO, ESTALE, EINVAL}) {
        const std::string reason = Storage::reasonOf(error, "fallback", "a save");
        // The system's messages begin with a capital, as a sentence of their own.
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(reason[0]))) << reason;
        EXPECT_NE(reason, std::strerror(error)) << reason;
    }
    EXPECT_EQ("it is a folder, not a file", Storage::reasonOf(EISDIR, ""));
    // The third argument says what the file was meant to be. Both codes for excessive size lead to
    // the same sentence.
    EXPECT_EQ("it is too large to be a save", Storage::reasonOf(Storage::kTooLarge, "", "a save"));
    EXPECT_EQ("it is too large to be a save", Storage::reasonOf(EOVERFLOW, "", "a save"));
    // 0 is no error, so the caller's own text comes back.
    EXPECT_EQ("fallback", Storage::reasonOf(0, "fallback"));
}

}  // namespace

namespace {

// In a child process, so that an open that waits ends the test rather than
// hanging it: a FIFO, a folder, a socket and a device (through a link) never
// open, whatever the mode, and are refused with what they are; a link to a
// regular file reads as that file. Each failure is a line on standard error.
int openEveryKindOfFile() {
    TempFolder folder;
    folder.write("file", "abc");
    mkfifo(folder.file("fifo").c_str(), 0600);
    mkdir(folder.file("folder").c_str(), 0700);
    // Binding creates the socket's entry in the folder; nothing ever connects to it.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", folder.file("socket").c_str());
    bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // A link reaches an existing device, as creating a device node needs special rights.
    symlink("/dev/null", folder.file("device").c_str());
    symlink(folder.file("fifo").c_str(), folder.file("link-to-fifo").c_str());
    symlink(folder.file("file").c_str(), folder.file("link-to-file").c_str());

    int failures = 0;
    // Counts failures by hand, because the parent process learns the outcome only from the exit
    // status and standard error.
    auto expect = [&failures](bool holds, const std::string& what) {
        if (holds) return;
        std::fprintf(stderr, "%s\n", what.c_str());
        ++failures;
    };
    SDL2Storage storage;
    const struct {
        const char* name;
        int error;
    } refused[] = {
        {"fifo", Storage::kFifoNotAFile},      {"folder", EISDIR},
        {"socket", Storage::kSocketNotAFile},  {"device", Storage::kDeviceNotAFile},
        {"link-to-fifo", Storage::kFifoNotAFile},
    };
    for (const auto& c : refused) {
        for (int mode : {Storage::FILE_MODE_READ, Storage::FILE_MODE_UPDATE, Storage::FILE_MODE_CREATE}) {
            int handle = -7;
            // Cleared so that an error left by an earlier call cannot pass for the expected one.
            errno = 0;
            const int result = storage.FileOpen(folder.file(c.name).c_str(), mode, &handle);
            expect(result == 1 && handle == -7 && errno == c.error,
                   std::string(c.name) + " opened in mode " + std::to_string(mode) + " (errno " +
                       std::to_string(errno) + ")");
        }
        std::string bytes;
        int error = 0;
        expect(storage.readWholeFile(folder.file(c.name), bytes, &error) == Storage::ReadResult::unreadable &&
                   error == c.error,
               std::string(c.name) + " was not unreadable");
    }
    struct stat info;
    // The create mode was tried on the FIFO too; it must not have removed it or put a regular file
    // in its place.
    expect(lstat(folder.file("fifo").c_str(), &info) == 0 && S_ISFIFO(info.st_mode), "the FIFO is gone");

    std::string bytes;
    expect(storage.readWholeFile(folder.file("link-to-file"), bytes) == Storage::ReadResult::read && bytes == "abc",
           "the link to a file was not read as the file");
    int handle = 0;
    // The stream is fetched only once the open has succeeded. FD_CLOEXEC makes the system close
    // the descriptor when the process starts another program.
    expect(storage.FileOpen(folder.file("file").c_str(), Storage::FILE_MODE_READ, &handle) == 0 &&
               (fcntl(fileno(storage.GetFilePtr(handle)), F_GETFD) & FD_CLOEXEC) != 0,
           "an open file would be inherited across exec");
    close(listener);
    return failures;
}

TEST(StorageWholeFileTest, OnlyRegularFilesOpenAndNoOpenWaits) {
    // In this style the child runs the test program afresh instead of going on from a bare fork,
    // which is unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An open that waits for a FIFO's writer waits for ever; this ends it.
    const unsigned kSecondsToHang = 20;
    // Passing takes exit status 0 and nothing on standard error, which "^$" demands. If an open
    // hangs, the alarm's signal kills the child, and that is not an exit with 0.
    EXPECT_EXIT(
        {
            alarm(kSecondsToHang);
            _exit(openEveryKindOfFile());
        },
        testing::ExitedWithCode(0), "^$");
}

}  // namespace
