#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace Dez {

// Whole-file access through integer handles. Every operation returns 0 on
// success and 1 on failure, except FileGetSize(handle), which returns -1.
// Only regular files open (or symbolic links to them): a FIFO would keep the
// open or the read waiting for a writer, and a device or a socket has no
// whole to read.
class Storage {
public:
    // Low four bits: access (1 read, 2 read and write); next four bits:
    // disposition (1 open an existing file, 2 create or truncate).
    static const int FILE_MODE_READ = 0x11;
    static const int FILE_MODE_UPDATE = 0x12;
    static const int FILE_MODE_CREATE = 0x22;

    // What a refused open leaves in errno when something other than a regular
    // file or a folder (EISDIR) lies at the path. No system call gives these
    // numbers; reasonOf puts them into words.
    static constexpr int kFifoNotAFile = 0x10001;
    static constexpr int kSocketNotAFile = 0x10002;
    static constexpr int kDeviceNotAFile = 0x10003;
    static constexpr int kOtherNotAFile = 0x10004;
    // A file larger than its reader takes, left unread.
    static constexpr int kTooLarge = 0x10005;

    // The reason an errno value (or one of the numbers above) gives, in the
    // player's words, for a message that names the file: a clause such as "it
    // is a folder, not a file". The fallback when it is 0; a file too large is
    // "too large to be " what (a save, a settings file).
    static std::string reasonOf(int error, const char* fallback, const char* what = "a file of the game");

    // The environment's storage, or plain files where the environment has
    // none yet (tools, tests, reads before start-up).
    static Storage& current();

    virtual ~Storage() = default;
    virtual int FileOpen(const char* path, int mode, int* handle) = 0;
    virtual int FileRead(int handle, void* buffer, int length) = 0;
    virtual int FileWrite(int handle, const void* data, int length) = 0;
    virtual int FileClose(int handle) = 0;
    virtual int FileGetSize(int handle) = 0;
    // Gives the file at path the further name newPath (a hard link; to the
    // file a symbolic link at path leads to), or moves what is at path (a
    // symbolic link itself) there. Neither needs room on the disk, and neither
    // replaces a file that is already at newPath: that fails with EEXIST. On
    // failure errno says why.
    virtual int FileLink(const char* path, const char* newPath) = 0;
    virtual int FileMove(const char* path, const char* newPath) = 0;

    int FileGetSize(const char* path, int* size);

    static constexpr std::size_t kAnySize = static_cast<std::size_t>(-1);

    enum class ReadResult { read, missing, unreadable };
    // Reads the whole file into bytes: missing when nothing is at path,
    // unreadable when something is there that cannot be opened, measured or
    // read whole, or that holds more than largest bytes (then nothing of it
    // is read, and the error is kTooLarge); error, when given, then holds the
    // errno that said why (0 where none did).
    ReadResult readWholeFile(const std::string& path, std::string& bytes, int* error = nullptr,
                             std::size_t largest = kAnySize);
    // The same into the caller's memory: allocate(size) returns room for the
    // file's size in bytes, or nullptr to refuse a size above zero (the file
    // is unreadable then).
    ReadResult readWholeFile(const std::string& path, const std::function<void*(std::size_t)>& allocate,
                             int* error = nullptr, std::size_t largest = kAnySize);
    // The same into a new buffer of size bytes and one zero byte past them,
    // so that even an empty file's buffer is never a zero-length array.
    ReadResult readWholeFile(const std::string& path, std::unique_ptr<unsigned char[]>& bytes, std::size_t& size);
};

}  // namespace Dez
