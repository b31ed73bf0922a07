#pragma once

#include <functional>
#include <string>

namespace Dez {

class Storage;

// Keeps a file that must not be lost under a new name beside it,
// "<path>.<kind>-<date>-<time>", numbered "-2", "-3" and so on where that name
// is taken: each name is one nothing has yet, so nothing kept before is ever
// replaced.
class FileSetAside {
public:
    // Tries the names in turn until keep(name) returns 0, or an errno other
    // than EEXIST (left in error); returns the name taken, or an empty string.
    static std::string underNewName(const std::string& path, const char* kind,
                                    const std::function<int(const std::string&)>& keep, int& error);
    // Gives the file at path such a name by one of the storage's steps
    // (FileLink or FileMove), neither of which needs room on the disk.
    static std::string renamed(Storage& files, int (Storage::*step)(const char*, const char*), const std::string& path,
                               const char* kind, int& error);

private:
    // Files kept aside within one second share a time stamp; each gets a number.
    static const int kMaxNamesPerSecond = 100;
};

}  // namespace Dez
