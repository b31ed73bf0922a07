#include "engine/platform/LinuxSDL2Environment.h"

#include <SDL.h>
#include <signal.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/core/Log.h"
#include "engine/graphics/SDL2Graphics.h"
#include "engine/graphics/SDL2Image.h"
#include "engine/platform/AtomicFileWriter.h"
#include "engine/platform/DisplayWatch.h"
#include "engine/platform/ErrorBox.h"
#include "engine/platform/HomeFolder.h"
#include "engine/platform/LinkChain.h"
#include "engine/platform/SDL2PersistenceLayer.h"
#include "engine/platform/UserConfigFile.h"

namespace Dez {

static LinuxSDL2Environment sEnvObj;
Environment* Environment::gInstance = &sEnvObj;

std::string LinuxSDL2Environment::homeFolderFor(const char* home) {
    std::string base = (home && *home) ? home : ".";
    return base + "/.Kezmire/";
}

namespace {

// "C" and "POSIX", with or without a codeset or modifier ("C.UTF-8"), are the
// portable locales, which name no language: their first letters are none.
bool isPortableLocale(const char* locale) {
    const std::string name(locale, std::strcspn(locale, ".@"));
    return name == "C" || name == "POSIX";
}

}  // namespace

std::string LinuxSDL2Environment::languageForLocale(const char* locale) {
    std::string language = "en";
    if (locale && std::strlen(locale) > 1 && !isPortableLocale(locale)) language.assign(locale, 2);
    if (language == "zh") language = "cn";
    return language;
}

void LinuxSDL2Environment::setupPlatform() {
    homeFolder = homeFolderFor(getenv("HOME"));
    prepareHomeFolder();
    // A file-size limit (ulimit -f) would end the game with SIGXFSZ in the
    // middle of a save; ignored, the write fails with "File too large", and
    // the save fails as on a full disk: told, the old file kept.
    signal(SIGXFSZ, SIG_IGN);
    // A tool that never writes the save needs no hold on the folder.
    if (!saveReadOnly) guardHomeFolder();

    DisplayWatch::handleLostConnection();
    setlocale(LC_CTYPE, "");
    SDL_setenv("PULSE_PROP_OVERRIDE_application.name", "Kezmire", 1);
    SDL_setenv("PULSE_PROP_OVERRIDE_media.role", "game", 1);
}

// A program that only shows things makes nothing, not even the folder: it
// reads what is there, and where nothing is, uses the built-in settings.
void LinuxSDL2Environment::prepareHomeFolder() {
    std::string reason;
    switch (HomeFolder::examine(homeFolder, reason)) {
        case HomeFolder::State::folder: return;
        case HomeFolder::State::missing:
            if (saveReadOnly || HomeFolder::make(homeFolder, reason)) return;
            failWithHomeFolder("cannot be made", reason);
        case HomeFolder::State::notAFolder: failWithHomeFolder("is not a folder", reason);
    }
}

// The message box may not reach anyone (no display), so the reason goes to
// standard error as well.
void LinuxSDL2Environment::failWithHomeFolder(const char* problem, const std::string& reason) {
    RozAva::tellPlayer("the home folder %s %s: %s; the game cannot start without it", homeFolder.c_str(), problem,
                       reason.c_str());
    ErrorBox::show("Cannot create home directory", "Cannot create the .Kezmire home directory\n\n" + homeFolder +
                                                       "\n" + problem + ":\n" + reason + ".");
    exit(1);
}

// Two games on one home folder would each write their whole store over the
// other's, so a second one ends before it reads or writes anything there. A
// folder that cannot be locked at all still plays, and the player learns that
// nothing stops a second game there.
void LinuxSDL2Environment::guardHomeFolder() {
    switch (homeLock.acquire(homeFolder)) {
        case HomeFolderLock::Result::held:
            debugLog("home folder %s locked (%s)\n", homeFolder.c_str(),
                     homeLock.holdsFolder() ? (homeLock.holdsLockFile() ? "the folder itself and its game.lock"
                                                                        : "the folder itself")
                                            : "its game.lock");
            removeInterruptedSaves();
            return;
        case HomeFolderLock::Result::unavailable: tellUnguarded(); return;
        case HomeFolderLock::Result::heldByAnother: break;
    }
    RozAva::tellPlayer("the game is already running with the home folder %s; this one ends without touching the save there",
                       homeFolder.c_str());
    showError("Kezmire is already running.\n\nOnly one game at a time can use the save in\n" + homeFolder +
              ",\nso this one ends without touching it.");
    exit(1);
}

void LinuxSDL2Environment::tellUnguarded() {
    const std::string reason = RozAva::reasonOf(homeLock.errorNumber(), "no lock");
    RozAva::tellPlayer("the home folder %s cannot be locked (%s); the game plays on, but a second game started on it "
                       "would not be stopped",
                       homeFolder.c_str(), reason.c_str());
    showError("Kezmire cannot lock its home folder\n" + homeFolder + ":\n" + reason +
              ".\n\nThe game plays on, but a second game started on this folder would not be stopped, and the two "
              "would write over each other's saves.");
}

// A save of the store or of the settings file cut short (kill -9, a power
// cut) leaves its temporary file behind. Only the holder of the lock removes
// them: without it another game may be writing one right now. The player
// hears of each: what it held was never saved.
void LinuxSDL2Environment::removeInterruptedSaves() {
    for (const std::string& file : {SDL2PersistenceLayer::saveFileIn(homeFolder), UserConfigFile::pathIn(homeFolder)}) {
        for (const std::string& path : AtomicFileWriter::removeTemporariesOf(file)) {
            RozAva::tellPlayer("removed %s, left by a save that was cut short; %s keeps what was saved before it",
                               path.c_str(), LinkChain::described(file).c_str());
        }
    }
}

// Any failure leaves the default icon, silently.
void LinuxSDL2Environment::postGraphics() {
    SDL2Image::ImageData icon;
    SDL2Graphics* renderer = services->renderer.get();
    if (renderer) DisplayWatch::watch(renderer->getWindow());
    if (renderer && SDL2Image::loadPNGData("mubicon.png", icon) && icon.pixels) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels, icon.width, icon.height, 32,
                                                                  icon.width * 4, SDL_PIXELFORMAT_ABGR8888);
        if (surface) {
            SDL_SetWindowIcon(renderer->getWindow(), surface);
            SDL_FreeSurface(surface);
        }
    }
    std::free(icon.pixels);
}

void LinuxSDL2Environment::destroy() {
    DisplayWatch::stop();
    SDL2Environment::destroy();
}

std::string LinuxSDL2Environment::getPreferredLanguage() {
    return languageForLocale(setlocale(LC_CTYPE, nullptr));
}

}  // namespace Dez
