#include "engine/resources/SDL2ResourceLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Sound.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/SDL2Image.h"
#include "engine/resources/ResourceManager.h"
#include "support/DataFolderEnvironment.h"
#include "support/LogCapture.h"
#include "support/PngWriter.h"
#include "support/TempFolder.h"
#include "support/BuildPaths.h"

namespace {

using Dez::SDL2Image;
using Dez::SDL2ResourceLoader;
using Files = std::vector<std::string>;

Files imageFiles(const SDL2ResourceLoader& loader, const std::string& path) {
    Files files;
    for (const auto& candidate : loader.imageCandidates(path))
        files.push_back(candidate.file + (candidate.is2x ? " 2x" : ""));
    return files;
}

TEST(SDL2ResourceLoaderTest, ImageCandidateOrder) {
    struct Case {
        const char* first;
        const char* fallback;
        bool use2x;
        Files expected;
    };
    const Case cases[] = {
        {"de", "en", false, {"p.de.png", "p.en.png", "p.png"}},
        {"", "", true, {"p@2x.png 2x", "p.png"}},
        {"de", "", true, {"p.de@2x.png 2x", "p.de.png", "p@2x.png 2x", "p.png"}},
        {"de", "en", true,
         {"p.de@2x.png 2x", "p.de.png", "p.en@2x.png 2x", "p.en.png", "p@2x.png 2x", "p.png"}},
    };
    for (const Case& c : cases) {
        SDL2ResourceLoader loader(c.first, c.fallback, c.use2x);
        EXPECT_EQ(imageFiles(loader, "p"), c.expected) << c.first << "/" << c.fallback << "/" << c.use2x;
    }
}

TEST(SDL2ResourceLoaderTest, SoundCandidateOrder) {
    EXPECT_EQ(SDL2ResourceLoader("de", "en", true).soundCandidates("s"),
              Files({"s.de.ogg", "s.de.wav", "s.en.ogg", "s.en.wav", "s.ogg", "s.wav"}));
    EXPECT_EQ(SDL2ResourceLoader("", "", false).soundCandidates("s"), Files({"s.ogg", "s.wav"}));
}

// Which file an image was read from, told by its width.
TEST(SDL2ResourceLoaderTest, FirstExistingFileWins) {
    TempFolder dir;
    PngWriter::writeFilled(dir.file("logo.png"), 10, 2, 0xFFFFFFFF);
    PngWriter::writeFilled(dir.file("logo.en.png"), 20, 2, 0xFFFFFFFF);
    PngWriter::writeFilled(dir.file("logo.en@2x.png"), 60, 2, 0xFFFFFFFF);
    PngWriter::writeFilled(dir.file("logo@2x.png"), 80, 2, 0xFFFFFFFF);
    struct Case {
        const char* first;
        const char* fallback;
        bool use2x;
        int width;
    };
    const Case cases[] = {
        {"de", "en", true, 30},   // the fallback language's high-resolution file, halved
        {"de", "en", false, 20},  // its plain file
        {"de", "fr", true, 40},   // no language file: the plain high-resolution one
        {"", "", false, 10},
    };
    for (const Case& c : cases) {
        SDL2ResourceLoader loader(c.first, c.fallback, c.use2x);
        std::unique_ptr<Dez::Image> image(loader.createImage(dir.file("logo"), 7));
        EXPECT_TRUE(image->load());
        EXPECT_EQ(image->getWidth(), c.width) << c.first << "/" << c.fallback << "/" << c.use2x;
        EXPECT_EQ(static_cast<SDL2Image*>(image.get())->getAtlasId(), 7);
    }
}

TEST(SDL2ResourceLoaderTest, MissingFilesAreReportedOncePerPath) {
    TempFolder dir;
    SDL2ResourceLoader loader("de", "", true);
    LogCapture log;
    std::unique_ptr<Dez::Image> a(loader.createImage(dir.file("gone"), -1));
    std::unique_ptr<Dez::Image> b(loader.createImage(dir.file("gone"), -1));
    EXPECT_FALSE(a->load());
    EXPECT_FALSE(b->load());
    a->release();
    EXPECT_FALSE(a->load());
    EXPECT_EQ(log.count("could not load image \"" + dir.file("gone") + "\""), 1);
    EXPECT_TRUE(a->isLoaded());  // counted all the same
    EXPECT_EQ(a->getWidth(), -1);

    std::unique_ptr<Dez::Sound> sound(loader.createSound(dir.file("quiet")));
    EXPECT_FALSE(sound->load());
    sound->release();
    EXPECT_FALSE(sound->load());
    EXPECT_EQ(log.count("could not load sound \"" + dir.file("quiet") + "\""), 1);
}

// A group's images are decoded together ahead of the walk; each load then
// takes what was read, and a path without a file is still reported once, at
// its load.
TEST(SDL2ResourceLoaderTest, GroupImagesReadAheadLoadAsTheyWouldOneByOne) {
    DataFolderEnvironment env;
    const std::string entries[] = {"a", "b", "c", "d", "e", "f"};
    std::string list = "<l><resources id='g'>";
    for (size_t i = 0; i < std::size(entries); ++i) {
        PngWriter::writeFilled(env.data().file(entries[i] + ".png"), int(i) + 1, 3, 0xFF000000u + unsigned(i));
        list += "<image id='" + entries[i] + "' path='" + entries[i] + "'/>";
    }
    PngWriter::writeFilled(env.data().file("glyphs.png"), 40, 8, 0xFFFFFFFF);
    std::filesystem::copy_file(std::string(BuildPaths::testDataDir()) + "/truncated.png", env.data().file("broken.png"));
    list += "<image id='gone' path='gone'/><image id='broken' path='broken'/><font id='font' path='glyphs'/>"
            "</resources></l>";
    env.write("list.xml", list);

    SDL2ResourceLoader loader("", "", false);
    Dez::ResourceManager manager(&loader, nullptr, "", "");
    ASSERT_TRUE(manager.parseResourceFile("list.xml", nullptr));
    LogCapture log;
    EXPECT_FALSE(manager.loadResourceGroup("g"));
    for (size_t i = 0; i < std::size(entries); ++i) {
        auto* image = static_cast<SDL2Image*>(manager.getImage(entries[i]));
        EXPECT_EQ(image->getLoadCount(), 1) << entries[i];
        EXPECT_EQ(image->getWidth(), int(i) + 1) << entries[i];
        ASSERT_NE(image->getPixels(), nullptr) << entries[i];
        EXPECT_EQ(image->getPixels()[0], 0xFF000000u + unsigned(i)) << entries[i];
    }
    EXPECT_EQ(manager.getFont("font")->getImage()->getWidth(), 40);
    EXPECT_EQ(manager.getImage("gone")->getLoadCount(), 1);
    EXPECT_EQ(log.count("could not load image \"gone\""), 1);
    EXPECT_EQ(log.count("could not decode image"), 1);
    EXPECT_EQ(manager.getImage("broken")->getWidth(), 0);
}

// Groups loaded one after the other, each with a single new image, have their
// images decoded together beforehand; each load then takes its own.
TEST(SDL2ResourceLoaderTest, ImagesOfSeveralGroupsAreReadAheadTogether) {
    DataFolderEnvironment env;
    PngWriter::writeFilled(env.data().file("one.png"), 3, 3, 0xFF000001);
    PngWriter::writeFilled(env.data().file("two.png"), 5, 5, 0xFF000002);
    env.write("list.xml", "<l><resources id='g1'><image id='one' path='one'/></resources>"
                          "<resources id='g2'><image id='two' path='two'/><image id='gone' path='gone'/></resources></l>");
    SDL2ResourceLoader loader("", "", false);
    Dez::ResourceManager manager(&loader, nullptr, "", "");
    ASSERT_TRUE(manager.parseResourceFile("list.xml", nullptr));
    LogCapture log;
    manager.readAheadGroups({"g1", "unknown", "g2"});
    auto* one = static_cast<SDL2Image*>(manager.getImage("one"));
    auto* two = static_cast<SDL2Image*>(manager.getImage("two"));
    EXPECT_FALSE(one->isLoaded());
    EXPECT_NE(one->getPixels(), nullptr);
    EXPECT_NE(two->getPixels(), nullptr);
    EXPECT_FALSE(log.contains("could not load image"));

    EXPECT_TRUE(manager.loadResourceGroup("g1"));
    EXPECT_FALSE(manager.loadResourceGroup("g2"));
    EXPECT_EQ(one->getLoadCount(), 1);
    EXPECT_EQ(two->getLoadCount(), 1);
    EXPECT_EQ(one->getPixels()[0], 0xFF000001u);
    EXPECT_EQ(two->getWidth(), 5);
    EXPECT_EQ(log.count("could not load image \"gone\""), 1);
}

// Images read ahead but never reached keep nothing once a shutdown stops the walk.
TEST(SDL2ResourceLoaderTest, ShutdownDropsWhatWasReadAhead) {
    DataFolderEnvironment env;
    for (const char* name : {"a", "b", "c"}) PngWriter::writeFilled(env.data().file(std::string(name) + ".png"), 4, 4, 0xFFFFFFFF);
    env.write("list.xml", "<l><resources id='g'><image id='a' path='a'/><image id='b' path='b'/>"
                          "<image id='c' path='c'/></resources></l>");
    SDL2ResourceLoader loader("", "", false);
    Dez::ResourceManager manager(&loader, nullptr, "", "");
    ASSERT_TRUE(manager.parseResourceFile("list.xml", nullptr));
    env.requestShutdown();
    EXPECT_FALSE(manager.loadResourceGroup("g"));
    EXPECT_NE(static_cast<SDL2Image*>(manager.getImage("a"))->getPixels(), nullptr);
    for (const char* name : {"b", "c"}) {
        auto* image = static_cast<SDL2Image*>(manager.getImage(name));
        EXPECT_FALSE(image->isLoaded()) << name;
        EXPECT_EQ(image->getPixels(), nullptr) << name;
    }
}

}  // namespace
