#include "engine/platform/SDL2PersistenceLayer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/platform/AesBuffer.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Storage.h"

namespace Dez {

namespace {

const char* const kSaveFileName = "pers3.dat";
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

std::string unreadFrom(int position) {
    return "what it holds from byte " + std::to_string(position) + " on cannot be read";
}

}  // namespace

SDL2PersistenceLayer::SDL2PersistenceLayer(const unsigned char* key, const UString& homeDir,
                                           const UString& oldSavePath, Storage* storage, DamagedSaves damagedSaves)
    : key(key),
      oldSavePath(oldSavePath),
      home(homeDir),
      savePath(homeDir),
      givenStorage(storage),
      damagedSaves(damagedSaves) {
    savePath.append(UString(kSaveFileName));
    if (this->oldSavePath.length() == 0) {
        this->oldSavePath = homeDir;
        this->oldSavePath.append(UString("pers2.dat"));
    }
    load();
}

std::string SDL2PersistenceLayer::saveFileIn(const std::string& homeFolder) {
    return homeFolder + kSaveFileName;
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

// A crash or a full disk during a save must not cost the old file, and a
// second writer must not take this one's half-written file for its own.
bool SDL2PersistenceLayer::writeAtomically(const std::string& text) {
    using Step = AtomicFileWriter::Step;
    const std::string target = savePath.toUtf8();
    const AtomicFileWriter::Outcome outcome = AtomicFileWriter::replace(target, text);
    if (outcome.ok()) return true;
    switch (outcome.failedAt) {
        case Step::create:
            Environment::instance()->debugLog("could not save persistent data: cannot create a file beside \"%s\"\n",
                                              target.c_str());
            break;
        case Step::rename:
            Environment::instance()->debugLog("could not save persistent data: cannot replace \"%s\"\n",
                                              target.c_str());
            break;
        default:
            Environment::instance()->debugLog("could not save persistent data: writing beside \"%s\" failed\n",
                                              target.c_str());
            break;
    }
    saveFailed(target, RozAva::reasonOf(outcome.error, "writing failed"));
    return false;
}

// The old file stays as it was; the player learns that their progress since
// is not on disk: every time on standard error, once a session in a box.
void SDL2PersistenceLayer::saveFailed(const std::string& target, const std::string& reason) {
    const bool earlierSave = access(target.c_str(), F_OK) == 0;
    RozAva::tellPlayer("the game could not be saved to %s: %s; %s", target.c_str(), reason.c_str(),
                       earlierSave ? "the save there from before is kept as it was" : "nothing is saved there yet");
    if (saveFailureShown) return;
    saveFailureShown = true;
    Environment::instance()->showError(
        "The game could not be saved to\n" + target + ":\n" + reason + ".\n\n" +
        (earlierSave ? "That file still holds your save from before; what you did since is not saved."
                     : "Nothing is saved there yet."));
}

void SDL2PersistenceLayer::keepDamagedSave(const std::string& problem) {
    if (damageTold || loadedFrom == Source::nothing) return;
    damageTold = true;
    std::string copyError;
    if (loadedFrom == Source::saveFile && damagedSaves == DamagedSaves::keepACopy) keptCopy = keepCopyOfSave(copyError);
    tellOfDamage(problem, copyError);
}

// The copy gets a name no earlier copy has, so a later damaged load never
// overwrites what an earlier one kept. Empty, with the reason in error, when
// it could not be written.
std::string SDL2PersistenceLayer::keepCopyOfSave(std::string& error) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string(savePath.toUtf8()) + ".damaged-" + stamp;
    AtomicFileWriter::Outcome outcome;
    for (int attempt = 1; attempt <= kMaxCopiesPerSecond; ++attempt) {
        const std::string copy = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        outcome = AtomicFileWriter::createNew(copy, loadedBytes);
        if (outcome.ok()) return copy;
        if (outcome.error != EEXIST) break;
    }
    Environment::instance()->debugLog("could not keep a copy of the damaged \"%s\"\n", savePath.toUtf8());
    error = RozAva::reasonOf(outcome.error, "writing failed");
    return std::string();
}

void SDL2PersistenceLayer::tellOfDamage(const std::string& problem, const std::string& copyError) {
    const std::string damaged = (loadedFrom == Source::oldSave ? oldSavePath : savePath).toUtf8();
    std::string line = "the save file " + damaged + " is damaged (" + problem + "); ";
    std::string box = "Your save file " + damaged + " is damaged:\n" + problem + ".\n\n";
    if (loadedFrom == Source::oldSave || damagedSaves == DamagedSaves::leaveAlone) {
        line += "it is kept as it was";
        box += "It is kept as it was.";
    } else if (!keptCopy.empty()) {
        line += "a copy of it as it was is kept in " + keptCopy;
        box += "A copy of it as it was is kept in\n" + keptCopy + ".";
    } else {
        line += "no copy of it could be kept: " + copyError;
        box += "No copy of it could be kept: " + copyError + ".";
    }
    line += "; the game goes on with the players it could read";
    box += "\n\nThe game goes on with the players it could read from it.";
    RozAva::tellPlayer("%s", line.c_str());
    Environment::instance()->showError(box);
}

void SDL2PersistenceLayer::load() {
    std::string bytes;
    switch (readWhole(savePath.toUtf8(), bytes)) {
        case ReadResult::missing: loadOldSave(); break;
        case ReadResult::read: {
            loadedFrom = Source::saveFile;
            loadedBytes = std::move(bytes);
            const int stop = parse(loadedBytes.data(), static_cast<int>(loadedBytes.size()), true);
            if (stop != kReadWhole) keepDamagedSave(unreadFrom(stop));
            break;
        }
        case ReadResult::unreadable: break;
    }
}

void SDL2PersistenceLayer::loadOldSave() {
    if (!key || oldSavePath.length() == 0) return;
    std::string bytes;
    if (readWhole(oldSavePath.toUtf8(), bytes) != ReadResult::read) return;
    loadedFrom = Source::oldSave;
    const std::vector<char> plain = aesDecrypt(key, bytes.data(), static_cast<int>(bytes.size()));
    // The cipher's padding follows the end marker.
    const int stop = parse(plain.data(), static_cast<int>(plain.size()), false);
    if (stop != kReadWhole) keepDamagedSave(unreadFrom(stop));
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
// records before it. Returns where reading stopped short of the end marker
// (a damaged record, or a stop anywhere but at ",0." and, where nothing may
// follow it, the end), or kReadWhole.
int SDL2PersistenceLayer::parse(const char* data, int size, bool markerEndsTheData) {
    Environment::instance()->debugLog("---------------- loading persistent data ----------------------------\n");
    const size_t end = size > 0 ? static_cast<size_t>(size) : 0;
    size_t pos = 0;
    size_t recordStart = 0;
    while (pos < end) {
        recordStart = pos;
        RecordResult result = readRecord(data, end, pos);
        if (result == RecordResult::damaged) return static_cast<int>(recordStart);
        if (result == RecordResult::endOfRecords) break;
        recordStart = pos;
    }
    Environment::instance()->debugLog("%s", kDashes);
    if (end == 0) return kReadWhole;
    const bool atMarker = end - recordStart >= 3 && std::memcmp(data + recordStart, ",0.", 3) == 0;
    if (atMarker && (!markerEndsTheData || end - recordStart == 3)) return kReadWhole;
    Environment::instance()->debugLog("pers.dat: reading stopped at position %d, not at its end marker\n",
                                      static_cast<int>(recordStart));
    return static_cast<int>(recordStart);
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
