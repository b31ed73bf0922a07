#include "engine/platform/SDL2PersistenceLayer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "engine/platform/SDL2Storage.h"
#include "game/flow/Rez.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/BuildPaths.h"

using Dez::SDL2PersistenceLayer;
using Dez::UString;

namespace {

using Entries = std::map<std::string, std::string>;

class SDL2PersistenceLayerTest : public ::testing::Test {
protected:
    TempFolder folder;
    Dez::SDL2Storage storage;

    std::unique_ptr<SDL2PersistenceLayer> open(const unsigned char* key = Rez::k1) {
        UString home((folder.path().string() + "/").c_str());
        return std::make_unique<SDL2PersistenceLayer>(key, home, UString(), &storage);
    }

    static Entries contents(SDL2PersistenceLayer& layer) {
        Entries entries;
        for (int i = 0; i < layer.getKeyCount(); ++i) entries[layer.getKey(i)] = layer.getString(layer.getKey(i));
        return entries;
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
        EXPECT_FALSE(std::filesystem::exists(folder.file("pers3.dat.tmp")));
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
    } cases[] = {
        {"empty", "", {}, ""},
        {"no end marker", two, both, ""},
        {"separators need not be commas", "4;mrpp1;2,0.", {{"mrpp", "2"}}, ""},
        {"later duplicate wins", "1,a1,11,a1,2,0.", {{"a", "2"}}, ""},
        {"zero key length ends", "0,junk" + two, {}, ""},
        {"negative length ends", "-4,mrpp1,2,0.", {}, ""},
        {"zero value length", two + "1,x0,y1,z1,z,0.", both, "position 29 (zero length value)"},
        {"value length missing", two + "1,xy", both, "position 28 (zero length value)"},
        {"truncated in the key", two + "9,prof", both, "position 25 (record runs past the end)"},
        {"truncated after the key", two + "4,mrpp", both, "position 25 (record runs past the end)"},
        {"truncated in the value", two + "1,x9,ab", both, "position 25 (record runs past the end)"},
        {"digits to the end", two + "123456", both, "position 25 (record runs past the end)"},
        {"huge key length", "99999999999999999999999,x1,y", {}, "position 0 (record runs past the end)"},
        {"huge value length", two + "1,x4294967297,y", both, "position 25 (record runs past the end)"},
        {"separator only", two + "1", both, "position 25 (record runs past the end)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("pers3.dat", c.file);
        LogCapture log;
        auto layer = open();
        EXPECT_EQ(c.loaded, contents(*layer));
        if (c.log.empty()) {
            EXPECT_FALSE(log.contains("bad data"));
            EXPECT_TRUE(log.contains("---------------------------------------------------------------------"));
        } else {
            EXPECT_TRUE(log.contains("bad data in pers.dat at " + c.log)) << (log.lines().empty() ? "" : log.lines().back());
        }
    }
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
        std::string log;
        bool oldFileStays;
        std::string reason;
    } cases[] = {
        {"cannot create", [](const TempFolder& f) { std::filesystem::create_directory(f.file("pers3.dat.tmp")); },
         "cannot create", true, "Is a directory"},
        {"disk full", [](const TempFolder& f) { std::filesystem::create_symlink("/dev/full", f.file("pers3.dat.tmp")); },
         "writing", true, "No space left on device"},
        {"cannot replace",
         [](const TempFolder& f) {
             std::filesystem::remove(f.file("pers3.dat"));
             std::filesystem::create_directories(f.file("pers3.dat/inside"));
         },
         "cannot replace", false, "Is a directory"},
        {"no home folder", [](const TempFolder& f) { std::filesystem::remove_all(f.path()); }, "cannot create", false,
         "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.file("pers3.dat"));
        std::filesystem::remove_all(folder.file("pers3.dat.tmp"));
        folder.write("pers3.dat", old);
        auto layer = open();
        c.block(folder);
        LogCapture log;
        testing::internal::CaptureStderr();
        layer->putString("mrpp", "2", true);
        // One line for the player, whether or not the debug log shows.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Kezmire: the game could not be saved to " + folder.file("pers3.dat") + ": " + c.reason + "\n");
        EXPECT_TRUE(log.contains("could not save persistent data: " + c.log));
        EXPECT_EQ("2", layer->getString("mrpp"));
        if (c.oldFileStays) {
            // Checked before reading: a replaced file could be the endless device.
            if (std::filesystem::is_regular_file(std::filesystem::symlink_status(folder.file("pers3.dat")))) {
                EXPECT_EQ(old, folder.read("pers3.dat"));
            } else {
                ADD_FAILURE() << "the old save file was replaced";
            }
        } else {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder.file("pers3.dat.tmp"))));
        }
    }
}

TEST_F(SDL2PersistenceLayerTest, TheSaveLivesInTheHomeFolder) {
    auto layer = open();
    EXPECT_EQ(folder.path().string() + "/", layer->homeDir().toUtf8());
    layer->putString("k", "v", true);
    EXPECT_TRUE(std::filesystem::exists(folder.file("pers3.dat")));
}

}  // namespace
