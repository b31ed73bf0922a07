#include "engine/platform/Storage.h"

#include "engine/platform/Environment.h"
#include "engine/platform/SDL2Storage.h"

namespace Dez {

Storage& Storage::current() {
    Environment* environment = Environment::instance();
    Storage* storage = environment ? environment->getStorage() : nullptr;
    if (storage) return *storage;
    static SDL2Storage fallback;
    return fallback;
}

int Storage::FileGetSize(const char* path, int* size) {
    int handle = 0;
    if (FileOpen(path, FILE_MODE_READ, &handle) != 0) return 1;
    int result = 1;
    int measured = FileGetSize(handle);
    if (size && measured >= 0) {
        *size = measured;
        result = 0;
    }
    FileClose(handle);
    return result;
}

Storage::ReadResult Storage::readWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    return readWholeFile(path, [&bytes](std::size_t size) -> void* {
        bytes.assign(size, '\0');
        return &bytes[0];
    });
}

Storage::ReadResult Storage::readWholeFile(const std::string& path, std::unique_ptr<unsigned char[]>& bytes,
                                           std::size_t& size) {
    bytes.reset();
    size = 0;
    return readWholeFile(path, [&bytes, &size](std::size_t measured) -> void* {
        bytes.reset(new unsigned char[measured + 1]());
        size = measured;
        return bytes.get();
    });
}

Storage::ReadResult Storage::readWholeFile(const std::string& path,
                                           const std::function<void*(std::size_t)>& allocate) {
    int handle = 0;
    if (FileOpen(path.c_str(), FILE_MODE_READ, &handle) != 0) return ReadResult::missing;
    const int size = FileGetSize(handle);
    bool read = size >= 0;
    if (read) {
        void* room = allocate(static_cast<std::size_t>(size));
        read = size == 0 || (room && FileRead(handle, room, size) == 0);
    }
    FileClose(handle);
    return read ? ReadResult::read : ReadResult::unreadable;
}

}  // namespace Dez
