// Writes a keyframe animation file from a small XML description, and lists
// what the game's loader sees in such a file.
//
//   kezmire_animwriter <description.xml> <output.anim.binuni>
//   kezmire_animwriter --dump <file.anim.binuni>
//
// The description:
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
#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/XmlFileLoader.h"
#include "game/animation/BinImageAnimation.h"
#include "game/animation/ImageAnimation.h"

namespace {

enum class Track { scale, rotate, translate, alpha, color, sound };

struct Key {
    int frame = 0;
    BinKeyFrame value{};
    std::string sound;
};

struct TrackKeys {
    Track kind;
    std::vector<Key> keys;  // in frame order
};

struct Description {
    std::vector<float> times;
    std::vector<TrackKeys> transforms;
    TrackKeys alpha{Track::alpha, {}};
    TrackKeys color{Track::color, {}};
    TrackKeys sound{Track::sound, {}};
    bool hasAlpha = false;
    bool hasColor = false;
    bool hasSound = false;
};

// ---- reading the description ----

float number(const TiXmlElement* e, const char* name) {
    const char* text = e->Attribute(name);
    if (!text) throw std::runtime_error(std::string("a <key> lacks \"") + name + "\"");
    char* end = nullptr;
    float value = std::strtof(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value))
        throw std::runtime_error(std::string("\"") + name + "\" is not a number: " + text);
    return value;
}

std::vector<float> readTimes(const char* text) {
    if (!text) throw std::runtime_error("<animation> needs \"times\"");
    std::vector<float> times;
    const char* p = text;
    while (*p) {
        if (*p == ' ' || *p == ',' || *p == '\n' || *p == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float t = std::strtof(p, &end);
        if (end == p || !std::isfinite(t)) throw std::runtime_error(std::string("bad frame time in: ") + text);
        if (!times.empty() && t < times.back()) throw std::runtime_error("frame times must not decrease");
        times.push_back(t);
        p = end;
    }
    if (times.empty()) throw std::runtime_error("an animation needs at least one frame");
    return times;
}

Key readKey(const TiXmlElement* e, Track kind, int frameCount) {
    Key key;
    key.frame = int(number(e, "frame"));
    if (key.frame < 0 || key.frame >= frameCount) throw std::runtime_error("a key's frame is not one of the frames");
    const char* interpolate = e->Attribute("interpolate");
    if (interpolate && std::strcmp(interpolate, "hold") != 0 && std::strcmp(interpolate, "linear") != 0)
        throw std::runtime_error(std::string("interpolate must be hold or linear: ") + interpolate);
    key.value.interpolation = interpolate && std::strcmp(interpolate, "hold") == 0 ? 0 : 1;
    switch (kind) {
    case Track::scale:
    case Track::translate:
        key.value.x = number(e, "x");
        key.value.y = number(e, "y");
        break;
    case Track::rotate:
        key.value.angle = number(e, "angle");
        break;
    case Track::alpha: {
        float alpha = number(e, "value");
        if (alpha < 0 || alpha > 255) throw std::runtime_error("an alpha lies outside 0 to 255");
        key.value.alpha = int32_t(alpha);
        break;
    }
    case Track::color: {
        const char* text = e->Attribute("value");
        char* end = nullptr;
        unsigned long rgb = text ? std::strtoul(text, &end, 16) : 0;
        if (!text || std::strlen(text) != 6 || *end != '\0') throw std::runtime_error("a colour must be RRGGBB");
        key.value.color = uint32_t(rgb);
        break;
    }
    case Track::sound:
        if (!e->Attribute("name") || !*e->Attribute("name")) throw std::runtime_error("a sound key needs a name");
        key.sound = e->Attribute("name");
        break;
    }
    return key;
}

TrackKeys readTrack(const TiXmlElement* element, Track kind, int frameCount) {
    TrackKeys track{kind, {}};
    for (const TiXmlElement* e = element->FirstChildElement("key"); e; e = e->NextSiblingElement("key")) {
        Key key = readKey(e, kind, frameCount);
        if (!track.keys.empty() && key.frame <= track.keys.back().frame)
            throw std::runtime_error(std::string("keys of <") + element->Value() + "> must be in frame order");
        track.keys.push_back(key);
    }
    return track;
}

Description readDescription(const std::string& path) {
    TiXmlDocument document;
    if (!Dez::XmlFileLoader::load(document, path))
        throw std::runtime_error("cannot read " + path + ": " + document.ErrorDesc());
    const TiXmlElement* root = document.RootElement();
    if (!root || std::strcmp(root->Value(), "animation") != 0) throw std::runtime_error("the root must be <animation>");
    Description d;
    d.times = readTimes(root->Attribute("times"));
    const int frames = int(d.times.size());
    const std::map<std::string, Track> kinds = {{"scale", Track::scale}, {"rotate", Track::rotate},
                                                {"translate", Track::translate}, {"alpha", Track::alpha},
                                                {"color", Track::color}, {"sound", Track::sound}};
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        auto kind = kinds.find(e->Value());
        if (kind == kinds.end()) throw std::runtime_error(std::string("unknown element <") + e->Value() + ">");
        TrackKeys track = readTrack(e, kind->second, frames);
        switch (kind->second) {
        case Track::alpha:
            d.alpha = track;
            d.hasAlpha = true;
            break;
        case Track::color:
            d.color = track;
            d.hasColor = true;
            break;
        case Track::sound:
            d.sound = track;
            d.hasSound = true;
            break;
        default:
            if (track.keys.empty() || track.keys.front().frame != 0)
                throw std::runtime_error(std::string("<") + e->Value() + "> needs a key at frame 0");
            d.transforms.push_back(track);
        }
    }
    return d;
}

// ---- writing the record ----

// The record as it grows: every section starts on an 8-byte boundary and
// every reference counts from the record's first byte.
class RecordBuilder {
public:
    RecordBuilder() : bytes(BinImageAnimation::kHeaderSize, 0) {}

    int64_t reserve(size_t length) {
        bytes.resize((bytes.size() + 7) / 8 * 8);
        int64_t offset = int64_t(bytes.size());
        bytes.resize(bytes.size() + length, 0);
        return offset;
    }
    template <typename T>
    void put(int64_t offset, const T& value) {
        std::memcpy(&bytes[size_t(offset)], &value, sizeof value);
    }

    std::vector<unsigned char> bytes;
};

int32_t typeOf(Track kind) {
    switch (kind) {
    case Track::scale:
        return BinImageAnimation::SCALE;
    case Track::rotate:
        return BinImageAnimation::ROTATE;
    default:
        return BinImageAnimation::TRANSLATE;
    }
}

// Writes the keys of one track and its own table of per-frame references.
int64_t writeTrack(RecordBuilder& record, const TrackKeys& track, int frames,
                   const std::map<std::string, int32_t>& soundNames) {
    int64_t table = record.reserve(8 * size_t(frames));
    for (size_t n = 0; n < track.keys.size(); ++n) {
        BinKeyFrame value = track.keys[n].value;
        value.nextKey = n + 1 < track.keys.size() ? track.keys[n + 1].frame : -1;
        if (track.kind == Track::sound) value.soundName = soundNames.at(track.keys[n].sound);
        int64_t key = record.reserve(sizeof(BinKeyFrame));
        record.put(key, value);
        record.put(table + 8 * int64_t(track.keys[n].frame), key);
    }
    return table;
}

std::vector<unsigned char> buildRecord(const Description& d) {
    RecordBuilder record;
    const int frames = int(d.times.size());
    const int tracks = int(d.transforms.size());
    record.put<int32_t>(0x08, d.hasColor);
    record.put<int32_t>(0x0C, d.hasAlpha);
    record.put<int32_t>(0x10, d.hasSound);
    record.put<int32_t>(0x18, tracks);
    record.put<int32_t>(0x1C, frames);

    std::string strings;
    std::map<std::string, int32_t> soundNames;
    for (const Key& key : d.sound.keys) {
        if (soundNames.count(key.sound)) continue;
        soundNames[key.sound] = int32_t(strings.size());
        strings += key.sound;
        strings += '\0';
    }

    if (tracks > 0) {
        int64_t types = record.reserve(4 * size_t(tracks));
        for (int k = 0; k < tracks; ++k) record.put(types + 4 * k, typeOf(d.transforms[size_t(k)].kind));
        record.put<int64_t>(0x20, types);
    }
    int64_t times = record.reserve(4 * size_t(frames));
    for (int i = 0; i < frames; ++i) record.put(times + 4 * i, d.times[size_t(i)]);
    record.put<int64_t>(0x28, times);
    if (tracks > 0) {
        int64_t keyTable = record.reserve(8 * size_t(tracks));
        record.put<int64_t>(0x30, keyTable);
        for (int k = 0; k < tracks; ++k)
            record.put(keyTable + 8 * k, writeTrack(record, d.transforms[size_t(k)], frames, soundNames));
    }
    record.put<int64_t>(0x38, writeTrack(record, d.alpha, frames, soundNames));
    record.put<int64_t>(0x40, writeTrack(record, d.color, frames, soundNames));
    record.put<int64_t>(0x48, writeTrack(record, d.sound, frames, soundNames));
    if (!strings.empty()) {
        int64_t table = record.reserve(strings.size());
        std::memcpy(&record.bytes[size_t(table)], strings.data(), strings.size());
        record.put<int64_t>(0x50, table);
    }
    record.reserve(0);  // the file ends on an 8-byte boundary too
    return record.bytes;
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// ---- listing a file as the loader sees it ----

void printLine(const char* message) {
    std::fputs(message, stdout);
}

// The shortest text that reads back as the same float.
std::string shortest(float value) {
    char text[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

std::string interpolation(const BinKeyFrame& key) {
    return key.interpolation == 0 ? " interpolate=\"hold\"" : "";
}

// The description the record was written from (up to number formatting),
// read back from the bound record.
void printDescription(const BinImageAnimation& a) {
    std::string times;
    for (int i = 0; i < a.frameCount; ++i) times += (i ? " " : "") + shortest(a.frameTimes[i]);
    std::printf("<animation times=\"%s\">\n", times.c_str());
    const char* names[] = {"scale", "rotate", "translate"};
    for (int k = 0; k < a.transformCount; ++k) {
        int type = a.transformTypes[k];
        const char* name = type >= 0 && type <= 2 ? names[type] : "unknown";
        std::printf("  <%s>\n", name);
        for (int i = 0; i < a.frameCount; ++i) {
            const BinKeyFrame* key = a.transformKeys[k][i];
            if (!key) continue;
            std::string values = type == BinImageAnimation::ROTATE
                                     ? "angle=\"" + shortest(key->angle) + "\""
                                     : "x=\"" + shortest(key->x) + "\" y=\"" + shortest(key->y) + "\"";
            std::printf("    <key frame=\"%d\" %s%s/>\n", i, values.c_str(), interpolation(*key).c_str());
        }
        std::printf("  </%s>\n", name);
    }
    struct Table {
        const char* name;
        bool present;
        BinKeyFrame* const* keys;
    };
    const Table tables[] = {{"alpha", a.hasAlpha != 0, a.alphaKeys},
                            {"color", a.hasColor != 0, a.colorKeys},
                            {"sound", a.hasSound != 0, a.soundKeys}};
    for (const Table& table : tables) {
        if (!table.present) continue;
        std::printf("  <%s>\n", table.name);
        for (int i = 0; i < a.frameCount; ++i) {
            const BinKeyFrame* key = table.keys[i];
            if (!key) continue;
            if (table.keys == a.alphaKeys)
                std::printf("    <key frame=\"%d\" value=\"%d\"%s/>\n", i, key->alpha, interpolation(*key).c_str());
            else if (table.keys == a.colorKeys)
                std::printf("    <key frame=\"%d\" value=\"%06X\"%s/>\n", i, key->color, interpolation(*key).c_str());
            else
                std::printf("    <key frame=\"%d\" name=\"%s\"/>\n", i, a.strings + key->soundName);
        }
        std::printf("  </%s>\n", table.name);
    }
    std::printf("</animation>\n");
}

int dump(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint64_t> aligned((file.size() + 7) / 8 + 1);  // the loader's buffers are aligned
    std::memcpy(aligned.data(), file.data(), file.size());
    unsigned char* record = reinterpret_cast<unsigned char*>(aligned.data());
    std::string problem;
    if (!BinImageAnimation::check(record, file.size(), problem)) throw std::runtime_error("refused: " + problem);
    ImageAnimation anim(record);
    RozAva::setLogSink(&printLine);
    anim.dump();
    std::printf("length %s\n", shortest(anim.getLength()).c_str());
    printDescription(*anim.getRecord());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) return dump(argv[2]);
        if (argc != 3 || argv[1][0] == '-') {
            std::fprintf(stderr, "usage: %s <description.xml> <output.anim.binuni>\n       %s --dump <file>\n", argv[0],
                         argv[0]);
            return 2;
        }
        std::vector<unsigned char> bytes = buildRecord(readDescription(argv[1]));
        std::string problem;
        if (!BinImageAnimation::check(bytes.data(), bytes.size(), problem))
            throw std::runtime_error("the written record would be refused: " + problem);
        writeFile(argv[2], bytes);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1 < argc ? 1 : 0], e.what());
        return 1;
    }
}
