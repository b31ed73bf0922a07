// Movie files: a header, the actors, a table with one animation record per
// actor, the records themselves and a string table, written from a <movie>
// description:
//
//   <movie>
//     <image id="IMAGE_ID" maxwidth="0">        drawn centred on its origin
//       <animation times="...">...</animation>
//     </image>
//     <text value="$PARAM or text" font="FONT_ID" align="left|center|right" wrap="0" maxwidth="0">
//       <animation times="...">...</animation>
//     </text>
//   </movie>
//
// Actors are drawn in the order they are written; every actor has its own
// animation record, never one shared with another actor.
#include "tools/animwriter/MovieRecord.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/animation/BinMovie.h"
#include "game/animation/ImageAnimation.h"
#include "game/animation/Movie.h"
#include "tools/animwriter/AnimationRecord.h"

namespace {

const char* const kAlignments[] = {"left", "center", "right"};

struct ActorDescription {
    BinActor record{};
    std::vector<unsigned char> animation;
};

// Strings stored once each, addressed by their offset in the table.
class StringTable {
public:
    int32_t add(const std::string& text) {
        auto found = offsets.find(text);
        if (found != offsets.end()) return found->second;
        const int32_t offset = int32_t(bytes.size());
        bytes += text;
        bytes += '\0';
        offsets[text] = offset;
        return offset;
    }
    std::string bytes;

private:
    std::map<std::string, int32_t> offsets;
};

const char* required(const TiXmlElement* e, const char* name) {
    const char* value = e->Attribute(name);
    if (!value || !*value) throw std::runtime_error(std::string("<") + e->Value() + "> needs \"" + name + "\"");
    return value;
}

float optionalNumber(const TiXmlElement* e, const char* name) {
    const char* text = e->Attribute(name);
    if (!text) return 0.0f;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value))
        throw std::runtime_error(std::string("\"") + name + "\" is not a number: " + text);
    return value;
}

int32_t alignment(const TiXmlElement* e) {
    const char* text = e->Attribute("align");
    if (!text) return 0;
    for (int32_t i = 0; i < 3; ++i) {
        if (std::strcmp(text, kAlignments[i]) == 0) return i;
    }
    throw std::runtime_error(std::string("align must be left, center or right: ") + text);
}

ActorDescription readActor(const TiXmlElement* e, StringTable& strings) {
    ActorDescription actor;
    const std::string kind = e->Value();
    if (kind == "image") {
        actor.record.kind = BinActor::IMAGE;
        actor.record.imageId = strings.add(required(e, "id"));
    } else if (kind == "text") {
        actor.record.kind = BinActor::TEXT;
        const char* value = e->Attribute("value");
        if (!value) throw std::runtime_error("<text> needs \"value\"");
        actor.record.text = strings.add(value);
        actor.record.fontId = strings.add(required(e, "font"));
        actor.record.wrapWidth = optionalNumber(e, "wrap");
        actor.record.alignH = alignment(e);
    } else {
        throw std::runtime_error("unknown actor <" + kind + ">");
    }
    actor.record.maxWidth = optionalNumber(e, "maxwidth");
    const TiXmlElement* animation = e->FirstChildElement("animation");
    if (!animation || animation->NextSiblingElement("animation"))
        throw std::runtime_error("every actor needs exactly one <animation>");
    actor.animation = buildAnimation(animation);
    return actor;
}

size_t aligned(size_t offset) {
    return (offset + 7) / 8 * 8;
}

template <typename T>
void put(std::vector<unsigned char>& bytes, size_t offset, const T& value) {
    std::memcpy(&bytes[offset], &value, sizeof value);
}

std::string escaped(const char* text) {
    std::string out;
    for (; *text; ++text) {
        switch (*text) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += *text;
        }
    }
    return out;
}

}  // namespace

std::vector<unsigned char> buildMovie(const TiXmlElement* movie) {
    if (!movie || std::strcmp(movie->Value(), "movie") != 0) throw std::runtime_error("expected <movie>");
    StringTable strings;
    std::vector<ActorDescription> actors;
    for (const TiXmlElement* e = movie->FirstChildElement(); e; e = e->NextSiblingElement()) {
        actors.push_back(readActor(e, strings));
    }
    const size_t count = actors.size();
    std::vector<unsigned char> bytes(BinMovie::kHeaderSize, 0);
    put<int32_t>(bytes, 0x0C, int32_t(count));
    if (count > 0) {
        const size_t actorTable = bytes.size();
        bytes.resize(actorTable + count * sizeof(BinActor), 0);
        const size_t animationTable = aligned(bytes.size());
        bytes.resize(animationTable + count * 8, 0);
        put<int64_t>(bytes, 0x10, int64_t(actorTable));
        put<int64_t>(bytes, 0x18, int64_t(animationTable));
        for (size_t i = 0; i < count; ++i) {
            put(bytes, actorTable + i * sizeof(BinActor), actors[i].record);
            const size_t record = aligned(bytes.size());
            bytes.resize(record, 0);
            bytes.insert(bytes.end(), actors[i].animation.begin(), actors[i].animation.end());
            put<int64_t>(bytes, animationTable + i * 8, int64_t(record));
        }
    }
    if (!strings.bytes.empty()) {
        const size_t table = aligned(bytes.size());
        bytes.resize(table, 0);
        bytes.insert(bytes.end(), strings.bytes.begin(), strings.bytes.end());
        put<int64_t>(bytes, 0x20, int64_t(table));
    }
    bytes.resize(aligned(bytes.size()), 0);
    std::string problem;
    if (!BinMovie::check(bytes.data(), bytes.size(), problem))
        throw std::runtime_error("the written movie would be refused: " + problem);
    return bytes;
}

void printMovie(const std::vector<unsigned char>& file) {
    std::vector<uint64_t> buffer(file.size() / 8 + 1);  // the loader's buffers are aligned
    std::memcpy(buffer.data(), file.data(), file.size());
    auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
    std::string problem;
    if (!BinMovie::check(bytes, file.size(), problem)) throw std::runtime_error("refused: " + problem);
    auto* movie = reinterpret_cast<BinMovie*>(bytes);
    Movie::Bind(movie);
    std::vector<std::unique_ptr<ImageAnimation>> animations;
    float length = -1.0f;
    for (int32_t i = 0; i < movie->actorCount; ++i) {
        animations.push_back(std::make_unique<ImageAnimation>(reinterpret_cast<unsigned char*>(movie->animations[i])));
        length = std::max(length, animations.back()->getLength());
    }
    std::printf("movie: %d actors, length %s\n", movie->actorCount, shortest(length).c_str());
    std::printf("<movie>\n");
    for (int32_t i = 0; i < movie->actorCount; ++i) {
        const BinActor& actor = movie->actors[i];
        const std::string maxWidth = actor.maxWidth != 0.0f ? " maxwidth=\"" + shortest(actor.maxWidth) + "\"" : "";
        const char* element = actor.kind == BinActor::IMAGE ? "image" : "text";
        if (actor.kind == BinActor::IMAGE) {
            std::printf("  <image id=\"%s\"%s>\n", escaped(movie->strings + actor.imageId).c_str(), maxWidth.c_str());
        } else {
            const std::string wrap = actor.wrapWidth != 0.0f ? " wrap=\"" + shortest(actor.wrapWidth) + "\"" : "";
            std::printf("  <text value=\"%s\" font=\"%s\" align=\"%s\"%s%s>\n",
                        escaped(movie->strings + actor.text).c_str(), escaped(movie->strings + actor.fontId).c_str(),
                        kAlignments[actor.alignH], wrap.c_str(), maxWidth.c_str());
        }
        printAnimation(*animations[size_t(i)]->getRecord(), "    ");
        std::printf("  </%s>\n", element);
    }
    std::printf("</movie>\n");
}
