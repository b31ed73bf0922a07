/*
 * Finds events by comparing the level with what was seen after the previous update. Goals declared
 * by the level come another way: the log sink picks them out of the log into a locked list, which
 * afterUpdate empties. That list and the previous sink are file globals, so the code relies on one
 * watch existing at a time.
 */
#include "levelsim/LevelWatch.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"

namespace {

// The log carries the level end test's declarations; the sink keeps the
// goal lines for the watch and passes every line on.
const char kGoalLine[] = "goal met: ";
RozAva::LogSink gPreviousSink = nullptr;
std::mutex gDeclaredLock;
std::vector<std::string> gDeclared;

}  // namespace

void LevelWatch::onLogLine(const char* message) {
    // sizeof counts the terminating zero, hence the - 1. "goal met: x\n" is stored as "x".
    if (std::strncmp(message, kGoalLine, sizeof kGoalLine - 1) == 0) {
        std::string kind(message + sizeof kGoalLine - 1);
        while (!kind.empty() && (kind.back() == '\n' || kind.back() == '\r')) kind.pop_back();
        std::lock_guard<std::mutex> hold(gDeclaredLock);
        gDeclared.push_back(kind);
    }
    if (gPreviousSink) gPreviousSink(message);
}

LevelWatch::LevelWatch(LevelModel* level) : level(level) {
    gPreviousSink = RozAva::setLogSink(&LevelWatch::onLogLine);
    exitOpen = level->isExitReachable();
    tankBalls = level->getTankBallCount();
}

void LevelWatch::setLevel(LevelModel* newLevel) {
    level = newLevel;
    exitOpen = level->isExitReachable();
    tankBalls = level->getTankBallCount();
    // The old pointers belong to the replaced level's balls. metGoals is kept, so a goal met
    // before the undo is not reported again.
    captured.clear();
    for (int i = 0; i < level->getMubBallCount(); ++i) {
        if (level->getMubBall(i)->getState() == MubBall::pipe) captured.insert(level->getMubBall(i));
    }
}

LevelWatch::~LevelWatch() {
    RozAva::setLogSink(gPreviousSink);
    gPreviousSink = nullptr;
    gDeclared.clear();
}

void LevelWatch::afterUpdate(int update) {
    if (level->isExitReachable() != exitOpen) {
        exitOpen = !exitOpen;
        std::printf("event %d: exit %s\n", update, exitOpen ? "opened" : "closed");
    }
    for (int i = 0; i < level->getMubBallCount(); ++i) {
        const MubBall* ball = level->getMubBall(i);
        // insert gives false for a ball already in the set, so each capture prints once.
        if (ball->getState() != MubBall::pipe || !captured.insert(ball).second) continue;
        std::printf("event %d: capture ball %d %s (%d/%d)\n", update, i, ball->getTemplate()->name.c_str(),
                    level->getBallsCollected(), level->getBallsRequired());
    }
    // A count that went from 2 to 4 prints entries 3 and 4.
    for (; tankBalls < level->getTankBallCount(); ++tankBalls) {
        std::printf("event %d: tank entry %d %s\n", update, tankBalls + 1,
                    level->getTankBall(tankBalls)->getTemplate()->name.c_str());
    }
    const Model* flow = Rez::instance()->model;
    if (flow && flow->isShowingConfirmUndelete() && !undeleteAsked) {
        undeleteAsked = true;
        std::printf("event %d: undelete asked\n", update);
    }
    std::vector<std::string> declared;
    {
        // Swapping keeps the lock short, so nothing is printed while a logging thread waits.
        std::lock_guard<std::mutex> hold(gDeclaredLock);
        declared.swap(gDeclared);
    }
    // Added after every update while the requirement holds; the insert into metGoals drops the
    // repeats.
    if (level->exitRequirementMet()) declared.push_back("exit");
    for (const std::string& kind : declared) {
        if (metGoals.insert(kind).second) std::printf("event %d: goal met %s\n", update, kind.c_str());
    }
}

std::string LevelWatch::goalState() const {
    std::string state;
    // The set is sorted, so goals appear in alphabetical order, not in the order they were met.
    for (const std::string& kind : metGoals) state += (state.empty() ? "" : ",") + kind;
    return state.empty() ? "none" : state;
}
