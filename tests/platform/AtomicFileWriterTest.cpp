#include "engine/platform/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

using Dez::AtomicFileWriter;

namespace {

// Only what a save cut short leaves (the target's name, ".tmp-" and
// mkostemp's six letters and digits, a plain file) is removed: not a file
// that only looks alike, nor a folder or a link with such a name, nor what a
// link points at.
TEST(AtomicFileWriterTest, OnlyTheLeftoversOfCutShortWritesAreRemoved) {
    TempFolder home;
    TempFolder elsewhere;
    const std::vector<std::string> leftovers = {"pers3.dat.tmp-Ab3xZ9", "pers3.dat.tmp-000000"};
    const std::vector<std::string> lookAlikes = {
        "pers3.dat",         "pers3.dat.tmp-ABC",  "pers3.dat.tmp-ABCDEFG", "xpers3.dat.tmp-ABCDEF",
        "pers3.dat.tmp-AB-DEF", "pers3.dat.tmp-", "pers2.dat.tmp-ABCDEF",  "pers3.dat.damaged-20240101-120000"};
    for (const std::string& name : leftovers) home.write(name, "cut short");
    for (const std::string& name : lookAlikes) home.write(name, "keep me");
    std::filesystem::create_directory(home.file("pers3.dat.tmp-Folder"));
    const std::string linked = elsewhere.write("target", "someone's file");
    std::filesystem::create_symlink(linked, home.file("pers3.dat.tmp-Linked"));

    std::vector<std::string> removed = AtomicFileWriter::removeTemporariesOf(home.file("pers3.dat"));

    std::sort(removed.begin(), removed.end());
    EXPECT_EQ((std::vector<std::string>{home.file(leftovers[1]), home.file(leftovers[0])}), removed);
    for (const std::string& name : leftovers) EXPECT_FALSE(std::filesystem::exists(home.file(name))) << name;
    for (const std::string& name : lookAlikes) EXPECT_EQ("keep me", home.read(name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(home.file("pers3.dat.tmp-Folder")));
    EXPECT_TRUE(std::filesystem::is_symlink(home.file("pers3.dat.tmp-Linked")));
    EXPECT_EQ("someone's file", elsewhere.read("target"));
}

// Files and links under a folder, each with what it holds or where it leads.
std::vector<std::string> listing(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink()) {
            found.push_back(name + " -> " + std::filesystem::read_symlink(entry.path()).string());
        } else if (entry.is_regular_file()) {
            found.push_back(name);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A player's file kept elsewhere behind a link at the game's name stays
// behind it: the write goes to the file at the end of the link (made there
// when nothing is there yet), its temporary beside that file, and the links
// stay as they were.
TEST(AtomicFileWriterTest, ALinkStaysALinkAndTheFileItLeadsToIsWritten) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> links;  // name in the folder, where it leads
        std::string end;                                          // in the folder, the file written
    } cases[] = {
        {"an absolute link", {{"home/pers3.dat", "@/sync/save.dat"}}, "sync/save.dat"},
        {"a relative link", {{"home/pers3.dat", "../sync/save.dat"}}, "sync/save.dat"},
        {"a chain", {{"home/pers3.dat", "../sync/link"}, {"sync/link", "deeper/save.dat"}}, "sync/deeper/save.dat"},
        {"a link that leads nowhere", {{"home/pers3.dat", "../sync/new.dat"}}, "sync/new.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        std::filesystem::create_directories(root.file("home"));
        if (c.end != "sync/new.dat") root.write(c.end, "old save");
        std::filesystem::create_directories(root.file("sync"));
        for (const auto& link : c.links) {
            const std::string target = link.second[0] == '@' ? root.file(link.second.substr(2)) : link.second;
            std::filesystem::create_symlink(target, root.file(link.first));
        }
        const std::vector<std::string> before = listing(root.path());

        const AtomicFileWriter::Outcome outcome = AtomicFileWriter::replace(root.file("home/pers3.dat"), "new save");

        EXPECT_TRUE(outcome.ok()) << outcome.error;
        EXPECT_EQ("new save", root.read(c.end));
        std::vector<std::string> after = before;
        if (c.end == "sync/new.dat") {
            after.push_back(c.end);
            std::sort(after.begin(), after.end());
        }
        EXPECT_EQ(after, listing(root.path()));
    }
}

// A loop of links leads to no file: nothing is written, and the links stay.
// A link into a folder no file can be made in fails as that folder does.
TEST(AtomicFileWriterTest, ALinkToNoWritableFileFailsAndStaysAsItWas) {
    struct Case {
        std::string name;
        std::string leadsTo;
        int error;
    } cases[] = {
        {"a loop", "pers3.dat", ELOOP},
        {"a folder that is not there", "/sys/kezmire-test/pers3.dat", ENOENT},
        {"a folder that takes no new files", "/sys/pers3.dat", EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder home;
        std::filesystem::create_symlink(c.leadsTo, home.file("pers3.dat"));
        const AtomicFileWriter::Outcome outcome = AtomicFileWriter::replace(home.file("pers3.dat"), "new save");
        EXPECT_EQ(AtomicFileWriter::Step::create, outcome.failedAt);
        EXPECT_EQ(c.error, outcome.error);
        EXPECT_EQ((std::vector<std::string>{"pers3.dat -> " + c.leadsTo}), listing(home.path()));
    }
}

TEST(AtomicFileWriterTest, TheLeftoversBesideTheFileALinkLeadsToAreRemovedToo) {
    TempFolder home;
    TempFolder sync;
    const std::string save = sync.write("save.dat", "save");
    std::filesystem::create_symlink(save, home.file("pers3.dat"));
    home.write("pers3.dat.tmp-Ab3xZ9", "cut short");
    sync.write("save.dat.tmp-Cd4yW0", "cut short");
    sync.write("pers3.dat.tmp-Ef5zV1", "not the game's");

    std::vector<std::string> removed = AtomicFileWriter::removeTemporariesOf(home.file("pers3.dat"));

    std::sort(removed.begin(), removed.end());
    std::vector<std::string> expected = {home.file("pers3.dat.tmp-Ab3xZ9"), sync.file("save.dat.tmp-Cd4yW0")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, removed);
    EXPECT_EQ((std::vector<std::string>{"pers3.dat.tmp-Ef5zV1", "save.dat"}), listing(sync.path()));
}

}  // namespace
