#pragma once

#include "engine/platform/HomeFolderLock.h"
#include "engine/platform/SDL2Environment.h"

namespace Dez {

// The Linux flavour of the SDL2 environment: the per-user home folder, the
// locale and the sound-server properties, the window icon and the language,
// the end of the process when the X display goes away, and one game per home
// folder.
class LinuxSDL2Environment : public SDL2Environment {
public:
    void destroy() override;
    void setupPlatform() override;
    void postGraphics() override;
    std::string getPreferredLanguage() override;

    // The home folder for a given value of HOME ("." when unset or empty).
    static std::string homeFolderFor(const char* home);
    // The two-letter language for a given LC_CTYPE locale name (null allowed);
    // English for the C and POSIX locales.
    static std::string languageForLocale(const char* locale);

protected:
    SaveGuard* saveGuard() override { return &homeLock; }

private:
    void prepareHomeFolder();
    [[noreturn]] void failWithHomeFolder(const char* problem, const std::string& reason);
    void guardHomeFolder();
    void tellUnguarded();
    void removeInterruptedSaves();

    HomeFolderLock homeLock;
};

}  // namespace Dez
