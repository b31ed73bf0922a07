#include "engine/platform/AtomicFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "engine/platform/LinkChain.h"
#include "engine/platform/SaveInProgress.h"

namespace Dez {

namespace {

// A temporary is the target's name, this suffix and mkostemp's six letters
// and digits.
const char* const kTemporarySuffix = ".tmp-";
const char* const kTemporaryPattern = "XXXXXX";
const size_t kTemporaryRandomLength = 6;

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
    SaveInProgress saving;
    const LinkChain::End end = LinkChain::follow(path);
    if (end.error != 0) return writeFailure(Step::create, end.error);
    const std::string& target = end.path;
    std::string pattern = target + kTemporarySuffix + kTemporaryPattern;
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return writeFailure(Step::create, errno);

    Outcome outcome = writeAndClose(fd, bytes);
    if (outcome.ok() && std::rename(temporary.data(), target.c_str()) != 0) outcome = writeFailure(Step::rename, errno);
    if (!outcome.ok()) {
        unlink(temporary.data());
        return outcome;
    }
    flushFolderOf(target);
    return outcome;
}

AtomicFileWriter::Outcome AtomicFileWriter::createNew(const std::string& path, const std::string& bytes) {
    SaveInProgress saving;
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

std::vector<std::string> AtomicFileWriter::removeTemporariesOf(const std::string& path) {
    std::vector<std::string> removed = removeTemporariesBeside(path);
    const LinkChain::End end = LinkChain::follow(path);
    if (end.throughLink && end.error == 0) {
        const std::vector<std::string> beside = removeTemporariesBeside(end.path);
        removed.insert(removed.end(), beside.begin(), beside.end());
    }
    return removed;
}

std::vector<std::string> AtomicFileWriter::removeTemporariesBeside(const std::string& path) {
    std::vector<std::string> removed;
    const size_t slash = path.rfind('/');
    const std::string folderPrefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string target = path.substr(folderPrefix.size());
    DIR* folder = opendir(parentFolderOf(path).c_str());
    if (!folder) return removed;
    const int folderFd = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        struct stat info;
        if (!isTemporaryName(name, target) || fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode)) {
            continue;
        }
        if (unlinkat(folderFd, entry->d_name, 0) == 0) removed.push_back(folderPrefix + name);
    }
    closedir(folder);
    return removed;
}

bool AtomicFileWriter::isTemporaryName(const std::string& name, const std::string& target) {
    const std::string prefix = target + kTemporarySuffix;
    if (name.size() != prefix.size() + kTemporaryRandomLength || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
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
