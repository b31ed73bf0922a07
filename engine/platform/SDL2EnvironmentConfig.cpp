// The configuration file, the display and input settings read from it, and the
// window, buffer and language choices made from them at start-up.
#include <SDL.h>
#include <tinyxml.h>

#include "engine/platform/DisplaySetup.h"
#include "engine/platform/PersistenceLayer.h"
#include "engine/platform/SDL2Environment.h"
#include "engine/platform/Storage.h"
#include "engine/platform/UserConfigFile.h"
#include "engine/platform/XmlFileLoader.h"

namespace Dez {

// A program that only shows things reads the settings but writes nothing in
// the home folder.
void SDL2Environment::loadConfig() {
    Storage* storage = services->storage.get();
    if (!storage) return;
    const std::string userPath = UserConfigFile::pathIn(homeFolder);
    std::string text;
    if (!UserConfigFile(*storage, *this, userPath, !saveReadOnly).read(text)) return;
    TiXmlDocument document;
    XmlFileLoader::parse(document, text, userPath.c_str());
    DisplaySetup::readSettings(document, config);
}

void SDL2Environment::postLoadConfig() {
    DisplaySetup::addBufferDefaults(config);
}

void SDL2Environment::readDisplaySettings() {
    DisplaySetup::chooseUIScale(config, uiScaleMode, uiScaleFactor);
    DisplaySetup::getFloat(config, "relative_mouse", relativeMouse);
    DisplaySetup::getInt(config, "ui_inset", safeZoneInset);
    DisplaySetup::getFloat(config, "panning_acceleration", panningAcceleration);
    DisplaySetup::getFloat(config, "panning_max_speed", panningMaxSpeed);
    DisplaySetup::getFloat(config, "panning_margin", panningMargin);
    int use2x = 0;
    if (DisplaySetup::getInt(config, "use_2x_assets", use2x)) use2xAssets = use2x != 0;
}

bool SDL2Environment::getConfig(const std::string& name, std::string& value) {
    return DisplaySetup::getString(config, name, value);
}

bool SDL2Environment::getConfig(const std::string& name, int& value) {
    return DisplaySetup::getInt(config, name, value);
}

bool SDL2Environment::getConfig(const std::string& name, float& value) {
    return DisplaySetup::getFloat(config, name, value);
}

void SDL2Environment::getDesiredScreenSize(int& width, int& height) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        debugLog("no usable bounds for display 0: %s\n", SDL_GetError());
    }
    DisplaySetup::chooseWindowSize(config, usable.w, usable.h, width, height);
}

void SDL2Environment::getFBOSetup(FBOMode& mode, int& width, int& height) {
    DisplaySetup::chooseBuffer(config, mode, width, height);
}

// The window and buffer sizes, the window mode and the languages; the
// resource loader, the resource manager and the renderer are made from them.
SDL2Environment::ScreenSetup SDL2Environment::setupScreensize() {
    ScreenSetup screen;
    getDesiredScreenSize(screen.width, screen.height);
    windowSize = RozAva::Vector2(static_cast<float>(screen.width), static_cast<float>(screen.height));
    getFBOSetup(screen.fboMode, screen.fboWidth, screen.fboHeight);

    // Only the exact text starts in a window; anything else, or nothing, is full screen.
    PersistenceLayer* store = services->persistenceLayer.get();
    screen.windowed = store && store->getString("fullscreen") == "false";

    DisplaySetup::chooseLanguages(config, getPreferredLanguage(), screen.language, screen.secondLanguage);
    return screen;
}

}  // namespace Dez
