#include "engine/platform/HomeFolder.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "support/TempFolder.h"

using Dez::HomeFolder;

namespace {

namespace fs = std::filesystem;

// Whatever lies at the folder's name is told for what it is; a link to a
// folder is as good as the folder.
TEST(HomeFolderTest, WhatLiesAtTheNameIsToldInWords) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&, const std::string&)> plant;
        HomeFolder::State state;
        const char* reason;
    } cases[] = {
        {"a folder", [](const TempFolder&, const std::string& at) { fs::create_directory(at); },
         HomeFolder::State::folder, ""},
        {"nothing", [](const TempFolder&, const std::string&) {}, HomeFolder::State::missing, ""},
        {"a file", [](const TempFolder& scratch, const std::string&) { scratch.write(".Kezmire", "notes"); },
         HomeFolder::State::notAFolder, "a file is there"},
        {"a named pipe", [](const TempFolder&, const std::string& at) { mkfifo(at.c_str(), 0600); },
         HomeFolder::State::notAFolder, "a named pipe is there"},
        {"a socket",
         [](const TempFolder&, const std::string& at) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, at.c_str(), sizeof address.sun_path - 1);
             bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
             close(fd);
         },
         HomeFolder::State::notAFolder, "a socket is there"},
        {"a link that leads nowhere",
         [](const TempFolder& scratch, const std::string& at) { fs::create_symlink(scratch.file("gone"), at); },
         HomeFolder::State::notAFolder, "a link that leads nowhere is there"},
        {"a link to a file",
         [](const TempFolder& scratch, const std::string& at) {
             fs::create_symlink(scratch.write("file", "notes"), at);
         },
         HomeFolder::State::notAFolder, "a link to a file is there"},
        {"a link to a folder",
         [](const TempFolder& scratch, const std::string& at) {
             fs::create_directory(scratch.file("synced"));
             fs::create_symlink(scratch.file("synced"), at);
         },
         HomeFolder::State::folder, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder scratch;
        const std::string at = scratch.file(".Kezmire");
        c.plant(scratch, at);
        std::string reason;
        EXPECT_EQ(c.state, HomeFolder::examine(at + "/", reason));
        EXPECT_EQ(c.reason, reason);
    }
}

TEST(HomeFolderTest, IsMadeForItsOwnerAloneOrSaysWhyNot) {
    TempFolder scratch;
    const std::string folder = scratch.file(".Kezmire") + "/";
    std::string reason;
    ASSERT_TRUE(HomeFolder::make(folder, reason));
    struct stat made;
    ASSERT_EQ(0, stat(folder.c_str(), &made));
    EXPECT_TRUE(S_ISDIR(made.st_mode));
    EXPECT_EQ(0700u, made.st_mode & 0777u);

    EXPECT_FALSE(HomeFolder::make(scratch.file("gone/.Kezmire") + "/", reason));
    EXPECT_EQ("there is no folder " + scratch.file("gone") + " to make it in", reason);
}

}  // namespace
