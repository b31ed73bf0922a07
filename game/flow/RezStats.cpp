// The online stats client of the game object: the key, tower, cloud and
// level requests, and the handling of their answers. Answers are outside
// data: every text that reaches the profile, the store or a label is checked
// first. Keys and request parameters are never logged.
#include <tinyxml.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/NetworkInterface.h"
#include "engine/platform/Environment.h"
#include "engine/platform/PersistenceLayer.h"
#include "engine/platform/SDL2Environment.h"
#include "engine/platform/XmlFileLoader.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/online/HttpRequestGetKezcStats.h"
#include "game/online/HttpRequestSetKezcStat.h"
#include "game/online/HttpRequestSetLevelStats.h"
#include "game/online/PlayerKey.h"
#include "game/level/UndoEffect.h"
#include "game/profile/PlayerProfile.h"
#include "game/ui/CloudGizmo.h"

namespace {

const char* const kStatsPath = "/zodezezu2.php";
const char* const kDefaultStatsHost = "stats.kezmire.invalid";
const char* const kCloudPrefix = "kezcorp_cloud_";
const char* const kLocalCloudId = "local_player_cloud";
// Least time between two unforced tower reports, measured on getAppTime.
constexpr float kStatInterval = 30.0f;  // seconds
constexpr float kHeightStep = 1.0f;  // meters shown to the player (100 world units)
// Serves three tests: the lowest height in an answer that earns a cloud, the reach of "near" in
// needMoreClouds, and the height the player's own tower must pass there.
constexpr float kLowestCloud = 5.0f;  // meters shown to the player (100 world units)
// Limits the other players' clouds only; the local player's cloud has an id without kCloudPrefix
// and is not counted.
constexpr size_t kMaxClouds = 10;
// The lowest finite float, which getTowerTop gives when there is no tower. It is compared exactly,
// so it must stay the same value on both sides.
constexpr float kNoTower = -3.4028235e38f;  // world units

Dez::Environment* env() {
    return Dez::Environment::instance();
}

// A null on either side compares unequal, so a missing attribute or element text needs no test of
// its own.
bool equalsIgnoringCase(const char* a, const char* b) {
    return a && b && strcasecmp(a, b) == 0;
}

// Only letters, digits, dots and hyphens pass, so a setting with a port, path or scheme is
// refused: "host:8080" fails at the colon. 253 is the longest a DNS name can be in text form.
bool isHostName(const std::string& host) {
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        // isalnum is undefined for negative values, which a plain char above 127 can have; hence
        // the cast.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    });
}

// Uses plain ASCII ranges, so the locale has no say: "US" and "usa" pass, "U1" and "U" do not. The
// case is left as it came.
bool isCountryCode(const char* code) {
    if (!code) return false;
    const std::string text(code);
    return (text.size() == 2 || text.size() == 3) &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// An empty key fails here; handleGetPlayerKey lets it through by a separate test.
bool isPlayerKey(const std::string& key) {
    return !key.empty() && key.size() <= size_t(PlayerProfile::MAX_KEY_LENGTH) &&
           std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

bool isResultOk(TiXmlElement* root) {
    return equalsIgnoringCase(root->Attribute("result"), "ok");
}

// Never null, since the result goes straight to a %s in the log.
const char* messageOf(TiXmlElement* root) {
    const char* message = root->Attribute("message");
    return message ? message : "null";
}

Dez::UString attributeText(TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return Dez::UString(value ? value : "");
}

// A height of the answer: a finite number of at least 0, else missing.
bool readHeight(TiXmlElement* element, float& height) {
    const char* text = element->Attribute("height");
    if (!text || !*text) return false;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // strtof also reads "nan" and "inf", so the value is tested for being finite; end == text
    // means no number was found. On failure height keeps the caller's value.
    if (end == text || !std::isfinite(value) || value < 0.0f) return false;
    height = value;
    return true;
}

// Null when no model or no level exists, which the helpers below pass on as a null scene, a null
// label or an empty text.
LevelModel* flowLevel() {
    Model* model = Rez::instance()->model;
    return model ? model->getLevelModel() : nullptr;
}

Dez::Scene* flowScene() {
    LevelModel* level = flowLevel();
    return level ? level->getScene() : nullptr;
}

Dez::LabelGizmo* levelLabel(const char* id) {
    Dez::Scene* scene = flowScene();
    return scene ? dynamic_cast<Dez::LabelGizmo*>(scene->getObjectById(id)) : nullptr;
}

std::string labelParam(const char* id, int n) {
    Dez::LabelGizmo* label = levelLabel(id);
    return label ? std::string(label->getParam(n).toUtf8()) : std::string();
}

// The result is in the meters shown to the player, not in world units: a top of 1250 gives 12.5.
// The no-tower value is caught before the division and counts as 0, as does a missing level.
float towerHeightInUnits(LevelModel* level) {
    const float top = level ? level->getTowerTop() : kNoTower;
    return top == kNoTower ? 0.0f : top / 100.0f;
}

// Without a network the request is dropped.
void queue(std::unique_ptr<Dez::HttpRequest> request) {
    // Each request of this client passes through here, so this one call marks them all as secure.
    request->setSecure(true);
    Dez::NetworkInterface* network = env() ? env()->getNetworkInterface() : nullptr;
    if (network) network->queueHttpRequest(std::move(request));
}

// Picks clouds by id prefix and then by type. The pointers are borrowed from the scene and hold
// only while it keeps the objects.
std::vector<CloudGizmo*> otherPlayersClouds(Dez::Scene* scene) {
    std::vector<CloudGizmo*> clouds;
    for (Dez::SceneObject* object : scene->getObjects()) {
        if (object->getId().compare(0, std::char_traits<char>::length(kCloudPrefix), kCloudPrefix) != 0) continue;
        if (auto* cloud = dynamic_cast<CloudGizmo*>(object)) clouds.push_back(cloud);
    }
    return clouds;
}

}  // namespace

// Falls back to the default host when the environment is not the SDL2 one, the setting is absent
// or its value is not a host name. The bad value itself is not logged.
std::string Rez::getStatsHost() {
    std::string host;
    auto* sdl = dynamic_cast<Dez::SDL2Environment*>(env());
    if (!sdl || !sdl->getConfig("stats_host", host)) return kDefaultStatsHost;
    if (isHostName(host)) return host;
    env()->debugLog("setting stats_host ignored: it is not a host name\n");
    return kDefaultStatsHost;
}

bool Rez::isOnlinePlayEnabled() const {
    PlayerProfile* profile = getCurrentProfile();
    return profile && profile->isOnlinePlayEnabled();
}

// Being connected means no more than holding a player key; no socket is kept open.
bool Rez::isConnectionEstablished() const {
    return !PlayerKey::current().empty();
}

void Rez::establishConnection() {
    // The connecting flag stops a second key request while the first is unanswered.
    // handleGetPlayerKey clears it, also after a failed answer, so a later call can try again.
    if (isConnectionEstablished() || connecting || !isOnlinePlayEnabled()) return;
    connecting = true;
    if (Dez::NetworkInterface* network = env()->getNetworkInterface()) {
        // Switched on before the key is asked for, since neither of these two requests is sent
        // without a key.
        network->setReplaceEnabled("SetKezcStat", true);
        network->setReplaceEnabled("GetKezcStats", true);
    }
    sendGetPlayerKey();
}

void Rez::doKezcConnect() {
    if (inRezCorp()) updateRezCorp();
    establishConnection();
    // The connection has been started by now, so a missing model or overlay scene costs only the
    // visual effect.
    if (!model || !model->getOverlayScene()) return;
    model->getOverlayScene()->addObject(std::make_unique<UndoEffect>(*getLevelHost(), nullptr));
}

// Runs before there is a key, so the player is identified by hardware id and profile name; without
// a profile the name is empty.
void Rez::sendGetPlayerKey() {
    PlayerProfile* profile = getCurrentProfile();
    auto request = std::make_unique<Dez::HttpRequest>(getStatsHost(), kStatsPath, this);
    request->setParam("op", "GetPlayerKey");
    request->setParam("version", version);
    request->setParam("hwkey", env()->getHardwareId());
    request->setParam("name", profile ? profile->getName().toUtf8() : "");
    queue(std::move(request));
}

void Rez::sendGetKezcStats() {
    if (!isConnectionEstablished()) return;
    auto request = std::make_unique<HttpRequestGetKezcStats>(getStatsHost(), kStatsPath, this);
    request->setParam("op", "GetKezcStats");
    // The cast cuts the height to whole meters: 12.9 is sent as 12.
    request->setParam("height", int(towerHeightInUnits(flowLevel())));
    request->setParam("version", version);
    queue(std::move(request));
}

// Reports the tower at most every 30 seconds and only after a change of a meter or more. force
// skips both limits, but not the need to be in the tower level and to hold a key.
void Rez::sendSetKezcStat(bool force) {
    if (!inRezCorp() || !isConnectionEstablished()) return;
    const float now = getAppTime();
    if (!force && now - lastStatSendTime < kStatInterval) return;
    const float height = towerHeightInUnits(flowLevel());
    // Returns before the two stored values change, so slow growth adds up: after a report at 12.0,
    // a height of 12.6 is held back and 13.0 goes out.
    if (!force && std::fabs(height - lastSentHeight) < kHeightStep) return;
    // Stored when the request is built, not when it is answered, so a forced report also restarts
    // the 30 seconds.
    lastStatSendTime = now;
    lastSentHeight = height;
    auto request = std::make_unique<HttpRequestSetKezcStat>(getStatsHost(), kStatsPath, this);
    request->setParam("op", "SetKezcStat");
    request->setParam("height", labelParam("height", 0));
    PlayerProfile* profile = getCurrentProfile();
    // The profile's count is the player's total of collected balls; without a profile the number
    // used in the tower stands in, the same one sent as ballCountAttached.
    if (profile) {
        request->setParam("ballCount", profile->getCollectedBallCount());
    } else {
        request->setParam("ballCount", labelParam("ballsused", 0));
    }
    request->setParam("ballCountAttached", labelParam("ballsused", 0));
    request->setParam("version", version);
    queue(std::move(request));
}

void Rez::sendLevelStats(const std::string& levelId, int balls, int moves, int time) {
    if (!isOnlinePlayEnabled()) return;
    // Does not wait for the key: the level request is queued at once, even if the key request has
    // only just gone out. handleHttpResponse has no branch for its answer.
    establishConnection();
    auto request = std::make_unique<HttpRequestSetLevelStats>(getStatsHost(), kStatsPath, this);
    request->setParam("op", "SetLevelStats");
    request->setParam("balls", balls);
    request->setParam("moves", moves);
    request->setParam("time", time);
    request->setParam("levelid", levelId);
    request->setParam("version", version);
    queue(std::move(request));
}

// Chooses the handler by the op of the request that was sent, not by anything in the answer. A
// missing, unreadable or differently rooted answer still reaches the handler, with a null root,
// because handleGetPlayerKey must clear the connecting flag even then. The root belongs to the
// local document, so handlers must not keep it.
void Rez::handleHttpResponse(const Dez::HttpRequest* request, const Dez::HttpResponse* response) {
    if (!request) return;
    TiXmlDocument document;
    TiXmlElement* root = nullptr;
    if (response && Dez::XmlFileLoader::parse(document, response->body, "stats answer")) {
        TiXmlElement* first = document.FirstChildElement();
        if (first && first->ValueStr() == "RezResponse") root = first;
    }
    const std::string op = request->getParam("op");
    if (op == "GetPlayerKey") {
        handleGetPlayerKey(root, request);
    } else if (op == "GetKezcStats") {
        handleGetStats(root);
    } else if (op == "SetKezcStat") {
        handleSetStat(root);
    }
}

void Rez::handleGetPlayerKey(TiXmlElement* root, const Dez::HttpRequest*) {
    const bool wasConnecting = connecting;
    // Cleared ahead of the early return, or one failed answer would block establishConnection from
    // then on.
    connecting = false;
    PlayerProfile* profile = getCurrentProfile();
    if (!root || !profile) return;
    if (isResultOk(root)) {
        std::string key;
        for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
            const char* text = child->GetText();
            if (equalsIgnoringCase(child->Value(), "playerkey")) {
                // GetText is null for an empty element, which gives an empty key. If the element
                // is repeated, the last one counts.
                key = text ? text : "";
            } else if (equalsIgnoringCase(child->Value(), "countrycode") && text) {
                if (isCountryCode(text)) {
                    setCountryCode(text);
                } else {
                    env()->debugLog("stats answer: country code ignored: not two or three letters\n");
                }
            }
        }
        // A key that is not plain letters and digits would break the profile
        // record: the old key stays.
        if (key.empty() || isPlayerKey(key)) {
            profile->setKey(key.c_str());
        } else {
            env()->debugLog("stats answer: player key refused: not 1 to 64 letters and digits\n");
        }
        if (wasConnecting) env()->debugLog("--- connection established ---\n");
    }
    // Also reached when the result is not ok, so the tower display follows a refusal too.
    updateRezCorp();
}

void Rez::handleSetStat(TiXmlElement* root) {
    // The answer may arrive after the player has left the tower level, whose rank label it would
    // change.
    if (!inRezCorp() || !root) return;
    if (!isResultOk(root)) {
        env()->debugLog("Rez::handleSetStat: error: %s\n", messageOf(root));
        return;
    }
    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (!equalsIgnoringCase(child->Value(), "rank") || !child->GetText()) continue;
        if (Dez::LabelGizmo* rank = levelLabel("rank")) rank->setParam(0, Dez::UString(child->GetText()));
        updateRezCorp();
    }
}

// Merges an answer into the clouds of the scene: a known player's cloud is updated in place or
// hidden, and a new one is made only from 5 meters up. At 4.2 meters a known cloud is hidden and
// an unknown player gets none.
void Rez::handleGetStats(TiXmlElement* root) {
    if (!inRezCorp() || !root) return;
    if (!isResultOk(root)) {
        env()->debugLog("Rez::handleGetStats: error: %s\n", messageOf(root));
        return;
    }
    Dez::Scene* scene = flowScene();
    if (!scene) return;
    TiXmlElement* wrapper = root->FirstChildElement();
    // The entries lie one level down, inside the root's first child, whatever that child is
    // called.
    for (TiXmlElement* stat = wrapper ? wrapper->FirstChildElement() : nullptr; stat;
         stat = stat->NextSiblingElement()) {
        const char* playerId = stat->Attribute("player_id");
        if (!equalsIgnoringCase(stat->Value(), "HighTowerStat") || !playerId) continue;
        // The id is built from the player id, so "42" gives "kezcorp_cloud_42" and the next answer
        // finds the same cloud again.
        const std::string id = kCloudPrefix + std::string(playerId);
        float height = 0.0f;
        const bool tallEnough = readHeight(stat, height) && height >= kLowestCloud;
        if (auto* cloud = dynamic_cast<CloudGizmo*>(scene->getObjectById(id))) {
            if (tallEnough) {
                cloud->updateStats(attributeText(stat, "height"), attributeText(stat, "ballCount"),
                                   attributeText(stat, "ballCountAttached"), attributeText(stat, "dateModified"));
            } else {
                cloud->hide();
            }
        } else if (tallEnough) {
            const char* country = stat->Attribute("countryCode");
            scene->addObject(std::make_unique<CloudGizmo>(
                id, playerId, attributeText(stat, "player_name"), attributeText(stat, "height"),
                attributeText(stat, "heightMax"), attributeText(stat, "ballCount"),
                attributeText(stat, "ballCountAttached"), attributeText(stat, "timeModified"), country ? country : ""));
        }
    }
    // Made once and then left alone here; its id lacks the prefix, so pruneClouds cannot hide it.
    if (!scene->getObjectById(kLocalCloudId)) {
        const StructureStatTexts stats = getStructureStatTexts();
        PlayerProfile* profile = getCurrentProfile();
        scene->addObject(std::make_unique<CloudGizmo>(kLocalCloudId, "0", profile ? profile->getName() : Dez::UString(),
                                                      stats.height.c_str(), "", stats.balls.c_str(),
                                                      stats.attached.c_str(), "", getCountryCode()));
    }
    // Comes after the whole answer is merged, so that old and new clouds compete for the same ten
    // places.
    pruneClouds();
}

std::string Rez::getCountryCode() const {
    Dez::PersistenceLayer* store = env() ? env()->getPersistenceLayer() : nullptr;
    return store ? store->getString("countrycode") : std::string();
}

// Stores the text as given; handleGetPlayerKey has checked it with isCountryCode before calling.
void Rez::setCountryCode(const std::string& code) {
    if (Dez::PersistenceLayer* store = env() ? env()->getPersistenceLayer() : nullptr)
        store->putString("countrycode", code, false);
}

void Rez::pruneClouds() {
    Dez::Scene* scene = flowScene();
    if (!inRezCorp() || !scene) return;
    std::vector<CloudGizmo*> clouds = otherPlayersClouds(scene);
    if (clouds.size() <= kMaxClouds) return;
    std::sort(clouds.begin(), clouds.end(), cloudCompareFunc);
    // Hides from the front of the sorted list and leaves the last ten: of 13 clouds, 0, 1 and 2
    // go. Adding on the left side avoids an unsigned subtraction that could wrap.
    for (size_t i = 0; i + kMaxClouds < clouds.size(); ++i) clouds[i]->hide();
}

// True when the tower is above 5 meters and fewer than five clouds of other players lie within 5
// meters of its top. For a tower of 12 with clouds at 8, 11, 16 and 20, three are near, so more
// are wanted.
bool Rez::needMoreClouds() {
    Dez::Scene* scene = flowScene();
    if (!scene) return false;
    const float height = towerHeightInUnits(flowLevel());
    int near = 0;
    for (CloudGizmo* cloud : otherPlayersClouds(scene)) {
        if (std::fabs(cloud->getPosition().y / 100.0f - height) <= kLowestCloud) ++near;
    }
    return height > kLowestCloud && near < 5;
}
