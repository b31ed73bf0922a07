#include "engine/platform/FileStamp.h"

#include <sys/stat.h>

namespace Dez {

FileStamp FileStamp::of(const std::string& path) {
    FileStamp stamp;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return stamp;
    stamp.found = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.written = info.st_mtim;
    return stamp;
}

bool FileStamp::operator==(const FileStamp& other) const {
    if (!found || !other.found) return found == other.found;
    return device == other.device && inode == other.inode && size == other.size &&
           written.tv_sec == other.written.tv_sec && written.tv_nsec == other.written.tv_nsec;
}

}  // namespace Dez
