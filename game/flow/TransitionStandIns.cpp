// Stand-ins for the transition scripts until the transition work lands: the
// same queued states and level steps, without the level-information movies,
// the credits movie and the tower set-up.
#include "game/flow/TransitionStandIns.h"

#include "engine/platform/Environment.h"
#include "game/flow/CursorHider.h"
#include "game/flow/LevelUnloader.h"
#include "game/flow/MessageSender.h"
#include "game/flow/PanningEnabler.h"
#include "game/flow/Rez.h"

namespace {

class LevelLoadStep : public RozAva::Tickable {
public:
    // Keeps the address of the slot, which must stay valid until the queue reaches the step.
    LevelLoadStep(const std::string& id, LevelModel** slot, bool skipCameraAnim)
        : RozAva::Tickable(true), id(id), slot(slot), skipCameraAnim(skipCameraAnim) {}
    bool tick() override {
        Rez::instance()->loadLevel(id, slot, skipCameraAnim);
        return true;
    }

private:
    std::string id;
    LevelModel** slot;
    bool skipCameraAnim;
};

}  // namespace

// The movie name and its parameters go unused here. The caller gets a raw new object; playLevel
// passes it straight to the queue.
RozAva::Tickable* makeLevelLoadStep(const std::string& id, LevelModel** slot, const char*, Model::MovieParams*,
                                    bool skipCameraAnim) {
    return new LevelLoadStep(id, slot, skipCameraAnim);
}

// The mice are switched off at once, while the level change itself waits in the queue. The old
// level's unloader stands ahead of the loader, and STATE_LEVEL follows both.
void Model::playLevel(const std::string& id, bool skipCameraAnim) {
    Rez::instance()->setMiceEnabled(false, false);
    queue.add(new CursorHider(true));
    queueState(STATE_TRANSITION);
    queue.add(new LevelUnloader(&currentLevelModel));
    queue.add(makeLevelLoadStep(id, &pendingLevelModel, "levelinfotransition_main", nullptr, skipCameraAnim));
    queueState(STATE_LEVEL);
    // Recorded at the call, before the queued load has run.
    lastLevelId = id;
    queue.add(new CursorHider(false));
    queue.add(new MessageSender("enablemouse"));
}

// The menu scene is updated at once; the state change waits between the two optional movies.
void Model::showWorld(bool transitionIn, bool transitionOut) {
    updateIslandMenuScene();
    queue.add(new CursorHider(true));
    if (transitionIn) queueMovie("mubTransition_in", nullptr);
    queueState(STATE_WORLD);
    if (transitionOut) queueMovie("mubTransition_out", nullptr);
    queue.add(new CursorHider(false));
}

void Model::showIslandMap(bool transition) {
    queue.add(new CursorHider(true));
    if (transition) queueMovie("mubTransition_in", nullptr);
    queueState(STATE_ISLAND);
    // Queued behind the state change, so it runs after the switch to the island state.
    queue.add(new PanningEnabler(false));
    if (transition) queueMovie("mubTransition_out", nullptr);
    queue.add(new CursorHider(false));
}

void Model::showCredits() {
    setButtonGroupsEnabled(false);
    Rez::instance()->setMiceEnabled(false, false);
    queue.add(new MessageSender("enablemouse"));
    // WorldController answers this message with creditsOver, which ends the button lock set above.
    queue.add(new MessageSender("creditsover"));
}

void Model::creditsOver() {
    setButtonGroupsEnabled(true);
}
