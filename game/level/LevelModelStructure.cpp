// The structure string: writing the level's balls and strands as text records
// and reading them back. The text also comes from the player's profile, so
// the reader treats it as outside data.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelModel.h"
#include "physics/World.h"

namespace {

// A ball record is kind, type, x, y and two velocity parts. A strand record is kind, type, two
// ball indices, extension constant, natural length and the inner ball flag. These counts must
// match the formats in deconstitute.
constexpr size_t kBallPieces = 6;
constexpr size_t kStrandPieces = 7;

// Whole, however long: a cut record would corrupt the records after it.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats twice: the first pass only measures, the second writes. The arguments are copied
// beforehand because the measuring pass uses up its list.
std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // One byte more than the text, for the terminator that vsnprintf writes; the resize below cuts
    // it off. A failed measurement gives an empty string.
    std::string text(size_t(std::max(length, 0)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(size_t(std::max(length, 0)));
    return text;
}

// Cuts at each colon and drops empty pieces, so doubled or trailing colons add nothing: "b::x:"
// gives "b" and "x".
std::vector<std::string> splitPieces(const std::string& structure) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= structure.size()) {
        size_t end = structure.find(':', start);
        if (end == std::string::npos) end = structure.size();
        if (end > start) pieces.push_back(structure.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Text that is no number reads as 0, but "nan" and "inf" do parse, which is why the reader passes
// its values through allFinite.
float number(const std::string& piece) {
    return float(std::strtod(piece.c_str(), nullptr));
}

long integer(const std::string& piece) {
    return std::strtol(piece.c_str(), nullptr, 10);
}

bool allFinite(std::initializer_list<float> values) {
    for (float v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// A record's pieces after its kind, with the type already chosen.
struct Record {
    // Points into the caller's list at the record's kind, so piece[1] is the written type and
    // piece[2] the first value. It holds only while that list is unchanged.
    const std::string* piece;
    std::string type;
};

// Reads one piece past i when there is no override, so the caller checks the record's length
// first.
Record recordAt(const std::vector<std::string>& pieces, size_t i, const std::string& typeOverride) {
    return Record{&pieces[i], typeOverride.empty() ? pieces[i + 1] : typeOverride};
}

bool worldIsFull(ZezuZod::World* world) {
    return world && world->getBodyCount() >= LevelModel::kMaxStructureBodies;
}

}  // namespace

// Writes the balls first and numbers them in list order from 0, because the strand records name
// their ends by those numbers. Positions and velocities keep two decimals, so a level read back
// can differ slightly from the one written.
std::string LevelModel::deconstitute() {
    std::string result;
    std::map<MubBall*, int> indexOf;
    for (MubBall* ball : balls) {
        // Taken before the insertion below, which makes the map one larger; the first ball
        // therefore gets 0.
        const int index = int(indexOf.size());
        indexOf[ball] = index;
        const RozAva::Vector2 p = ball->getPosition();
        const RozAva::Vector2 v = ball->getVelocity();
        if (!result.empty()) result += ':';
        result += formatted("b:%s:%0.2f:%0.2f:%0.2f:%0.2f", ball->getTemplate()->name.c_str(), double(p.x),
                            double(p.y), double(v.x), double(v.y));
    }
    auto index = [&indexOf](MubBall* ball) {
        auto found = indexOf.find(ball);
        return found == indexOf.end() ? 0 : found->second;
    };
    for (MubStrand* strand : strands) {
        result += formatted(":s:%s:%d:%d:%0.4f:%0.2f:%d", strand->getTemplate()->name.c_str(),
                            index(strand->getBall0()), index(strand->getBall1()),
                            double(strand->getExtensionConstant()), double(strand->getNaturalLength()),
                            strand->innerBall ? 1 : 0);
    }
    return result;
}

// Strands go before balls because they refer to them. Each ball is released into a local owner
// that lives to the end of the loop pass, so the ball still exists while it is told of its removal
// and its selection entries are cleared.
void LevelModel::removeStructure() {
    deleteStrands();
    for (auto it = balls.rbegin(); it != balls.rend(); ++it) {
        MubBall* ball = *it;
        std::unique_ptr<ZezuZod::Body> owned = release(ball);
        ball->removedFromLevel();
        for (MubBall*& candidate : selectionCandidate) {
            if (candidate == ball) candidate = nullptr;
        }
    }
    balls.clear();
}

void LevelModel::deleteStrands() {
    for (auto it = strands.rbegin(); it != strands.rend(); ++it) {
        MubStrand* strand = *it;
        std::unique_ptr<ZezuZod::Body> owned = release(strand);
        strand->detach();
        // The inner ball is destroyed along with its strand here, whereas removeStrand puts it
        // back into the level.
        release(strand->innerBall).reset();
    }
    strands.clear();
}

// Replaces the present structure with the one in the text. The old one goes first, even if nothing
// in the text can be read. A non-empty typeOverride replaces the type of both balls and strands. A
// bad value costs one record, while a short last record or a full world ends the reading.
void LevelModel::reconstitute(const std::string& structure, const std::string& typeOverride) {
    removeStructure();
    ZezuZod::World* world = scene ? scene->getSimulation() : nullptr;
    BallFactory* factory = BallFactory::instance();
    const std::vector<std::string> pieces = splitPieces(structure);
    // Indexed as the writer numbered its ball records; empty where a record
    // made no ball, so the strands after it still find their own balls.
    std::vector<MubBall*> byIndex;
    int ballRecords = 0;
    bool strandRead = false;
    // There is no step in the loop head: an unknown piece advances by one, until the next "b" or
    // "s", and a record by its full length.
    for (size_t i = 0; i < pieces.size();) {
        const bool isBall = pieces[i] == "b";
        if (!isBall && pieces[i] != "s") {
            ++i;
            continue;
        }
        const size_t needed = isBall ? kBallPieces : kStrandPieces;
        // Since i is below the size, the subtraction cannot wrap around. Past this check all the
        // pieces of the record may be indexed.
        if (pieces.size() - i < needed) {
            RozAva::debugLog("structure string cut short: its last record is not read\n");
            break;
        }
        // Checked before each record. Without a world to count bodies, the level's own balls and
        // strands are held to the same limit.
        if (worldIsFull(world) || (!world && balls.size() + strands.size() >= size_t(kMaxStructureBodies))) {
            RozAva::debugLog("structure string holds more than the world can take: reading stopped\n");
            break;
        }
        const Record r = recordAt(pieces, i, typeOverride);
        if (isBall) {
            ++ballRecords;
            std::unique_ptr<MubBall> made;
            const float x = number(r.piece[2]), y = number(r.piece[3]), vx = number(r.piece[4]), vy = number(r.piece[5]);
            if (!allFinite({x, y, vx, vy})) {
                RozAva::debugLog("structure ball record %d refused: a number is not finite\n", ballRecords - 1);
            } else if (factory) {
                made = factory->create(r.type, x, y, vx, vy);
            }
            // The plain pointer is taken before ownership moves to the level. It stays null for a
            // refused ball and is stored all the same, to keep the numbering.
            MubBall* ball = made.get();
            if (made) add(std::move(made));
            byIndex.push_back(ball);
        } else {
            strandRead = true;
            const long i0 = integer(r.piece[2]), i1 = integer(r.piece[3]);
            const float k = number(r.piece[4]), length = number(r.piece[5]);
            const bool holds = integer(r.piece[6]) == 1;
            // The sign is tested before the cast, as a negative index would turn into a huge
            // unsigned one. Only balls already read can be found, so a strand record must follow
            // the records of its two balls.
            auto ballAt = [&byIndex](long index) {
                return index >= 0 && size_t(index) < byIndex.size() ? byIndex[size_t(index)] : nullptr;
            };
            MubBall* ball0 = ballAt(i0);
            MubBall* ball1 = ballAt(i1);
            BallTemplate* tpl = factory ? factory->getTemplate(r.type) : nullptr;
            if (i0 == i1 || !ball0 || !ball1 || !tpl || !allFinite({k, length})) {
                RozAva::debugLog("structure strand record %ld-%ld passed over: no such pair of balls, type or length\n",
                                 i0, i1);
            } else {
                ball0->setState(MubBall::attached);
                ball1->setState(MubBall::attached);
                auto made = std::make_unique<MubStrand>(tpl, ball0, ball1, k, length);
                MubStrand* strand = made.get();
                strand->geomEnabled = strandGeom;
                add(std::move(made));
                // The factory cannot be null here, because the template that was tested above came
                // from it. The inner ball is made from the strand's type.
                if (holds) carry(strand, factory->create(r.type));
            }
        }
        i += needed;
    }
    // Counts records, not results: a refused ball still counts and a strand that was passed over
    // still marks the text as having strands. Three ball records and no strand record reach the
    // host; two do not.
    if (!strandRead && ballRecords > 2) host->seedCorporationTower(this);
}
