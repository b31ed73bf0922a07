// Entries of the game's readers: profile records, structure strings, ball
// and level files, and the stats service's answers.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/FuzzWorld.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/ui/CloudGizmo.h"

namespace fuzzing {

namespace {

// The length is passed along, so zero bytes inside the input are kept instead of ending the text.
std::string textOf(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

void tick(LevelModel& level, int updates) {
    for (int i = 0; i < updates; ++i) level.tick();
}

// The current profile, online, made once.
void ensureOnlineProfile() {
    PlayerProfileFactory* profiles = PlayerProfileFactory::instance();
    // The profile outlives an input, so later calls find it in slot 0 and leave it alone.
    if (profiles->getPlayerProfile(0)) return;
    PlayerProfile* profile = profiles->createPlayerProfile(0, "Fuzz");
    profiles->setMostRecentPlayerProfile(0);
    profile->setOnlinePlayEnabled(true);
    profile->setKey("abc123");
}

// Clouds of earlier answers go, so that each answer meets the same level.
void removeClouds(Dez::Scene& scene) {
    // The clouds are gathered first and removed afterwards, because removing one while walking the
    // scene's object list would disturb the walk.
    std::vector<Dez::SceneObject*> clouds;
    for (Dez::SceneObject* object : scene.getObjects()) {
        if (dynamic_cast<CloudGizmo*>(object)) clouds.push_back(object);
    }
    for (Dez::SceneObject* cloud : clouds) {
        scene.removeObject(cloud).reset();
    }
}

// Splits at every colon and keeps empty pieces: "b::3" gives "b", "" and "3". Text without a colon
// comes back as a single piece, so the result is never empty.
std::vector<std::string> piecesOf(const std::string& structure) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t end; (end = structure.find(':', start)) != std::string::npos; start = end + 1)
        pieces.push_back(structure.substr(start, end - start));
    pieces.push_back(structure.substr(start));
    return pieces;
}

// A strand's constant is written but, read back, follows from its length, which
// is written with two decimals: the constant may move by what that rounding
// gives. Everything else must be the same.
bool sameButDerivedConstants(const std::string& a, const std::string& b) {
    constexpr size_t kBallPieces = 6, kStrandPieces = 7, kConstantAt = 4;
    constexpr double kConstantSlack = 0.001;
    const std::vector<std::string> x = piecesOf(a), y = piecesOf(b);
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size();) {
        // The first piece of a record decides its length: "s" means seven pieces, anything else
        // six. The walk then jumps by that length to the next record.
        const size_t length = x[i] == "s" ? kStrandPieces : kBallPieces;
        // The second bound covers a last record that is cut short. Both lists have the same size
        // here, so it protects y as well.
        for (size_t j = i; j < i + length && j < x.size(); ++j) {
            if (x[j] == y[j]) continue;
            if (length != kStrandPieces || j != i + kConstantAt) return false;
            // The fifth piece of a strand may differ a little: 10.0004 against 10 passes with a
            // gap of 0.0004, while 10.002 fails.
            if (std::abs(std::strtod(x[j].c_str(), nullptr) - std::strtod(y[j].c_str(), nullptr)) > kConstantSlack)
                return false;
        }
        i += length;
    }
    return true;
}

// Balls without strands read back as the seed tower, though the first read
// kept them: its strand records, all refused, still counted as strands read.
bool getsTheSeedTower(const std::string& structure) {
    const std::vector<std::string> pieces = piecesOf(structure);
    const auto count = [&pieces](const char* kind) { return std::count(pieces.begin(), pieces.end(), kind); };
    // Three "b" pieces and no "s" piece answer true; two "b" pieces do not.
    return count("s") == 0 && count("b") > 2;
}

std::string readAndWrite(LevelModel& level, const std::string& structure) {
    level.reconstitute(structure, "");
    return level.deconstitute();
}

}  // namespace

void readProfileRecord(const uint8_t* data, size_t size) {
    const std::string record = textOf(data, size);
    // Runs ahead of the integrity check, so the ball count has to cope with any text at all, not
    // just with accepted records.
    PlayerProfile::countTowerBalls(record);
    if (!PlayerProfile::checkIntegrity(record)) return;
    PlayerProfile profile(0, record);
    const std::string written = profile.toString();
    require(PlayerProfile::checkIntegrity(written), "a written record is accepted");
    // The second writing is compared with the first, not with the input, since an accepted record
    // need not be spelled the way toString() writes it.
    require(PlayerProfile(0, written).toString() == written, "a written record reads back the same");
}

void readStructure(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::current();
    std::unique_ptr<LevelModel> level = world.loadSandbox();
    level->reconstitute(textOf(data, size), "");
    // Written out before the ticks, so that movement in the level cannot change the text being
    // compared.
    const std::string written = level->deconstitute();
    tick(*level, 10);
    world.unload(std::move(level));

    std::unique_ptr<LevelModel> again = world.loadSandbox();
    // The first writing is read into a fresh level, so nothing left from the input's own level can
    // help it match.
    const std::string rewritten = readAndWrite(*again, written);
    if (!getsTheSeedTower(written))
        require(sameButDerivedConstants(written, rewritten), "a written structure reads back the same");
    // This check has no exception for the seed tower: once a structure has been read back, reading
    // it again must change nothing more.
    require(sameButDerivedConstants(rewritten, readAndWrite(*again, rewritten)),
            "a structure read back twice reads back the same");
    world.unload(std::move(again));
}

void readBall(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::current();
    world.write("res/balls/FuzzBall/balls.xml", data, size);
    // Types are read once per factory.
    BallFactory::destroy();
    // The new ball file is already on disk at this point, so the fresh factory meets this input's
    // types and not those of the one before.
    BallFactory::init(world.game().getTickClock());
    std::unique_ptr<LevelModel> level = world.loadSandbox();
    for (float x : {-100.0f, 100.0f}) {
        // Create may answer null for a ball the file does not properly describe; the level then
        // runs without it.
        if (std::unique_ptr<MubBall> ball = BallFactory::instance()->create("FuzzBall", x, 300.0f, 0.0f, 0.0f))
            level->add(std::move(ball));
    }
    tick(*level, 30);
    world.unload(std::move(level));
}

void readLevel(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::current();
    const std::string id = FuzzWorld::kFuzzLevel;
    world.write("res/levels/" + id + "/" + id + ".level", data, size);
    std::unique_ptr<LevelModel> level = LevelFactory::instance()->loadLevel(id, false);
    // A level may have no camera script. One that exists gets ten ticks of its own, whatever each
    // tick answers, before the level is ticked.
    if (RozAva::Tickable* script = level->getCameraAnim()) {
        for (int i = 0; i < 10; ++i) script->tick();
    }
    tick(*level, 30);
    // The text is thrown away: the call is there to run the writer over whatever the level file
    // produced.
    level->deconstitute();
    world.unload(std::move(level));
}

void readStatsAnswer(const uint8_t* data, size_t size) {
    static const char* const kOps[] = {"GetPlayerKey", "GetKezcStats", "SetKezcStat"};
    // The first byte is needed to choose the operation, so an empty input has nothing to try.
    if (size == 0) return;
    FuzzWorld& world = FuzzWorld::current();
    Rez& game = world.game();
    ensureOnlineProfile();
    // The level stays in play between inputs, so the slow way through the flow is taken only when
    // the game is not there already.
    if (!game.inRezCorp()) world.playLevel("kezc");
    Dez::HttpRequest request("stats.example", "/stats.php", &game);
    // A first byte of 5 leaves remainder 2 and picks "SetKezcStat". The remaining bytes are the
    // answer's body, which is empty for an input of one byte.
    request.setParam("op", kOps[data[0] % 3]);
    Dez::HttpResponse response{textOf(data + 1, size - 1)};
    game.handleHttpResponse(&request, &response);
    world.updates(2);
    // The level is asked for again after the updates, as there may be none in play by then.
    if (LevelModel* level = game.model->getLevelModel()) removeClouds(*level->getScene());
}

}  // namespace fuzzing
