// The corporation level's operations of the game object: the tower's figures
// on the level's labels, the seed tower, the nuke, and storing the tower back
// in the current profile.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Environment.h"
#include "engine/platform/PersistenceLayer.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/effects/NukeEffect.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/ui/CloudGizmo.h"
#include "game/ui/NukeGizmo.h"
#include "physics/World.h"

namespace {

constexpr float kRefreshInterval = 1.0f;  // seconds
constexpr float kCloudInterval = 30.0f;  // seconds
constexpr float kZoomoutScale = 0.5f;
constexpr int kSeedBodies = 6;  // three balls, three strands
const char* const kOptionalLineTexts[] = {"linetext_disconnected", "linetext_connecting", "linetext_connectfail",
                                          "linetext_connected", "linetext_nogamecenter"};

// The functions here use the result without a check, so the environment must exist whenever they
// run.
Dez::Environment* env() {
    return Dez::Environment::instance();
}

// Null when there is no model or the model holds no level. updateRezCorp() and nukeKezcTower() use
// the level unchecked and count on their inRezCorp() test for it.
LevelModel* flowLevel() {
    Model* model = Rez::instance()->model;
    return model ? model->getLevelModel() : nullptr;
}

// The level's scene file must hold these objects; a level without one is
// told once per object, not at every refresh.
template <typename T, typename Told>
T* required(Dez::Scene* scene, const char* id, Told& told) {
    // An object that has the id but another type fails the cast and counts as missing too.
    T* object = dynamic_cast<T*>(scene->getObjectById(id));
    if (object) return object;
    // The scene pointer is only compared, never followed. A different scene empties the set, so
    // its missing objects are logged afresh.
    if (told.scene != scene) {
        told.scene = scene;
        told.ids.clear();
    }
    // insert() reports true only for an id that was not in the set yet, which limits the log to
    // one line per object and scene.
    if (told.ids.insert(id).second) env()->debugLog("corporation level: scene object '%s' missing; passed over\n", id);
    return nullptr;
}

void hideObject(Dez::SceneObject* object) {
    if (object) object->setVisible(false);
}

// Places the button by its centre, half its size plus the inset away from the left edge and from
// the screen height. With a UI factor of 1, an inset of 10, a button of 80 by 60 and a screen 600
// high, it lands at x = 50, y = 560.
void layOutZoomout(Dez::ButtonGizmo* zoomout) {
    const float ui = env()->getUIScaleFactor();
    zoomout->setScale(kZoomoutScale * ui, kZoomoutScale * ui);
    const float inset = float(env()->getSafeZoneInset()) * ui;
    const float width = float(zoomout->getWidth());
    const float height = float(zoomout->getHeight());
    zoomout->setPosition(width / 2.0f + inset, float(Dez::Environment::screenHeight()) - (height / 2.0f + inset));
}

void setParam(Dez::LabelGizmo* label, int n, const Dez::UString& value) {
    if (label) label->setParam(n, value);
}

// A strandless tower read up to the structure string's limit leaves no room
// for the seed: the last free balls make way for its balls and strands.
void makeRoomForSeed(LevelModel* level) {
    Dez::Scene* scene = level->getScene();
    ZezuZod::World* world = scene ? scene->getSimulation() : nullptr;
    if (!world) return;
    // The bodies the seed would push past the limit. With four places left under the limit the six
    // seed bodies give a surplus of 2; with six or more left nothing has to go.
    const int surplus = world->getBodyCount() + kSeedBodies - LevelModel::kMaxStructureBodies;
    if (surplus <= 0) return;
    env()->debugLog("seed tower: %d free balls dropped to make room for its strands\n", surplus);
    // Balls go from the end of the list, and the count test ends the loop early when the level
    // runs out of them.
    for (int i = 0; i < surplus && level->getMubBallCount() > 0; ++i) {
        level->removeBall(level->getMubBall(level->getMubBallCount() - 1));
    }
}

}  // namespace

// A strand's inner ball adds to both counts but has no position in the tower list, so it never
// affects height or width. Ten balls, four of them attached, and two strands holding a ball give
// balls = 12 and attached = 6.
void Rez::getStructureStats(int& balls, int& attached, float& height, float& width) {
    balls = attached = 0;
    height = width = 0.0f;
    LevelModel* level = flowLevel();
    if (!level) return;
    std::vector<RozAva::Vector2> tower;
    balls = level->getMubBallCount();
    for (int i = 0; i < level->getMubBallCount(); ++i) {
        MubBall* ball = level->getMubBall(i);
        if (!ball->isAttachedActively()) continue;
        ++attached;
        tower.push_back(ball->getPosition());
    }
    for (int i = 0; i < level->getMubStrandCount(); ++i) {
        if (!level->getMubStrand(i)->innerBall) continue;
        ++balls;
        ++attached;
    }
    // Without an attached ball both measures stay 0, even if strands hold balls, and front() below
    // is never called on an empty list.
    if (tower.empty()) return;
    // Starting from a real ball instead of 0 keeps the result right for a tower that lies wholly
    // below y = 0.
    height = tower.front().y;
    float widest = 0.0f;
    for (size_t i = 0; i < tower.size(); ++i) {
        height = std::max(height, tower[i].y);
        // Visits each pair once and compares squared distances, so one square root at the end is
        // enough. Balls at (0, 0) and (300, 400) give 250000 and a width of 500; a single ball
        // gives 0. The work grows with the square of the attached count.
        for (size_t j = i + 1; j < tower.size(); ++j) {
            const float dx = tower[i].x - tower[j].x, dy = tower[i].y - tower[j].y;
            widest = std::max(widest, dx * dx + dy * dy);
        }
    }
    width = std::sqrt(widest);
}

Rez::StructureStatTexts Rez::getStructureStatTexts() {
    int balls = 0, attached = 0;
    float height = 0.0f, width = 0.0f;
    getStructureStats(balls, attached, height, width);
    char heightText[16];
    // 100 world units make a metre: a height of 1234 becomes 12.34 and is shown as "12.3".
    std::snprintf(heightText, sizeof heightText, "%0.1f", height / 100.0f);
    return {heightText, std::to_string(balls), std::to_string(attached)};
}

void Rez::updateRezCorp() {
    if (!inRezCorp()) return;
    Dez::Scene* scene = flowLevel()->getScene();
    if (!scene) return;
    hideObject(required<Dez::SceneObject>(scene, "connect", corpObjectsTold));
    hideObject(required<Dez::SceneObject>(scene, "openfeint", corpObjectsTold));
    if (auto* zoomout = required<Dez::ButtonGizmo>(scene, "zoomout", corpObjectsTold)) layOutZoomout(zoomout);
    // Looked up without required(), so a scene that lacks some of these texts causes no log line.
    for (const char* id : kOptionalLineTexts) hideObject(scene->getObjectById(id));

    const StructureStatTexts stats = getStructureStatTexts();
    PlayerProfile* profile = getCurrentProfile();
    // Without a profile the label is set to an empty name, so that an earlier one does not linger.
    setParam(required<Dez::LabelGizmo>(scene, "name", corpObjectsTold), 0, profile ? profile->getName() : Dez::UString());
    // The rank is not set here; the label is merely hidden while its text is empty.
    if (auto* rank = required<Dez::LabelGizmo>(scene, "rank", corpObjectsTold)) rank->setVisible(rank->getParam(0).length() > 0);
    setParam(required<Dez::LabelGizmo>(scene, "height", corpObjectsTold), 0, stats.height.c_str());
    if (auto* used = required<Dez::LabelGizmo>(scene, "ballsused", corpObjectsTold)) {
        used->setParam(0, stats.attached.c_str());
        used->setParam(1, stats.balls.c_str());
    }
    // The player's own cloud may be absent, which is passed over without a log line.
    if (auto* own = dynamic_cast<CloudGizmo*>(scene->getObjectById("local_player_cloud")))
        own->updateStats(stats.height.c_str(), stats.balls.c_str(), stats.attached.c_str(), "");
}

void Rez::updateRezCorpTimers() {
    if (!inRezCorp()) return;
    const float now = getAppTime();
    // The stamp is set to the present time, not moved on by one interval, so a long gap brings one
    // refresh and no burst. With the last refresh at 10 and the next call at 14.5, one refresh
    // runs and the following one waits until after 15.5.
    if (now - lastRezCorpUpdateTime > kRefreshInterval) {
        lastRezCorpUpdateTime = now;
        updateRezCorp();
    }
    if (now - lastGetStatsTime > kCloudInterval) {
        lastGetStatsTime = now;
        sendGetKezcStats();
    }
}

// Trades the level's first three balls for the three of the seed, which is why a level with two or
// fewer is left alone. Strands still in the level are taken out first.
void Rez::resetKezcStructure(LevelModel* level) {
    if (!level || level->getMubBallCount() <= 2) return;
    while (level->getMubStrandCount() > 0) level->removeStrand(level->getMubStrand(0), false, false);
    LevelFactory* levels = LevelFactory::instance();
    const bool ish = levels && levels->getId(level) == "kezc3d";
    const char* type = ish ? "DrainedIsh" : "Drained";
    BallFactory* factory = BallFactory::instance();
    if (!factory || !factory->getTemplate(type)) {
        env()->debugLog("seed tower not built: no ball type '%s'\n", type);
        return;
    }
    // A triangle with a base 110 wide at height 100 and its top at 200, so its sloping sides are
    // about 114 long. That top reads as 2.0 metres on the height label.
    static const RozAva::Vector2 kSeed[3] = {{-55.0f, 100.0f}, {55.0f, 100.0f}, {0.0f, 200.0f}};  // world units
    for (int i = 0; i < 3; ++i) {
        // Index 0 each time, because the list closes up after a removal; the count test at the top
        // guarantees three balls to take.
        level->removeBall(level->getMubBall(0));
    }
    // Must run after the three removals and before the seed is made, since it adds all six seed
    // bodies to what the world holds at this moment.
    makeRoomForSeed(level);
    MubBall* seed[3] = {};
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<MubBall> made = factory->create(type, kSeed[i].x, kSeed[i].y, 0.0f, 0.0f);
        // add() takes the ball over, so the plain pointer is kept for the strands and the state
        // change below.
        seed[i] = made.get();
        level->add(std::move(made));
    }
    BallTemplate* tpl = seed[0]->getTemplate();
    level->add(std::make_unique<MubStrand>(tpl, seed[0], seed[1]));
    level->add(std::make_unique<MubStrand>(tpl, seed[1], seed[2]));
    level->add(std::make_unique<MubStrand>(tpl, seed[2], seed[0]));
    for (MubBall* ball : seed) ball->setState(MubBall::attached);
}

// The seed is put in before the scene is checked: only the effect and the cover need a scene.
void Rez::nukeKezcTower() {
    if (!inRezCorp()) return;
    LevelModel* level = flowLevel();
    resetKezcStructure(level);
    Dez::Scene* scene = level->getScene();
    if (!scene) return;
    scene->addObject(std::make_unique<NukeEffect>(*this, *model));
    if (auto* nuke = dynamic_cast<NukeGizmo*>(scene->getObjectById("nukegizmo"))) nuke->closeNukeCover();
}

void Rez::persistRezCorpData() {
    LevelModel* level = flowLevel();
    PlayerProfile* profile = getCurrentProfile();
    if (!level || !profile) return;
    const std::string structure = level->deconstitute();
    // An empty structure leaves the tower already in the profile as it is.
    if (structure.empty()) return;
    profile->setTower(structure);
    // The profile is saved before the store is persisted, so that the write includes the new
    // tower.
    profile->save();
    if (Dez::PersistenceLayer* store = env()->getPersistenceLayer()) store->persist();
}
