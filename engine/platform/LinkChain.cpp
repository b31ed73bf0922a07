#include "engine/platform/LinkChain.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace Dez {

namespace {

// The folder a path's last name lies in, ending in "/"; empty for a bare name.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

LinkChain::End LinkChain::follow(const std::string& path) {
    End end;
    end.path = path;
    for (int links = 0;; ++links) {
        struct stat info;
        if (lstat(end.path.c_str(), &info) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) {
                end.nothingThere = true;
            } else {
                end.error = errno;
            }
            return end;
        }
        if (!S_ISLNK(info.st_mode)) return end;
        end.throughLink = true;
        if (links == kMostLinks) {
            end.error = ELOOP;
            return end;
        }
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(end.path, error).string();
        if (error || target.empty()) {
            end.error = error ? error.value() : ENOENT;
            return end;
        }
        end.path = target[0] == '/' ? target : folderOf(end.path) + target;
    }
}

std::string LinkChain::described(const std::string& path, const char* separator) {
    const End end = follow(path);
    if (!end.throughLink) return path;
    if (end.error != 0) return path + separator + "(a link)";
    return path + separator + "(a link to " + end.path + ")";
}

std::string LinkChain::movedNote(const End& end, const char* separator) {
    if (!end.throughLink) return std::string();
    const std::string itself = std::string(separator) + "(the link itself";
    if (end.error != 0) return itself + ")";
    return itself + "; the file it leads to," + separator + end.path + ", is left where it is)";
}

}  // namespace Dez
