#include "engine/platform/SDL2PersistenceLayer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "engine/platform/HomeFolderLock.h"
#include "engine/platform/SDL2Storage.h"
#include "game/flow/Rez.h"
#include "support/FaultyStorage.h"
#include "support/FileSizeLimit.h"
#include "support/HeadlessEnvironment.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/BuildPaths.h"

using Dez::SDL2PersistenceLayer;
using Dez::UString;

namespace {

using Entries = std::map<std::string, std::string>;

const rlim_t kRoomOnAFullDisk = 4096;  // bytes

class SDL2PersistenceLayerTest : public ::testing::Test {
protected:
    TempFolder folder;
    FaultyStorage storage;

    std::unique_ptr<SDL2PersistenceLayer> open(const unsigned char* key = Rez::k1) {
        UString home((folder.path().string() + "/").c_str());
        return std::make_unique<SDL2PersistenceLayer>(key, home, UString(), &storage);
    }

    static Entries contents(SDL2PersistenceLayer& layer) {
        Entries entries;
        for (int i = 0; i < layer.getKeyCount(); ++i) entries[layer.getKey(i)] = layer.getString(layer.getKey(i));
        return entries;
    }

    // Files in the folder whose names begin with prefix, sorted.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        if (!std::filesystem::exists(folder.path())) return found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    std::vector<std::string> damagedCopies() const { return filesStartingWith("pers3.dat.damaged-"); }
    std::vector<std::string> movedAside() const { return filesStartingWith("pers3.dat.unreadable-"); }
    std::vector<std::string> temporaries() const { return filesStartingWith("pers3.dat.tmp"); }
    void removeDamagedCopies() const {
        for (const std::string& copy : damagedCopies()) std::filesystem::remove(copy);
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void installOldSave() {
        std::filesystem::copy_file(std::string(BuildPaths::testDataDir()) + "/pers2.dat", folder.file("pers2.dat"));
    }
};

TEST_F(SDL2PersistenceLayerTest, SavesByteForByteInKeyOrder) {
    struct Case {
        Entries entries;
        std::string file;
    } cases[] = {
        {{}, ",0."},
        {{{"mrpp", "0"}}, "4,mrpp1,0,0."},
        {{{"mrpp", "1"}}, "4,mrpp1,1,0."},
        {{{"vsync", "true"}, {"profile_0", "Ann"}, {"Zed", "z"}, {"\xc3\xa9t\xc3\xa9", "x"}},
         "3,Zed1,z9,profile_03,Ann5,vsync4,true5,\xc3\xa9t\xc3\xa9" "1,x,0."},
        {{{"emptyvalue", ""}, {"", "emptykey"}, {"k", "v"}}, "1,k1,v,0."},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(folder.file("pers3.dat"));
        auto layer = open();
        for (const auto& entry : c.entries) layer->putString(entry.first, entry.second, false);
        layer->persist();
        EXPECT_EQ(c.file, folder.read("pers3.dat"));
        EXPECT_EQ(std::vector<std::string>{}, temporaries());
    }
}

TEST_F(SDL2PersistenceLayerTest, AwkwardKeysAndValuesComeBackUnchanged) {
    const Entries awkward = {
        {"1,2", "3,4.5"},       {"profile_0", "Zo\xc3\xab,12,0,0.,7"}, {"12", "0"},
        {",0.", "9,x"},         {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"\xe6\x97\xa5", "\xf0\x9f\x8e\x88"},
    };
    {
        auto layer = open();
        for (const auto& entry : awkward) layer->putString(entry.first, entry.second, false);
        layer->persist();
    }
    auto reloaded = open();
    EXPECT_EQ(awkward, contents(*reloaded));
}

TEST_F(SDL2PersistenceLayerTest, ChangesSaveOnlyWhenAskedAndWhenSomethingChanged) {
    auto layer = open();
    layer->putString("mrpp", "1", true);
    EXPECT_EQ("4,mrpp1,1,0.", folder.read("pers3.dat"));

    std::filesystem::remove(folder.file("pers3.dat"));
    layer->putString("mrpp", "1", true);  // same value: no save
    EXPECT_FALSE(std::filesystem::exists(folder.file("pers3.dat")));
    EXPECT_FALSE(layer->remove("absent", true));
    EXPECT_FALSE(std::filesystem::exists(folder.file("pers3.dat")));
    layer->putString("countrycode", "", true);  // new and empty: nothing to write
    EXPECT_FALSE(std::filesystem::exists(folder.file("pers3.dat")));
    EXPECT_EQ(2, layer->getKeyCount());

    layer->putString("vsync", "false", false);
    EXPECT_FALSE(std::filesystem::exists(folder.file("pers3.dat")));
    EXPECT_TRUE(layer->remove("mrpp", true));
    EXPECT_EQ("5,vsync5,false,0.", folder.read("pers3.dat"));
    EXPECT_EQ("", layer->getString("mrpp"));
    layer->putString("vsync", "", true);  // emptied: the record goes
    EXPECT_EQ(",0.", folder.read("pers3.dat"));
}

TEST_F(SDL2PersistenceLayerTest, AnEmptyValueStaysInMemoryAndHidesNothingAfterIt) {
    auto layer = open();
    layer->putString("b", "", false);
    layer->putString("a", "1", false);
    layer->putString("c", "3", false);
    EXPECT_EQ(3, layer->getKeyCount());
    EXPECT_EQ("b", layer->getKey(1));
    EXPECT_EQ("", layer->getString("b"));
    layer->persist();
    auto reloaded = open();
    EXPECT_EQ((Entries{{"a", "1"}, {"c", "3"}}), contents(*reloaded));
}

TEST_F(SDL2PersistenceLayerTest, DamagedFilesKeepTheWholeRecordsBeforeTheDamage) {
    const std::string two = "4,mrpp1,29,profile_03,Ann";
    const Entries both = {{"mrpp", "2"}, {"profile_0", "Ann"}};
    struct Case {
        std::string name;
        std::string file;
        Entries loaded;
        std::string log;  // "" when the read ends normally
        int unreadFrom;   // -1 when the whole file was read
    } cases[] = {
        {"empty", "", {}, "", -1},
        {"separators need not be commas", "4;mrpp1;2,0.", {{"mrpp", "2"}}, "", -1},
        {"later duplicate wins", "1,a1,11,a1,2,0.", {{"a", "2"}}, "", -1},
        {"no end marker", two, both, "", 25},
        {"bytes after the end marker", two + ",0.x", both, "", 25},
        {"zero key length ends", "0,junk" + two, {}, "", 0},
        {"negative length ends", "-4,mrpp1,2,0.", {}, "", 0},
        {"value length one too long", "4,mrpp1,29,profile_04,Ann,0.", {{"mrpp", "2"}, {"profile_0", "Ann,"}}, "", 26},
        {"zero value length", two + "1,x0,y1,z1,z,0.", both, "position 29 (zero length value)", 25},
        {"value length missing", two + "1,xy", both, "position 28 (zero length value)", 25},
        {"truncated in the key", two + "9,prof", both, "position 25 (record runs past the end)", 25},
        {"truncated after the key", two + "4,mrpp", both, "position 25 (record runs past the end)", 25},
        {"truncated in the value", two + "1,x9,ab", both, "position 25 (record runs past the end)", 25},
        {"digits to the end", two + "123456", both, "position 25 (record runs past the end)", 25},
        {"huge key length", "99999999999999999999999,x1,y", {}, "position 0 (record runs past the end)", 0},
        {"huge value length", two + "1,x4294967297,y", both, "position 25 (record runs past the end)", 25},
        {"separator only", two + "1", both, "position 25 (record runs past the end)", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeDamagedCopies();
        folder.write("pers3.dat", c.file);
        LogCapture log;
        HeadlessEnvironment screen;
        testing::internal::CaptureStderr();
        auto layer = open();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.loaded, contents(*layer));
        if (c.log.empty()) {
            EXPECT_FALSE(log.contains("bad data"));
            EXPECT_TRUE(log.contains("---------------------------------------------------------------------"));
        } else {
            EXPECT_TRUE(log.contains("bad data in pers.dat at " + c.log)) << (log.lines().empty() ? "" : log.lines().back());
        }
        if (c.unreadFrom < 0) {
            EXPECT_EQ("", told);
            EXPECT_TRUE(screen.shownErrors().empty());
            EXPECT_TRUE(damagedCopies().empty());
            continue;
        }
        // The file as it was stays beside the save, whatever the next save writes.
        const std::string problem = "what it holds from byte " + std::to_string(c.unreadFrom) + " on cannot be read";
        ASSERT_EQ(1u, damagedCopies().size());
        const std::string copy = damagedCopies()[0];
        EXPECT_EQ(copy, layer->damagedSaveCopy());
        layer->persist();
        EXPECT_EQ(c.file, readFile(copy));
        EXPECT_EQ("Kezmire: the save file " + folder.file("pers3.dat") + " is damaged (" + problem +
                      "); a copy of it as it was is kept in " + copy +
                      "; the game goes on with the players it could read\n",
                  told);
        ASSERT_EQ(1u, screen.shownErrors().size());
        EXPECT_NE(std::string::npos, screen.shownErrors()[0].find(problem));
        EXPECT_NE(std::string::npos, screen.shownErrors()[0].find(copy));
    }
}

// A damaged save met again with no save between (a game ended while its box
// showed, a save with no player in it) is not copied again: the player is
// told where its copy already is.
TEST_F(SDL2PersistenceLayerTest, EachDamagedSaveIsCopiedOnceAndItsCopyNamedAtEveryLoad) {
    const std::string damaged = "4,mrpp1,29,profile_03,Ann1,x0,";
    folder.write("pers3.dat", damaged);
    // A link at a copy's name proves nothing about what is kept.
    TempFolder elsewhere;
    const std::string planted = folder.file("pers3.dat.damaged-planted");
    std::filesystem::create_symlink(elsewhere.write("same", damaged), planted);
    HeadlessEnvironment screen;
    testing::internal::CaptureStderr();
    auto first = open();
    // A record the caller finds damaged later in the same session: the copy
    // is already kept and the player already told.
    first->keepDamagedSave("a player's profile in it cannot be read");
    auto second = open();
    const std::string told = testing::internal::GetCapturedStderr();

    const std::string copy = first->damagedSaveCopy();
    EXPECT_EQ((std::vector<std::string>{copy, planted}), damagedCopies());
    EXPECT_EQ(damaged, readFile(copy));
    EXPECT_EQ(copy, second->damagedSaveCopy());
    EXPECT_NE(std::string::npos, told.find("a copy of it as it was is already kept in " + copy + ";")) << told;
    ASSERT_EQ(2u, screen.shownErrors().size());
    EXPECT_NE(std::string::npos, screen.shownErrors()[1].find("already kept in\n" + copy + "."));

    // Damaged otherwise, it is another save: a copy of its own.
    folder.write("pers3.dat", damaged + "9");
    auto third = open();
    EXPECT_EQ(3u, damagedCopies().size());
    EXPECT_EQ(damaged + "9", readFile(third->damagedSaveCopy()));
    EXPECT_EQ(damaged, readFile(copy));
}

// A session that kept the damaged file under a second name and saved nothing
// since leaves it so: the next is told that it is that file, not a copy.
TEST_F(SDL2PersistenceLayerTest, ADamagedSaveAlreadyUnderASecondNameIsToldSo) {
    folder.write("pers3.dat", "4,mrpp1,29,profile_03,Ann1,x0,");
    const std::string earlier = folder.file("pers3.dat.damaged-20240101-120000");
    ASSERT_EQ(0, link(folder.file("pers3.dat").c_str(), earlier.c_str()));
    HeadlessEnvironment screen;
    testing::internal::CaptureStderr();
    auto layer = open();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::vector<std::string>{earlier}, damagedCopies());
    EXPECT_EQ(earlier, layer->damagedSaveCopy());
    EXPECT_NE(std::string::npos, told.find("; the file itself is already kept, as it was, under a second name: " +
                                           earlier + ";"))
        << told;
}

// With no room for a copy, the damaged file itself is kept under the copy's
// name, which needs none, and the player is told which way it is kept: a
// second name, or a move. Where nothing keeps it, no save replaces it. A save
// that fails while the disk is still full says where the save from before is.
TEST_F(SDL2PersistenceLayerTest, ADamagedSaveWhoseCopyCannotBeWrittenIsStillKept) {
    const std::string big(kRoomOnAFullDisk * 2, 'x');
    const std::string damaged = "4,mrpp1,09,profile_0" + std::to_string(big.size()) + "," + big + "9,profile_1";
    const std::string problem = "what it holds from byte " + std::to_string(damaged.size() - 11) + " on cannot be read";
    const std::string save = folder.file("pers3.dat");
    const std::string keptThere = "the save there from before is kept as it was";
    struct Case {
        std::string name;
        int linkError;
        int moveError;
        std::string kept;       // before the copy's path
        std::string saveFrom;   // before the copy's path, or the whole clause
    } cases[] = {
        {"a second name", 0, 0, "the file itself is kept, as it was, under a second name: ", keptThere},
        {"a new name", EPERM, 0, "the file itself is moved, as it was, to ",
         "your damaged save from before was moved, as it was, to "},
        {"nothing keeps it", EPERM, EXDEV, "", keptThere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeDamagedCopies();
        folder.write("pers3.dat", damaged);
        storage.refuseLinking(c.linkError);
        storage.refuseMoving(c.moveError);
        HeadlessEnvironment screen;
        testing::internal::CaptureStderr();
        std::unique_ptr<SDL2PersistenceLayer> layer;
        {
            FileSizeLimit full(kRoomOnAFullDisk);
            layer = open();
            layer->putString("mrpp", "2", true);
        }
        // The disk has room again.
        layer->putString("mrpp", "3", true);
        const std::string told = testing::internal::GetCapturedStderr();

        const std::string damage = "Kezmire: the save file " + save + " is damaged (" + problem + "); ";
        const std::string goesOn = "; the game goes on with the players it could read\n";
        const std::string failed = "Kezmire: the game could not be saved to " + save + ": ";
        ASSERT_EQ(2u, screen.shownErrors().size());
        if (c.moveError == 0) {
            ASSERT_EQ(1u, damagedCopies().size());
            const std::string copy = damagedCopies()[0];
            EXPECT_EQ(copy, layer->damagedSaveCopy());
            EXPECT_EQ(damaged, readFile(copy));
            const std::string saveFrom = c.saveFrom == keptThere ? keptThere : c.saveFrom + copy;
            EXPECT_EQ(damage + c.kept + copy + goesOn + failed + "it would be larger than the system lets this game write; " + saveFrom + "\n", told);
            EXPECT_NE(std::string::npos, screen.shownErrors()[0].find(copy));
            if (c.saveFrom != keptThere) {
                EXPECT_NE(std::string::npos, screen.shownErrors()[1].find(copy)) << "the box of the failed save";
            }
            EXPECT_EQ("3", open()->getString("mrpp"));
        } else {
            EXPECT_TRUE(damagedCopies().empty());
            EXPECT_EQ(damaged, folder.read("pers3.dat"));
            const std::string refused = failed + "the damaged save there is kept nowhere else; " + keptThere + "\n";
            EXPECT_EQ(damage + "no copy of it could be kept: it would be larger than the system lets this game write, so nothing this game saves replaces it" +
                          goesOn + refused + refused,
                      told);
            EXPECT_NE(std::string::npos, screen.shownErrors()[0].find("nothing this game saves replaces it"));
        }
        EXPECT_EQ(std::vector<std::string>{}, temporaries());
    }
}

// A save that is there but cannot be opened (another user's, from a run
// under sudo) holds players that are not lost yet. Moving it needs no read
// permission; the game then starts as on a first run, the old save unread.
TEST_F(SDL2PersistenceLayerTest, AnUnreadableSaveIsMovedAsideUnderANameOfItsOwn) {
    installOldSave();
    const std::string save = folder.file("pers3.dat");
    const std::string players[] = {"4,mrpp1,09,profile_03,Ann,0.", "4,mrpp1,19,profile_13,Bea,0."};
    storage.refuseOpening(save, EACCES);
    HeadlessEnvironment screen;
    std::vector<std::string> moved;
    for (const std::string& file : players) {
        folder.write("pers3.dat", file);
        testing::internal::CaptureStderr();
        auto layer = open();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(contents(*layer).empty());
        moved.push_back(layer->unreadableSaveMovedTo());
        EXPECT_EQ("Kezmire: the save file " + save + " cannot be read (the permissions there do not allow it); it is moved aside, as it "
                  "was, to " + moved.back() + "; the game starts without the players in it\n",
                  told);
        ASSERT_FALSE(screen.shownErrors().empty());
        EXPECT_NE(std::string::npos, screen.shownErrors().back().find("the permissions there do not allow it"));
        EXPECT_NE(std::string::npos, screen.shownErrors().back().find(moved.back()));
        layer->putString("mrpp", "5", true);
        EXPECT_EQ("4,mrpp1,5,0.", folder.read("pers3.dat"));
    }
    EXPECT_EQ(moved, movedAside());
    EXPECT_EQ(players[0], readFile(moved[0]));
    EXPECT_EQ(players[1], readFile(moved[1]));
    EXPECT_EQ(2u, screen.shownErrors().size());
}

// What is not a file at the save's name is told as what it is and treated as
// an unreadable save: moved aside whole, and a save then writes a new file.
// The old save is never moved, whatever it is.
TEST_F(SDL2PersistenceLayerTest, WhatIsNotAFileAtTheSavesNameIsMovedAsideOrLeft) {
    struct Case {
        std::string name;
        std::string path;
        void (*make)(const std::string&);
        std::string reason;
    } cases[] = {
        {"a FIFO", "pers3.dat", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, "it is a named pipe, not a file"},
        {"a folder", "pers3.dat", [](const std::string& p) { std::filesystem::create_directories(p + "/inside"); },
         "it is a folder, not a file"},
        {"a FIFO at the old save", "pers2.dat", [](const std::string& p) { mkfifo(p.c_str(), 0600); },
         "it is a named pipe, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        const std::string path = folder.file(c.path);
        c.make(path);
        const auto type = std::filesystem::symlink_status(path).type();
        HeadlessEnvironment screen;
        testing::internal::CaptureStderr();
        auto layer = open();
        layer->putString("mrpp", "1", true);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, told.find(path + " cannot be read (" + c.reason + ")")) << told;
        EXPECT_EQ(1u, screen.shownErrors().size());
        EXPECT_EQ("4,mrpp1,1,0.", folder.read("pers3.dat"));
        const std::string kept = c.path == "pers2.dat" ? path : layer->unreadableSaveMovedTo();
        EXPECT_EQ(type, std::filesystem::symlink_status(kept).type());
    }
}

// A file larger than any save (here sparse, so that the test costs no disk;
// a byte over the bound, so that a reader that took it would not take the
// machine's memory with it) is told as unreadable without being read: moved
// aside whole (the same file under a new name), or left where it is by
// whatever never moves it (the old save, a program that only reads the save).
TEST_F(SDL2PersistenceLayerTest, AFileLargerThanAnySaveIsToldAndNeverRead) {
    const off_t huge = static_cast<off_t>(SDL2PersistenceLayer::kLargestSave) + 1;  // bytes
    struct Case {
        std::string name;
        std::string path;
        SDL2PersistenceLayer::DamagedSaves damagedSaves;
        std::string told;  // after the path
    } cases[] = {
        {"the save", "pers3.dat", SDL2PersistenceLayer::DamagedSaves::keepACopy,
         " cannot be read (it is too large to be a save); it is moved aside, as it was, to "},
        {"the old save", "pers2.dat", SDL2PersistenceLayer::DamagedSaves::keepACopy,
         " cannot be read (it is too large to be a save); it is kept as it was"},
        {"the save, read only", "pers3.dat", SDL2PersistenceLayer::DamagedSaves::leaveAlone,
         " cannot be read (it is too large to be a save); it is kept as it was"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        const std::string path = folder.write(c.path, "");
        ASSERT_EQ(0, truncate(path.c_str(), huge));
        struct stat before;
        ASSERT_EQ(0, stat(path.c_str(), &before));
        HeadlessEnvironment screen;
        testing::internal::CaptureStderr();
        SDL2PersistenceLayer layer(Rez::k1, UString((folder.path().string() + "/").c_str()), UString(), &storage,
                                   c.damagedSaves);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(0, layer.getKeyCount());
        EXPECT_NE(std::string::npos, told.find(path + c.told + layer.unreadableSaveMovedTo())) << told;
        EXPECT_EQ(1u, screen.shownErrors().size());
        EXPECT_TRUE(damagedCopies().empty());
        const std::string kept = layer.unreadableSaveMovedTo().empty() ? path : layer.unreadableSaveMovedTo();
        struct stat after;
        ASSERT_EQ(0, stat(kept.c_str(), &after));
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(huge, after.st_size);
    }
}

// A save the player keeps elsewhere behind a link at "pers3.dat" stays
// behind it: saves write the file it leads to. A damaged one is kept as it
// was (a copy, or with no room for one the file itself under a second name)
// and saves still write through the link; one that cannot be read is set
// aside as what it is, the link itself, and the file it leads to is left as
// it is; a link that leads nowhere is told, and the first save makes the
// file it names.
TEST_F(SDL2PersistenceLayerTest, ASaveBehindALinkStaysBehindIt) {
    const std::string damaged = "4,mrpp1,09,profile_0" + std::to_string(kRoomOnAFullDisk * 2) + "," +
                                std::string(kRoomOnAFullDisk * 2, 'x') + "9,profile_1";
    enum class Before { damaged, damagedWithNoRoom, unreadable, nothing };
    struct Case {
        std::string name;
        Before before;
        std::string told;  // after the save's path
    } cases[] = {
        {"damaged", Before::damaged, " (a link to @) is damaged ("},
        {"damaged, with no room for a copy", Before::damagedWithNoRoom, " (a link to @) is damaged ("},
        {"unreadable", Before::unreadable,
         " (a link to @) cannot be read (the permissions there do not allow it); it is moved aside, as it was, to "},
        {"leading nowhere", Before::nothing, " is a link that leads nowhere (nothing is at @); the game goes on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        TempFolder sync;
        const std::string save = folder.file("pers3.dat");
        const std::string linked = sync.file("save.dat");
        if (c.before != Before::nothing) sync.write("save.dat", damaged);
        std::filesystem::create_symlink("../" + sync.path().filename().string() + "/save.dat", save);
        ASSERT_EQ(sync.path().parent_path(), folder.path().parent_path());
        storage.refuseOpening(save, c.before == Before::unreadable ? EACCES : 0);
        HeadlessEnvironment screen;
        testing::internal::CaptureStderr();
        std::unique_ptr<SDL2PersistenceLayer> layer;
        {
            FileSizeLimit full(c.before == Before::damagedWithNoRoom ? kRoomOnAFullDisk : RLIM_INFINITY);
            layer = open();
        }
        layer->putString("mrpp", "7", true);
        const std::string told = testing::internal::GetCapturedStderr();
        storage.refuseOpening(save, 0);

        std::string expected = c.told;
        expected.replace(expected.find('@'), 1, folder.path().string() + "/../" + sync.path().filename().string() +
                                                    "/save.dat");
        EXPECT_NE(std::string::npos, told.find("Kezmire: the save file " + save + expected)) << told;
        EXPECT_EQ(1u, screen.shownErrors().size()) << told;
        if (c.before == Before::unreadable) {
            const std::string moved = layer->unreadableSaveMovedTo();
            EXPECT_NE(std::string::npos, told.find(moved + " (the link itself; ")) << told;
            EXPECT_TRUE(std::filesystem::is_symlink(moved));
            EXPECT_EQ(damaged, readFile(moved));
            EXPECT_FALSE(std::filesystem::is_symlink(save));
            EXPECT_EQ("4,mrpp1,7,0.", folder.read("pers3.dat"));
            continue;
        }
        EXPECT_TRUE(std::filesystem::is_symlink(save));
        EXPECT_EQ(0u, sync.read("save.dat").rfind("4,mrpp1,7", 0)) << "the save did not reach the linked file";
        if (c.before == Before::nothing) continue;
        ASSERT_EQ(1u, damagedCopies().size());
        EXPECT_EQ(damaged, readFile(damagedCopies()[0]));
        EXPECT_FALSE(std::filesystem::is_symlink(damagedCopies()[0]));
    }
}

TEST_F(SDL2PersistenceLayerTest, AnUnreadableSaveThatCannotBeMovedIsNeverSavedOver) {
    const std::string save = folder.file("pers3.dat");
    const std::string players = "4,mrpp1,09,profile_03,Ann,0.";
    folder.write("pers3.dat", players);
    storage.refuseOpening(save, EACCES);
    storage.refuseMoving(EPERM);
    HeadlessEnvironment screen;
    testing::internal::CaptureStderr();
    auto layer = open();
    layer->putString("mrpp", "5", true);
    layer->putString("mrpp", "6", true);
    const std::string told = testing::internal::GetCapturedStderr();

    const std::string failed = "Kezmire: the game could not be saved to " + save +
                               ": the save there cannot be read and is kept nowhere else; the save there from before "
                               "is kept as it was\n";
    EXPECT_EQ("Kezmire: the save file " + save + " cannot be read (the permissions there do not allow it); it could not be moved aside "
              "(the system does not allow it there), so nothing this game saves replaces it; the game starts without the "
              "players in it\n" + failed + failed,
              told);
    EXPECT_EQ(players, folder.read("pers3.dat"));
    EXPECT_TRUE(movedAside().empty());
    // One box for the unreadable save, one for the saves that failed.
    ASSERT_EQ(2u, screen.shownErrors().size());
    EXPECT_NE(std::string::npos, screen.shownErrors()[0].find("nothing this game saves replaces it"));
    EXPECT_NE(std::string::npos, screen.shownErrors()[1].find("kept nowhere else"));
}

TEST_F(SDL2PersistenceLayerTest, ADamagedRecordFoundByTheCallerKeepsTheSaveAsLoaded) {
    const std::string whole = "4,mrpp1,09,profile_03,B,a,0.";
    folder.write("pers3.dat", whole);
    HeadlessEnvironment screen;
    auto layer = open();
    EXPECT_TRUE(damagedCopies().empty());
    layer->remove("profile_0", true);
    testing::internal::CaptureStderr();
    layer->keepDamagedSave("a player's profile in it cannot be read");
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_EQ(1u, damagedCopies().size());
    EXPECT_EQ(whole, readFile(damagedCopies()[0]));
    EXPECT_NE(std::string::npos, told.find("is damaged (a player's profile in it cannot be read)"));
    EXPECT_EQ(1u, screen.shownErrors().size());
}

TEST_F(SDL2PersistenceLayerTest, ADamagedOldSaveIsToldOfAndLeftAsItIs) {
    installOldSave();
    HeadlessEnvironment screen;
    auto layer = open();
    testing::internal::CaptureStderr();
    layer->keepDamagedSave("a player's profile in it cannot be read");
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(damagedCopies().empty());
    EXPECT_NE(std::string::npos, told.find("the save file " + folder.file("pers2.dat") + " is damaged"));
    EXPECT_NE(std::string::npos, told.find("it is kept as it was"));
    EXPECT_EQ(1u, screen.shownErrors().size());
}

// The game never writes the old save, so it stays where it is; the player
// learns why their players are not there.
TEST_F(SDL2PersistenceLayerTest, AnUnreadableOldSaveIsToldOfAndLeftAsItIs) {
    installOldSave();
    const std::string oldBytes = folder.read("pers2.dat");
    storage.refuseOpening(folder.file("pers2.dat"), EACCES);
    HeadlessEnvironment screen;
    testing::internal::CaptureStderr();
    auto layer = open();
    layer->putString("mrpp", "1", true);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ("Kezmire: the old save file " + folder.file("pers2.dat") +
                  " cannot be read (the permissions there do not allow it); it is kept as it was; the game starts without the players "
                  "in it\n",
              told);
    ASSERT_EQ(1u, screen.shownErrors().size());
    EXPECT_NE(std::string::npos, screen.shownErrors()[0].find(folder.file("pers2.dat")));
    EXPECT_EQ(oldBytes, folder.read("pers2.dat"));
    EXPECT_EQ("4,mrpp1,1,0.", folder.read("pers3.dat"));
}

TEST_F(SDL2PersistenceLayerTest, ValuesNeverReachTheLog) {
    folder.write("pers3.dat", "8,statskey17,SECRET-PLAYER-KEY,0.");
    LogCapture log;
    auto layer = open();
    layer->putString("profile_1", "Bea,SECRET-PROFILE", true);
    EXPECT_EQ("SECRET-PLAYER-KEY", layer->getString("statskey"));
    EXPECT_TRUE(log.contains("statskey"));
    EXPECT_TRUE(log.contains("profile_1"));
    EXPECT_EQ(0, log.count("SECRET"));
}

TEST_F(SDL2PersistenceLayerTest, TheOldSaveIsReadOnceAndNeverWritten) {
    installOldSave();
    const std::string oldBytes = folder.read("pers2.dat");
    auto layer = open();
    EXPECT_EQ((Entries{{"mrpp", "2"}, {"profile_0", "Zo\xc3\xab,12,0"}}), contents(*layer));

    layer->putString("mrpp", "0", true);
    EXPECT_EQ(oldBytes, folder.read("pers2.dat"));
    auto reloaded = open();
    EXPECT_EQ("0", reloaded->getString("mrpp"));
}

TEST_F(SDL2PersistenceLayerTest, TheOldSaveIsSkippedWithoutAKeyOrWithAnyNewSave) {
    installOldSave();
    EXPECT_EQ(0, open(nullptr)->getKeyCount());
    folder.write("pers3.dat", "");
    EXPECT_EQ(0, open()->getKeyCount());
}

TEST_F(SDL2PersistenceLayerTest, AFailedSaveTellsThePlayerLogsAndLeavesTheOldFileAlone) {
    const std::string old = "4,mrpp1,1,0.";
    struct Case {
        std::string name;
        void (*block)(const TempFolder&);
        rlim_t fileSizeLimit;  // bytes
        std::string log;
        std::string reason;
        std::string oldSave;  // what the player is told of the save there
    } cases[] = {
        {"disk full", [](const TempFolder&) {}, kRoomOnAFullDisk, "writing", "it would be larger than the system lets this game write",
         "the save there from before is kept as it was"},
        {"cannot replace",
         [](const TempFolder& f) {
             std::filesystem::remove(f.file("pers3.dat"));
             std::filesystem::create_directories(f.file("pers3.dat/inside"));
         },
         RLIM_INFINITY, "cannot replace", "it is a folder, not a file", "the save there from before is kept as it was"},
        {"no home folder", [](const TempFolder& f) { std::filesystem::remove_all(f.path()); }, RLIM_INFINITY,
         "cannot create",
         "it, or a folder on its way, is not there", "the save that was there is gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        folder.write("pers3.dat", old);
        HeadlessEnvironment screen;
        auto layer = open();
        // Larger than the room left on the "full disk", where the lines for
        // the player still fit.
        layer->putString("big", std::string(kRoomOnAFullDisk * 2, 'x'), false);
        c.block(folder);
        LogCapture log;
        testing::internal::CaptureStderr();
        {
            FileSizeLimit full(c.fileSizeLimit);
            layer->putString("mrpp", "2", true);
            layer->putString("mrpp", "3", true);
        }
        const std::string line = "Kezmire: the game could not be saved to " + folder.file("pers3.dat") + ": " +
                                 c.reason + "; " + c.oldSave + "\n";
        // A line for the player at every failure, whether or not the debug log
        // shows; one box a session.
        EXPECT_EQ(line + line, testing::internal::GetCapturedStderr());
        ASSERT_EQ(1u, screen.shownErrors().size());
        EXPECT_NE(std::string::npos, screen.shownErrors()[0].find(c.reason));
        EXPECT_TRUE(log.contains("could not save persistent data: " + c.log));
        EXPECT_EQ("3", layer->getString("mrpp"));
        if (c.fileSizeLimit != RLIM_INFINITY) {
            EXPECT_EQ(old, folder.read("pers3.dat"));
        }
        EXPECT_EQ(std::vector<std::string>{}, temporaries());
    }
}

// Another game that took the home folder's game.lock while this one played
// (it replaced the one this game held) refuses each save of this game, told
// every time and once in a box. Once it lets go, the next save writes all
// this game holds, unless that game saved meanwhile: then no save of this
// session writes over it, which is told in a box of its own.
TEST_F(SDL2PersistenceLayerTest, NoSaveWritesOverAnotherGamesWhileItPlaysOrOnceItSaved) {
    const std::string home = folder.path().string() + "/";
    const std::string save = folder.file("pers3.dat");
    const std::string told = "Kezmire: the game could not be saved to " + save + ": ";
    const std::string whileItPlays = told +
                                     "another game playing on this home folder holds its lock; this game saves "
                                     "nothing while the other one plays there\n";
    const std::string afterItSaved = told +
                                     "another game saved there after this one read it; this game saves nothing "
                                     "more, so as not to write over that; start it again to play on from that save\n";
    for (const bool otherSaves : {false, true}) {
        SCOPED_TRACE(otherSaves ? "the other game saves" : "the other game saves nothing");
        folder.write("pers3.dat", "4,mrpp1,0,0.");
        HeadlessEnvironment screen;
        Dez::HomeFolderLock lock;
        ASSERT_EQ(Dez::HomeFolderLock::Result::held, lock.acquire(home));
        auto layer = open();
        layer->guardSavesWith(&lock);
        ASSERT_EQ(0, unlink((home + "game.lock").c_str()));
        const int other = ::open((home + "game.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_EQ(0, flock(other, LOCK_EX | LOCK_NB));
        if (otherSaves) {
            folder.write("pers3.dat.new", "4,mrpp1,1,0.");
            std::filesystem::rename(folder.file("pers3.dat.new"), save);
        }

        testing::internal::CaptureStderr();
        layer->putString("mrpp", "2", true);
        layer->putString("profile_0", "Ann", true);
        close(other);
        layer->persist();
        layer->persist();
        if (otherSaves) {
            EXPECT_EQ(whileItPlays + whileItPlays + afterItSaved + afterItSaved, testing::internal::GetCapturedStderr());
            ASSERT_EQ(2u, screen.shownErrors().size());
            EXPECT_NE(std::string::npos, screen.shownErrors()[1].find("This game saves nothing more"));
            EXPECT_EQ("4,mrpp1,1,0.", folder.read("pers3.dat"));
        } else {
            EXPECT_EQ(whileItPlays + whileItPlays, testing::internal::GetCapturedStderr());
            ASSERT_EQ(1u, screen.shownErrors().size());
            EXPECT_EQ("4,mrpp1,29,profile_03,Ann,0.", folder.read("pers3.dat"));
        }
        EXPECT_NE(std::string::npos,
                  screen.shownErrors()[0].find("This game saves nothing while the other one plays there."));
    }
}

// Where no save is left at the save's path, a failed save says where the
// players saved before are, if anywhere.
TEST_F(SDL2PersistenceLayerTest, AFailedSaveWithNoSaveThereSaysWhereThePlayersAre) {
    const std::string save = folder.file("pers3.dat");
    enum class Before { nothing, oldSave, unreadableSave };
    struct Case {
        std::string name;
        Before before;
        std::string clause;  // the path it names follows
    } cases[] = {
        {"a first run", Before::nothing, "nothing is saved there yet"},
        {"the old save read", Before::oldSave, "nothing is saved there yet; the players read from the old save file "},
        {"an unreadable save moved aside", Before::unreadableSave,
         "your unreadable save from before was moved, as it was, to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        if (c.before == Before::oldSave) installOldSave();
        if (c.before == Before::unreadableSave) folder.write("pers3.dat", "4,mrpp1,0,0.");
        storage.refuseOpening(save, c.before == Before::unreadableSave ? EACCES : 0);
        HeadlessEnvironment screen;
        testing::internal::CaptureStderr();
        auto layer = open();
        layer->putString("big", std::string(kRoomOnAFullDisk * 2, 'x'), false);
        {
            FileSizeLimit full(kRoomOnAFullDisk);
            layer->persist();
        }
        const std::string told = testing::internal::GetCapturedStderr();
        std::string named;  // where the players are, in the line and the box
        if (c.before == Before::oldSave) named = folder.file("pers2.dat");
        if (c.before == Before::unreadableSave) named = movedAside().at(0);
        const std::string after = c.before == Before::oldSave ? " are still in it, as they were" : "";
        EXPECT_NE(std::string::npos, told.find("Kezmire: the game could not be saved to " + save +
                                               ": it would be larger than the system lets this game write; " + c.clause + named + after + "\n"))
            << told;
        ASSERT_FALSE(screen.shownErrors().empty());
        EXPECT_NE(std::string::npos, screen.shownErrors().back().find(named.empty() ? "Nothing is saved" : named));
    }
}

// Two games once wrote one shared temporary file, so a reader could find the
// save empty or cut short and a writer could report a failure that was the
// other's rename. Each save now writes a file of its own.
TEST_F(SDL2PersistenceLayerTest, TwoProcessesSavingNeverShowAReaderAPartialFile) {
    const int kSaves = 400;
    const std::string errors = folder.file("errors");
    auto writer = [&](char letter, size_t size) {
        const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(errorFile, STDERR_FILENO);
        HeadlessEnvironment noBoxes;
        auto layer = open(nullptr);
        for (int save = 0; save < kSaves; ++save) {
            layer->putString("w", std::string(size + save % 7, letter), false);
            layer->putString("n", std::to_string(save), true);
        }
        _exit(0);
    };
    folder.write("pers3.dat", "1,w1,a1,n1,0,0.");
    std::vector<pid_t> writers;
    for (auto [letter, size] : {std::pair<char, size_t>{'a', 1000}, {'b', 5000}}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) writer(letter, size);
        writers.push_back(child);
    }

    TempFolder snapshot;
    HeadlessEnvironment screen;
    int reads = 0;
    int running = static_cast<int>(writers.size());
    while (running > 0) {
        for (pid_t& child : writers) {
            int status = 0;
            if (child > 0 && waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                child = 0;
                --running;
            }
        }
        // Whatever the moment, the save is one whole store of one writer.
        snapshot.write("pers3.dat", folder.read("pers3.dat"));
        SDL2PersistenceLayer read(nullptr, UString((snapshot.path().string() + "/").c_str()), UString(),
                                  &storage);
        const std::string w = read.getString("w");
        ASSERT_TRUE(read.damagedSaveCopy().empty()) << "read " << reads;
        ASSERT_FALSE(w.empty());
        EXPECT_EQ(std::string(w.size(), w[0]), w);
        ++reads;
    }
    EXPECT_EQ("", folder.read("errors"));
    EXPECT_EQ(std::vector<std::string>{}, temporaries());
}

TEST_F(SDL2PersistenceLayerTest, TheSaveLivesInTheHomeFolder) {
    auto layer = open();
    EXPECT_EQ(folder.path().string() + "/", layer->homeDir().toUtf8());
    layer->putString("k", "v", true);
    EXPECT_TRUE(std::filesystem::exists(folder.file("pers3.dat")));
}

}  // namespace
