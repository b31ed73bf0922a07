#include "engine/platform/HomeFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace Dez {

namespace {

// The name without its final "/": with it, stat and mkdir see through a
// link and stop at a file with "Not a directory", which hides what is there.
std::string withoutTrailingSlash(const std::string& folder) {
    std::string name = folder;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return name;
}

std::string parentOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

const char* kindOf(mode_t type) {
    if (S_ISREG(type)) return "a file";
    if (S_ISFIFO(type)) return "a named pipe";
    if (S_ISSOCK(type)) return "a socket";
    if (S_ISCHR(type) || S_ISBLK(type)) return "a device";
    return "something that is not a folder";
}

}  // namespace

HomeFolder::State HomeFolder::examine(const std::string& folder, std::string& reason) {
    const std::string name = withoutTrailingSlash(folder);
    struct stat at;
    if (lstat(name.c_str(), &at) != 0) return State::missing;
    if (S_ISDIR(at.st_mode)) return State::folder;
    if (!S_ISLNK(at.st_mode)) {
        reason = std::string(kindOf(at.st_mode)) + " is there";
        return State::notAFolder;
    }
    struct stat target;
    if (stat(name.c_str(), &target) != 0) {
        reason = "a link that leads nowhere is there";
        return State::notAFolder;
    }
    if (S_ISDIR(target.st_mode)) return State::folder;
    reason = std::string("a link to ") + kindOf(target.st_mode) + " is there";
    return State::notAFolder;
}

bool HomeFolder::make(const std::string& folder, std::string& reason) {
    const std::string name = withoutTrailingSlash(folder);
    if (mkdir(name.c_str(), S_IRWXU) == 0) return true;
    const int error = errno;
    if (error == ENOENT) {
        reason = "there is no folder " + parentOf(name) + " to make it in";
    } else if (error == EEXIST) {
        // Something took the name since it was looked at.
        State state = examine(folder, reason);
        if (state == State::folder) return true;
        if (state == State::missing) reason = std::strerror(error);
    } else {
        reason = std::strerror(error);
    }
    return false;
}

}  // namespace Dez
