#include "engine/platform/SDL2PersistenceLayer.h"

#include <cerrno>
#include <climits>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/AesBuffer.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Storage.h"

namespace Dez {

namespace {

const char* const kDashes = "---------------------------------------------------------------------\n";

// The store holds a player's stats key among its values, so only keys and
// lengths are ever logged.
void logEntry(const std::string& key, const std::string& value) {
    Environment::instance()->debugLog("%s (%d bytes)\n", key.c_str(), static_cast<int>(value.size()));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a run of digits at pos and moves pos past it. The number saturates just
// above limit, so a huge length cannot overflow.
size_t readLength(const char* data, size_t end, size_t& pos, size_t limit) {
    size_t value = 0;
    for (; pos < end && isDigit(data[pos]); ++pos) {
        if (value <= limit) value = value * 10 + static_cast<size_t>(data[pos] - '0');
    }
    return value;
}

void appendRecordField(std::string& text, const std::string& field) {
    text += std::to_string(field.size());
    text += ',';
    text += field;
}

}  // namespace

SDL2PersistenceLayer::SDL2PersistenceLayer(const unsigned char* key, const UString& homeDir,
                                           const UString& oldSavePath, Storage* storage)
    : key(key), oldSavePath(oldSavePath), home(homeDir), savePath(homeDir), givenStorage(storage) {
    savePath.append(UString("pers3.dat"));
    if (this->oldSavePath.length() == 0) {
        this->oldSavePath = homeDir;
        this->oldSavePath.append(UString("pers2.dat"));
    }
    load();
}

Storage* SDL2PersistenceLayer::storage() {
    return givenStorage ? givenStorage : Environment::instance()->getStorage();
}

UString SDL2PersistenceLayer::homeDir() {
    return home;
}

void SDL2PersistenceLayer::persist() {
    Environment::instance()->debugLog("------------------------ persisting data ----------------------------\n");
    std::string text = serialise();
    Environment::instance()->debugLog("%s", kDashes);
    writeAtomically(text);
}

std::string SDL2PersistenceLayer::serialise() {
    std::string text;
    for (const auto& entry : entries()) {
        // An empty key or value stays in memory only.
        if (entry.first.empty() || entry.second.empty()) continue;
        appendRecordField(text, entry.first);
        appendRecordField(text, entry.second);
        logEntry(entry.first, entry.second);
    }
    return text + ",0.";
}

// A crash or a full disk during a save must not cost the old file: the text
// goes to a temporary file beside it, which replaces it only once every write
// and the close have succeeded.
bool SDL2PersistenceLayer::writeAtomically(const std::string& text) {
    Storage* files = storage();
    std::string target = savePath.toUtf8();
    std::string temporary = target + ".tmp";
    int handle = 0;
    errno = 0;
    if (!files || files->FileOpen(temporary.c_str(), Storage::FILE_MODE_CREATE, &handle) != 0) {
        const int error = errno;
        Environment::instance()->debugLog("could not save persistent data: cannot create \"%s\"\n",
                                          temporary.c_str());
        saveFailed(target, RozAva::reasonOf(error, "cannot create a file beside it"));
        return false;
    }
    bool written = text.size() <= INT_MAX && files->FileWrite(handle, text.data(), static_cast<int>(text.size())) == 0;
    int error = errno;
    bool closed = files->FileClose(handle) == 0;
    if (written && !closed) error = errno;
    if (!written || !closed) {
        Environment::instance()->debugLog("could not save persistent data: writing \"%s\" failed\n",
                                          temporary.c_str());
        saveFailed(target, RozAva::reasonOf(error, "writing failed"));
        std::remove(temporary.c_str());
        return false;
    }
    errno = 0;
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        Environment::instance()->debugLog("could not save persistent data: cannot replace \"%s\"\n", target.c_str());
        saveFailed(target, RozAva::reasonOf(error, "it cannot be replaced"));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// The old file stays as it was; the player learns that their progress since
// is not on disk.
void SDL2PersistenceLayer::saveFailed(const std::string& target, const char* reason) {
    RozAva::tellPlayer("the game could not be saved to %s: %s", target.c_str(), reason);
}

void SDL2PersistenceLayer::load() {
    std::string bytes;
    switch (readWhole(savePath.toUtf8(), bytes)) {
        case ReadResult::missing: loadOldSave(); break;
        case ReadResult::read: parse(bytes.data(), static_cast<int>(bytes.size())); break;
        case ReadResult::unreadable: break;
    }
}

void SDL2PersistenceLayer::loadOldSave() {
    if (!key || oldSavePath.length() == 0) return;
    std::string bytes;
    if (readWhole(oldSavePath.toUtf8(), bytes) != ReadResult::read) return;
    const std::vector<char> plain = aesDecrypt(key, bytes.data(), static_cast<int>(bytes.size()));
    parse(plain.data(), static_cast<int>(plain.size()));
}

// A file that cannot be opened is missing, without a word; one that opens but
// cannot be read whole is logged.
SDL2PersistenceLayer::ReadResult SDL2PersistenceLayer::readWhole(const std::string& path, std::string& bytes) {
    Storage* files = storage();
    if (!files) {
        Environment::instance()->debugLog("no storage to read \"%s\" through\n", path.c_str());
        return ReadResult::unreadable;
    }
    ReadResult result = files->readWholeFile(path, bytes);
    if (result != ReadResult::unreadable) return result;
    Environment::instance()->debugLog("could not read persistent data from \"%s\"\n", path.c_str());
    return ReadResult::unreadable;
}

// Stops quietly at the first byte that cannot begin a record (the end
// marker's comma); stops with a log line at a damaged record, keeping the
// records before it.
void SDL2PersistenceLayer::parse(const char* data, int size) {
    Environment::instance()->debugLog("---------------- loading persistent data ----------------------------\n");
    size_t end = size > 0 ? static_cast<size_t>(size) : 0;
    size_t pos = 0;
    while (pos < end) {
        RecordResult result = readRecord(data, end, pos);
        if (result == RecordResult::damaged) return;
        if (result == RecordResult::endOfRecords) break;
    }
    Environment::instance()->debugLog("%s", kDashes);
}

// One record at pos, never reading at or past end. On success pos moves to
// the byte after the record.
SDL2PersistenceLayer::RecordResult SDL2PersistenceLayer::readRecord(const char* data, size_t end, size_t& pos) {
    Environment* environment = Environment::instance();
    size_t recordStart = pos;
    auto runsPastTheEnd = [&] {
        environment->debugLog("bad data in pers.dat at position %d (record runs past the end)\n",
                              static_cast<int>(recordStart));
        return RecordResult::damaged;
    };
    auto zeroLengthValue = [&] {
        environment->debugLog("bad data in pers.dat at position %d (zero length value)\n", static_cast<int>(pos));
        return RecordResult::damaged;
    };

    if (!isDigit(data[pos])) return RecordResult::endOfRecords;
    size_t keyLength = readLength(data, end, pos, end);
    if (keyLength == 0) return RecordResult::endOfRecords;
    size_t keyStart = pos + 1;  // the separator is skipped unread: any byte will do
    if (keyStart > end || keyLength >= end - keyStart) return runsPastTheEnd();

    pos = keyStart + keyLength;
    if (!isDigit(data[pos])) return zeroLengthValue();
    size_t valueLength = readLength(data, end, pos, end);
    if (valueLength == 0) return zeroLengthValue();
    size_t valueStart = pos + 1;
    if (valueStart > end || valueLength > end - valueStart) return runsPastTheEnd();

    std::string entryKey(data + keyStart, keyLength);
    std::string value(data + valueStart, valueLength);
    logEntry(entryKey, value);
    setLoaded(entryKey, std::move(value));
    pos = valueStart + valueLength;
    return RecordResult::stored;
}

}  // namespace Dez
