#pragma once

#include <map>
#include <string>

#include "engine/platform/SDL2Storage.h"

// Real files, with the failures a test cannot make the system give it (a
// test may run as root, whom file modes do not stop): opening chosen paths,
// and giving files new names, fail with the errno the test chose.
class FaultyStorage : public Dez::SDL2Storage {
public:
    // An error of 0 lets the path open again.
    void refuseOpening(const std::string& path, int error) {
        if (error == 0) {
            openErrors.erase(path);
        } else {
            openErrors[path] = error;
        }
    }
    void refuseLinking(int error) { linkError = error; }
    void refuseMoving(int error) { moveError = error; }

    int FileOpen(const char* path, int mode, int* handle) override;
    int FileLink(const char* path, const char* newPath) override;
    int FileMove(const char* path, const char* newPath) override;

private:
    std::map<std::string, int> openErrors;
    int linkError = 0;
    int moveError = 0;
};
