#pragma once

#include <sys/types.h>

#include <time.h>
#include <string>

namespace Dez {

// Tells one version of a file from another without reading it: the file it
// is (a file replaced by a rename is another one), its size and when it was
// last written; or that nothing can be found at its path.
class FileStamp {
public:
    // Of what path leads to, through links.
    static FileStamp of(const std::string& path);
    static FileStamp nothing() { return FileStamp(); }

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }

private:
    bool found = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;      // bytes
    timespec written{};  // the last change of its contents
};

}  // namespace Dez
