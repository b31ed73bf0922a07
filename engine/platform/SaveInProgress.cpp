#include "engine/platform/SaveInProgress.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>

namespace Dez {

namespace {

std::mutex gLock;
std::condition_variable gChanged;
int gUnderWay = 0;
bool gEnding = false;
// A child forked while a save was under way (SDL shows its error box in one)
// has a copy of this state but not the thread that saves: when it ends (its
// display lost, say), nothing of its own is under way.
const pid_t gSavingProcess = getpid();

}  // namespace

SaveInProgress::SaveInProgress() {
    std::unique_lock<std::mutex> lock(gLock);
    // Once the end has begun, this thread waits for it here.
    gChanged.wait(lock, [] { return !gEnding; });
    ++gUnderWay;
}

SaveInProgress::~SaveInProgress() {
    std::lock_guard<std::mutex> lock(gLock);
    --gUnderWay;
    gChanged.notify_all();
}

SaveInProgress::Ending SaveInProgress::beginEnd(std::chrono::milliseconds longest) {
    if (getpid() != gSavingProcess) return Ending::noSaveUnderWay;
    std::unique_lock<std::mutex> lock(gLock);
    gEnding = true;
    if (gUnderWay == 0) return Ending::noSaveUnderWay;
    return gChanged.wait_for(lock, longest, [] { return gUnderWay == 0; }) ? Ending::savesLanded : Ending::saveStuck;
}

}  // namespace Dez
