#pragma once

#include <string>
#include <vector>

namespace Dez {

// Writes whole files so that no failure on the way and no end of the process
// (a crash, kill -9, a power cut once the disk has the data) leaves a file
// half written under its name. Each write is a save in progress, which the
// program's own ends wait for.
class AtomicFileWriter {
public:
    enum class Step { none, create, write, flush, close, rename };
    struct Outcome {
        Step failedAt = Step::none;
        int error = 0;  // errno of the failed step
        bool ok() const { return failedAt == Step::none; }
    };

    // Replaces path with bytes: they go to a temporary file of this call's own
    // beside it (so two writers never share one), reach the disk, and only then
    // is the temporary renamed over path. On failure the temporary is removed
    // and path is as it was. Where path is a symbolic link, all of this
    // happens beside the file it leads to (made there when nothing is there
    // yet), and the link stays; a loop of links fails with ELOOP.
    static Outcome replace(const std::string& path, const std::string& bytes);
    // Writes bytes to the new file path, flushed to the disk; fails with
    // EEXIST rather than touch a file (or a link) that is already there.
    static Outcome createNew(const std::string& path, const std::string& bytes);
    // Removes the temporaries that replace(path, ...) left when the process
    // ended inside it (kill -9, a power cut): regular files named exactly as
    // replace names them, beside path and beside the file a link at path
    // leads to, nothing else. Returns the paths removed. Only for a caller
    // that knows no other writer is replacing path now.
    static std::vector<std::string> removeTemporariesOf(const std::string& path);

private:
    static std::vector<std::string> removeTemporariesBeside(const std::string& path);
    static bool isTemporaryName(const std::string& name, const std::string& target);
    static Outcome writeAndClose(int fd, const std::string& bytes);
    static void flushFolderOf(const std::string& path);
};

}  // namespace Dez
