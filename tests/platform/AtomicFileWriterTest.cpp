#include "engine/platform/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
