#pragma once

#include <sys/types.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "engine/platform/Storage.h"

namespace Dez {

// Storage over C stdio streams. The main thread and the loading thread open and
// close files at the same time, so the handle counter and map are locked.
class SDL2Storage : public Storage {
public:
    SDL2Storage() = default;
    ~SDL2Storage() override;
    SDL2Storage(const SDL2Storage&) = delete;
    SDL2Storage& operator=(const SDL2Storage&) = delete;

    int FileOpen(const char* path, int mode, int* handle) override;
    int FileRead(int handle, void* buffer, int length) override;
    int FileWrite(int handle, const void* data, int length) override;
    int FileClose(int handle) override;
    int FileGetSize(int handle) override;
    using Storage::FileGetSize;
    int FileLink(const char* path, const char* newPath) override;
    int FileMove(const char* path, const char* newPath) override;

    FILE* GetFilePtr(int handle);

private:
    struct OpenMode;
    static const OpenMode* openMode(int mode);
    static FILE* openRegularFile(const char* path, const OpenMode& mode);
    static int notAFile(mode_t type);

    std::mutex lock;
    int lastHandle = 0;
    std::map<int, FILE*> files;
};

}  // namespace Dez
