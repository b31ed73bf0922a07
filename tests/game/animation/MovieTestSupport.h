#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/resources/ResourceManager.h"
#include "support/DataFolderEnvironment.h"
#include "support/FakeResourceLoader.h"
#include "support/BuildPaths.h"

namespace movietest {

// The movie fixtures the build writes from tests/data/movie, as bytes.
inline std::string movieFixture(const std::string& name) {
    std::ifstream in(std::string(BuildPaths::testMovieDir()) + "/" + name + ".movie.binuni", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A font whose letters 'a', 'b' and 'X' are 10 pixels wide and 'W' 150, all
// 20 high, with a blank of 5.
const char* const kFontDescription =
    "LayerSetScale Main 1.0;\n"
    "LayerSetSpacing Main 0;\n"
    "Define CharList ('a', 'b', 'X', 'W')\n"
    "Define WidthList (10, 10, 10, 150)\n"
    "Define RectList ((0, 0, 10, 20), (10, 0, 10, 20), (20, 0, 10, 20), (30, 0, 10, 20))\n"
    "Define OffsetList ((0, 0), (0, 0), (0, 0), (0, 0))\n"
    "LayerSetCharWidths Main (' ') (5);\n";

// A data folder with a string table and a resource manager over fake images
// and sounds. Movies are installed under "res/movie/<name>/" with a resource
// list whose group holds the card image, the font and the sound the
// fixtures name.
class MovieEnvironment : public DataFolderEnvironment {
public:
    MovieEnvironment() {
        write("properties/text.xml",
              "<strings><string id=\"GREETING\" text=\"ab ab\"/></strings>");
        write("res/fonts/movie.txt", kFontDescription);
        services->resourceLoader = std::make_unique<FakeResourceLoader>();
        services->resourceManager =
            std::make_unique<Dez::ResourceManager>(services->resourceLoader.get(), nullptr, "", "");
    }

    void installMovie(const std::string& name, const std::string& bytes) {
        const std::string folder = "res/movie/" + name + "/" + name;
        write(folder + ".movie.binuni", bytes);
        write(folder + ".resrc",
              "<ResourceManifest><resources id=\"movie_" + name +
                  "\">"
                  "<SetDefaults path=\"./res/movie/shared/\" idprefix=\"IMAGE_MOVIE_\"/><image id=\"CARD\" path=\"card\"/>"
                  "<SetDefaults path=\"./res/fonts/\" idprefix=\"FONT_\"/><font id=\"MOVIE\" path=\"movie\"/>"
                  "<SetDefaults path=\"./res/sounds/\" idprefix=\"SOUND_MOVIE_\"/><sound id=\"DING\" path=\"ding\"/>"
                  "</resources></ResourceManifest>");
    }
    // The card image, counting its reads and drops.
    FakeImage* card() { return static_cast<FakeImage*>(resources().getImage("IMAGE_MOVIE_CARD")); }
    Dez::ResourceManager& resources() { return *services->resourceManager; }
};

}  // namespace movietest
