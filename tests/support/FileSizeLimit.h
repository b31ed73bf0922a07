#pragma once

#include <sys/resource.h>

// A full disk, as far as this process's writes go, for as long as the object
// lives: files cannot grow past the limit, and writes fail with "File too
// large" rather than a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved;
    void (*previousHandler)(int);
};
