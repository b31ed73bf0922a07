#pragma once

#include <cstddef>
#include <string>

namespace Dez {

class Environment;
class Storage;

// The player's settings file in the home folder. The first run makes it from
// the template shipped with the game data, and so does the run after one that
// could not write it whole (an empty file) or that finds it unreadable, not a
// file at all or not settings; what lies there is moved aside first, under a
// name of its own, when it may hold something of the player's. A run that
// makes the file uses the built-in settings. Each problem is told on standard error and in
// an error box; a file that is made is written whole or not at all. A program
// that only shows things never writes here: it tells and goes on. A symbolic
// link at its name stays a link: the file is made where it leads. A file far
// larger than any settings file is unreadable, and is not read.
class UserConfigFile {
public:
    // Bytes: the template is under a kilobyte.
    static constexpr std::size_t kLargestSettingsFile = 1024 * 1024;

    UserConfigFile(Storage& storage, Environment& environment, std::string path, bool mayWrite);

    // The settings file of a home folder (which ends in "/").
    static std::string pathIn(const std::string& homeFolder);

    // The file's text; false when this run uses the built-in settings.
    bool read(std::string& text);

private:
    enum class Copy { written, noTemplate, failed };
    // What the player is told, as a line on standard error and in a box.
    struct Message {
        std::string line;
        std::string box;
        void add(const std::string& toLine, const std::string& toBox) {
            line += toLine;
            box += toBox;
        }
    };

    bool readsAsSettings(const std::string& text, std::string& why) const;
    void mend(const std::string& problem, bool somethingToKeep);
    bool moveAside(Message& told);
    void remake(Message& told);
    Copy copyTemplate(std::string& reason);
    void tell(const std::string& line, const std::string& box);

    Storage& storage;
    Environment& environment;
    std::string path;
    bool mayWrite;
};

}  // namespace Dez
