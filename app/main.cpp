#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "app/CommandLine.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/platform/Environment.h"
#include "engine/platform/QuitSignals.h"
#include "game/flow/Rez.h"

int main(int argc, char** argv) {
    time_t start = time(nullptr);
    const char* debugSetting = std::getenv("KEZMIRE_DEBUG_LOG");
    if (debugSetting && std::string(debugSetting) == "1") {
        SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
    }
    Rez::systemInit();
    if (!checkCommandLine(argc, argv)) return 1;

    Dez::Environment* env = Dez::Environment::instance();
    env->init(Rez::instance(), 800, 600, "Kezmire", Rez::saveFileKey());
    env->startMainLoop();
    env->getSoundPlayer()->stopAllSounds();
    env->debugLog("TotalRunningTime = %d seconds\n", int(time(nullptr) - start));
    // The game has saved. After a termination signal the process ends here:
    // the window, the GL context and the audio device are the system's to
    // reclaim, and tearing them down could outlast the time a signal allows.
    Rez::destroy();
    if (Dez::QuitSignals::received()) Dez::QuitSignals::endNow(0);
    env->destroy();
    return 0;
}
