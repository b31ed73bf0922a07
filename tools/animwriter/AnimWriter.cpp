// Writes keyframe animation and movie files from small XML descriptions, and
// lists what the game's loader sees in such files.
//
//   kezmire_animwriter <description.xml> <output>
//   kezmire_animwriter --dump <file.anim.binuni | file.movie.binuni>
//
// A description whose root is <animation> becomes an animation record:
//
//   <animation times="0 0.25 0.5">            frame times in seconds
//     <scale>     <key frame="0" x="1" y="1"/> ...</scale>
//     <rotate>    <key frame="0" angle="0"/> ...</rotate>      degrees
//     <translate> <key frame="0" x="0" y="0"/> ...</translate>
//     <alpha>     <key frame="0" value="255"/> ...</alpha>     0 to 255
//     <color>     <key frame="0" value="FF8800"/> ...</color>  RRGGBB
//     <sound>     <key frame="1" name="SOUND_ID"/> ...</sound>
//   </animation>
//
// Transform tracks apply in the order they are written and each must have a
// key at frame 0. A key blends linearly towards the next key of its track
// unless it says interpolate="hold". The alpha, colour and sound tracks are
// optional; their tables are written either way.
//
// A description whose root is <movie> becomes a movie file: see MovieRecord.cpp.
#include <tinyxml.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/XmlFileLoader.h"
#include "game/animation/BinImageAnimation.h"
#include "game/animation/ImageAnimation.h"
#include "tools/animwriter/AnimationRecord.h"
#include "tools/animwriter/MovieRecord.h"

namespace {

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void printLine(const char* message) {
    std::fputs(message, stdout);
}

void printAnimationFile(const std::vector<unsigned char>& file) {
    std::vector<uint64_t> aligned((file.size() + 7) / 8 + 1);  // the loader's buffers are aligned
    std::memcpy(aligned.data(), file.data(), file.size());
    unsigned char* record = reinterpret_cast<unsigned char*>(aligned.data());
    std::string problem;
    if (!BinImageAnimation::check(record, file.size(), problem)) throw std::runtime_error("refused: " + problem);
    ImageAnimation anim(record);
    RozAva::setLogSink(&printLine);
    anim.dump();
    std::printf("length %s\n", shortest(anim.getLength()).c_str());
    printAnimation(*anim.getRecord(), "");
}

int dump(const std::string& path) {
    const std::vector<unsigned char> file = readFile(path);
    if (endsWith(path, ".movie.binuni")) {
        printMovie(file);
    } else {
        printAnimationFile(file);
    }
    return 0;
}

int write(const std::string& description, const std::string& output) {
    TiXmlDocument document;
    if (!Dez::XmlFileLoader::load(document, description))
        throw std::runtime_error("cannot read " + description + ": " + document.ErrorDesc());
    const TiXmlElement* root = document.RootElement();
    if (root && std::strcmp(root->Value(), "movie") == 0) {
        writeFile(output, buildMovie(root));
    } else if (root && std::strcmp(root->Value(), "animation") == 0) {
        writeFile(output, buildAnimation(root));
    } else {
        throw std::runtime_error("the root must be <animation> or <movie>");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) return dump(argv[2]);
        if (argc != 3 || argv[1][0] == '-') {
            std::fprintf(stderr, "usage: %s <description.xml> <output>\n       %s --dump <file>\n", argv[0], argv[0]);
            return 2;
        }
        return write(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1 < argc ? 1 : 0], e.what());
        return 1;
    }
}
