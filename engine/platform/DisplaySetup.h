#pragma once

#include <map>
#include <string>

#include "engine/platform/SDL2Environment.h"

class TiXmlDocument;

namespace Dez {

// The start-up display decisions, as functions of the settings and the display
// alone, so that they can be checked without a window.
class DisplaySetup {
public:
    using Settings = std::map<std::string, std::string>;

    // Window sizes to try, largest first; the last row has width 0.
    static const int WindowSizes[][2];  // width and height in pixels

    // Each reads one setting when it exists and leaves the output alone when it
    // does not; numbers read as SDL_atoi/SDL_atof give them.
    static bool getString(const Settings& settings, const std::string& name, std::string& value);
    static bool getInt(const Settings& settings, const std::string& name, int& value);
    static bool getFloat(const Settings& settings, const std::string& name, float& value);

    // Fills settings from the configuration document: one setting per child
    // element of the root, later elements replacing earlier ones. A document
    // that failed to parse adds nothing.
    static void readSettings(const TiXmlDocument& document, Settings& settings);

    // The off-screen buffer is on at 1600x900 unless the user chose otherwise.
    static void addBufferDefaults(Settings& settings);

    // A configured size is used only with a sensible aspect and height.
    static bool isAcceptedSize(int width, int height);

    // width and height come in holding the fallback size.
    static void chooseWindowSize(const Settings& settings, int usableWidth, int usableHeight, int& width,
                                 int& height);
    static void chooseBuffer(const Settings& settings, SDL2Environment::FBOMode& mode, int& width, int& height);

    // A configured scale is fixed; without one the renderer picks it from the
    // drawing size. mode and factor come in holding the automatic choice.
    static void chooseUIScale(const Settings& settings, SDL2Environment::UIScaleMode& mode, float& factor);

    static void chooseLanguages(const Settings& settings, const std::string& preferred, std::string& first,
                                std::string& second);
};

}  // namespace Dez
