#include "engine/platform/AtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace Dez {

namespace {

AtomicFileWriter::Outcome writeFailure(AtomicFileWriter::Step step, int error) {
    AtomicFileWriter::Outcome outcome;
    outcome.failedAt = step;
    outcome.error = error;
    return outcome;
}

std::string parentFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

AtomicFileWriter::Outcome AtomicFileWriter::replace(const std::string& path, const std::string& bytes) {
    std::string pattern = path + ".tmp-XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return writeFailure(Step::create, errno);

    Outcome outcome = writeAndClose(fd, bytes);
    if (outcome.ok() && std::rename(temporary.data(), path.c_str()) != 0) outcome = writeFailure(Step::rename, errno);
    if (!outcome.ok()) {
        unlink(temporary.data());
        return outcome;
    }
    flushFolderOf(path);
    return outcome;
}

AtomicFileWriter::Outcome AtomicFileWriter::createNew(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return writeFailure(Step::create, errno);
    Outcome outcome = writeAndClose(fd, bytes);
    if (!outcome.ok()) {
        unlink(path.c_str());
        return outcome;
    }
    flushFolderOf(path);
    return outcome;
}

AtomicFileWriter::Outcome AtomicFileWriter::writeAndClose(int fd, const std::string& bytes) {
    Outcome outcome;
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            outcome = writeFailure(Step::write, written < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<size_t>(written);
    }
    if (outcome.ok() && fsync(fd) != 0) outcome = writeFailure(Step::flush, errno);
    if (close(fd) != 0 && outcome.ok()) outcome = writeFailure(Step::close, errno);
    return outcome;
}

// The new name reaches the disk with the folder's entry; without this a power
// cut right after the rename could bring the old file back. Best effort: the
// file itself is already whole either way.
void AtomicFileWriter::flushFolderOf(const std::string& path) {
    const int folder = open(parentFolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    fsync(folder);
    close(folder);
}

}  // namespace Dez
