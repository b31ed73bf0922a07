#include "engine/platform/SDL2PersistenceLayer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/AesBuffer.h"
#include "engine/platform/Environment.h"
#include "engine/platform/FileSetAside.h"
#include "engine/platform/FileStamp.h"
#include "engine/platform/LinkChain.h"
#include "engine/platform/SaveGuard.h"
#include "engine/platform/Storage.h"

namespace Dez {

namespace {

const char* const kSaveFileName = "pers3.dat";
const char* const kDamagedKind = "damaged";
const char* const kASave = "a save";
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

const char* const kNotSavedOverIt =
    "So that it is not lost, nothing this game saves replaces it: what you do now is not saved.";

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
    if (!saveRefusal.empty()) {
        Environment::instance()->debugLog("could not save persistent data: \"%s\" is kept nowhere else\n",
                                          target.c_str());
        saveFailed(target, saveRefusal);
        return false;
    }
    if (!othersLetThisSave(target)) return false;
    const AtomicFileWriter::Outcome outcome = AtomicFileWriter::replace(target, text);
    if (outcome.ok()) {
        replacedSinceLoad = true;
        seenSave = FileStamp::of(target);
        return true;
    }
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
    saveFailed(target, Storage::reasonOf(outcome.error, "writing failed"));
    return false;
}

// Where other games may play on the same home folder (a guard is set), no
// save writes over theirs: none while another game holds the folder, and none
// once another game has saved there since this one read the save or last
// saved it, for the rest of the session, since this game's store lacks what
// that game saved.
bool SDL2PersistenceLayer::othersLetThisSave(const std::string& target) {
    if (!saveGuard) return true;
    const std::string refusal = saveGuard->refusalToSave();
    if (!refusal.empty()) {
        saveFailed(target, refusal,
                   {"this game saves nothing while the other one plays there",
                    "This game saves nothing while the other one plays there."});
        return false;
    }
    if (!savedByAnother && FileStamp::of(target) == seenSave) return true;
    // Unlike the refusals before it, this one lasts: it has a box of its own.
    if (!savedByAnother) saveFailureShown = false;
    savedByAnother = true;
    saveFailed(target, "another game saved there after this one read it",
               {"this game saves nothing more, so as not to write over that; start it again to play on from that save",
                "This game saves nothing more, so as not to write over that.\nStart it again to play on from that save."});
    return false;
}

// The old file stays as it was; the player learns that their progress since
// is not on disk, and where the save they had is: every time on standard
// error, once a session in a box.
void SDL2PersistenceLayer::saveFailed(const std::string& target, const std::string& reason) {
    saveFailed(target, reason, saveFromBefore(target));
}

void SDL2PersistenceLayer::saveFailed(const std::string& target, const std::string& reason, const Words& before) {
    const std::string named = LinkChain::described(target);
    RozAva::tellPlayer("the game could not be saved to %s: %s; %s", named.c_str(), reason.c_str(), before.line.c_str());
    if (saveFailureShown) return;
    saveFailureShown = true;
    Environment::instance()->showError("The game could not be saved to\n" + LinkChain::described(target, "\n") +
                                       ":\n" + reason + ".\n\n" + before.box);
}

// Where the players saved before this session (or by its last save) are now.
SDL2PersistenceLayer::Words SDL2PersistenceLayer::saveFromBefore(const std::string& target) const {
    const std::string notSaved = "\nWhat you did since is not saved.";
    if (access(target.c_str(), F_OK) == 0) {
        return {"the save there from before is kept as it was",
                "That file still holds your save from before; what you did since is not saved."};
    }
    const bool damagedMoved = keptAs == Kept::moved;
    const std::string& movedTo = damagedMoved ? keptCopy : movedAside;
    if (!movedTo.empty()) {
        const std::string which = damagedMoved ? "damaged" : "unreadable";
        return {"your " + which + " save from before was moved, as it was, to " + movedTo +
                    LinkChain::movedNote(movedFrom),
                "Your " + which + " save from before was moved, as it was, to\n" + movedTo +
                    LinkChain::movedNote(movedFrom, "\n") + "." + notSaved};
    }
    if (loadedFrom == Source::saveFile || replacedSinceLoad) {
        return {"the save that was there is gone", "The save that was there is gone." + notSaved};
    }
    if (loadedFrom == Source::oldSave) {
        const std::string old = oldSavePath.toUtf8();
        return {"nothing is saved there yet; the players read from the old save file " + old +
                    " are still in it, as they were",
                "Nothing is saved there yet. The players read from the old save file\n" + old +
                    "\nare still in it, as they were."};
    }
    return {"nothing is saved there yet", "Nothing is saved there yet."};
}

void SDL2PersistenceLayer::keepDamagedSave(const std::string& problem) {
    if (damageTold || loadedFrom == Source::nothing) return;
    damageTold = true;
    std::string copyError;
    if (loadedFrom == Source::saveFile && damagedSaves == DamagedSaves::keepACopy) keptCopy = keepCopyOfSave(copyError);
    tellOfDamage(problem, copyError);
}

// A copy of the bytes that were loaded, unless one is there already. Where
// none can be written (a full disk), the file itself is kept under the copy's
// name, as long as it still holds those bytes: a second name for it, or a new
// name, needs no room. Empty, with the reason the copy failed in error, when
// nothing kept it.
std::string SDL2PersistenceLayer::keepCopyOfSave(std::string& error) {
    std::string kept = identicalCopy();
    if (!kept.empty()) {
        keptBefore = true;
        std::error_code sameFile;
        keptAs = std::filesystem::equivalent(kept, savePath.toUtf8(), sameFile) ? Kept::secondName : Kept::copy;
        return kept;
    }
    const std::string save = savePath.toUtf8();
    int copyError = 0;
    kept = FileSetAside::underNewName(save, kDamagedKind, [this](const std::string& copy) {
        const AtomicFileWriter::Outcome outcome = AtomicFileWriter::createNew(copy, loadedBytes);
        return outcome.ok() ? 0 : (outcome.error != 0 ? outcome.error : EIO);
    }, copyError);
    if (!kept.empty()) {
        keptAs = Kept::copy;
        return kept;
    }
    Environment::instance()->debugLog("could not write a copy of the damaged \"%s\"\n", save.c_str());

    Storage* files = storage();
    const struct {
        int (Storage::*step)(const char*, const char*);
        Kept kept;
    } otherNames[] = {{&Storage::FileLink, Kept::secondName}, {&Storage::FileMove, Kept::moved}};
    const LinkChain::End before = LinkChain::follow(save);
    int otherError = 0;
    for (const auto& other : otherNames) {
        if (!files || replacedSinceLoad) break;
        kept = FileSetAside::renamed(*files, other.step, save, kDamagedKind, otherError);
        if (!kept.empty()) {
            keptAs = other.kept;
            if (keptAs == Kept::moved) {
                movedFrom = before;
                seenSave = FileStamp::nothing();
            }
            return kept;
        }
    }
    Environment::instance()->debugLog("could not keep the damaged \"%s\" under another name either\n", save.c_str());
    error = Storage::reasonOf(copyError, "writing failed", kASave);
    saveRefusal = "the damaged save there is kept nowhere else";
    return std::string();
}

// A copy that an earlier session kept of these very bytes: a plain file (a
// planted link proves nothing) under a damaged copy's name beside the save.
std::string SDL2PersistenceLayer::identicalCopy() {
    namespace fs = std::filesystem;
    Storage* files = storage();
    if (!files) return std::string();
    const fs::path save(savePath.toUtf8());
    const std::string prefix = save.filename().string() + ".damaged-";
    std::string found;
    std::error_code error;
    for (fs::directory_iterator entry(save.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string path = entry->path().string();
        if (entry->path().filename().string().rfind(prefix, 0) != 0) continue;
        std::error_code statError;
        if (entry->symlink_status(statError).type() != fs::file_type::regular) continue;
        if (entry->file_size(statError) != loadedBytes.size() || statError) continue;
        std::string bytes;
        if (files->readWholeFile(path, bytes, nullptr, loadedBytes.size()) != ReadResult::read || bytes != loadedBytes) {
            continue;
        }
        // The earliest of several, whatever order the folder lists them in.
        if (found.empty() || path < found) found = path;
    }
    return found;
}

// How the damaged save is kept and where.
SDL2PersistenceLayer::Words SDL2PersistenceLayer::howDamagedSaveIsKept() const {
    const std::string already = keptBefore ? "already " : "";
    switch (keptAs) {
        case Kept::copy: {
            const std::string kept = " copy of it as it was is " + already + "kept in";
            return {"a" + kept + " " + keptCopy, "A" + kept + "\n" + keptCopy + "."};
        }
        case Kept::secondName: {
            const std::string kept = " file itself is " + already + "kept, as it was, under a second name:";
            return {"the" + kept + " " + keptCopy, "The" + kept + "\n" + keptCopy + "."};
        }
        case Kept::moved: {
            const std::string moved = " file itself is moved, as it was, to";
            return {"the" + moved + " " + keptCopy + LinkChain::movedNote(movedFrom),
                    "The" + moved + "\n" + keptCopy + LinkChain::movedNote(movedFrom, "\n") + "."};
        }
        case Kept::nowhere: break;
    }
    return {};
}

void SDL2PersistenceLayer::tellOfDamage(const std::string& problem, const std::string& copyError) {
    // A save moved aside is no longer there to be described; its move says
    // what it was.
    const std::string damagedPath = (loadedFrom == Source::oldSave ? oldSavePath : savePath).toUtf8();
    const bool there = keptAs != Kept::moved;
    const std::string damaged = there ? LinkChain::described(damagedPath) : damagedPath;
    std::string line = "the save file " + damaged + " is damaged (" + problem + "); ";
    std::string box = "Your save file\n" + (there ? LinkChain::described(damagedPath, "\n") : damagedPath) +
                      "\nis damaged:\n" + problem + ".\n\n";
    if (loadedFrom == Source::oldSave || damagedSaves == DamagedSaves::leaveAlone) {
        line += "it is kept as it was";
        box += "It is kept as it was.";
    } else if (keptAs != Kept::nowhere) {
        const Words kept = howDamagedSaveIsKept();
        line += kept.line;
        box += kept.box;
    } else {
        line += "no copy of it could be kept: " + copyError + ", so nothing this game saves replaces it";
        box += "No copy of it could be kept: " + copyError + ".\n" + kNotSavedOverIt;
    }
    line += "; the game goes on with the players it could read";
    box += "\n\nThe game goes on with the players it could read from it.";
    RozAva::tellPlayer("%s", line.c_str());
    Environment::instance()->showError(box);
}

// A save file that is there but cannot be read stands for players that are
// not lost yet: the old save, which it replaced, is not read in its place.
void SDL2PersistenceLayer::load() {
    // Taken before the read: a save by another game in between makes this
    // game's saves refused rather than let them write over it.
    seenSave = FileStamp::of(savePath.toUtf8());
    std::string bytes;
    int error = 0;
    switch (readWhole(savePath.toUtf8(), bytes, error)) {
        case ReadResult::missing: {
            const LinkChain::End end = LinkChain::follow(savePath.toUtf8());
            if (end.throughLink) tellOfLinkToNowhere(end.path);
            loadOldSave();
            break;
        }
        case ReadResult::read: {
            loadedFrom = Source::saveFile;
            loadedBytes = std::move(bytes);
            const int stop = parse(loadedBytes.data(), static_cast<int>(loadedBytes.size()), true);
            if (stop != kReadWhole) keepDamagedSave(unreadFrom(stop));
            break;
        }
        case ReadResult::unreadable: setAsideUnreadableSave(error); break;
    }
}

// Moving a file needs no permission to read it. Where it cannot be moved,
// the first save of the session would replace it, so none may.
void SDL2PersistenceLayer::setAsideUnreadableSave(int readError) {
    const std::string save = savePath.toUtf8();
    const LinkChain::End before = LinkChain::follow(save);
    const std::string reason = Storage::reasonOf(readError, "it could not be read whole", kASave);
    std::string line = "the save file " + LinkChain::described(save) + " cannot be read (" + reason + "); ";
    std::string box = "Your save file\n" + LinkChain::described(save, "\n") + "\ncannot be read: " + reason + ".\n\n";
    if (damagedSaves == DamagedSaves::leaveAlone) {
        RozAva::tellPlayer("%sit is kept as it was", line.c_str());
        Environment::instance()->showError(box + "It is kept as it was.");
        return;
    }
    Storage* files = storage();
    int moveError = 0;
    if (files) movedAside = FileSetAside::renamed(*files, &Storage::FileMove, save, "unreadable", moveError);
    if (!movedAside.empty()) {
        movedFrom = before;
        seenSave = FileStamp::nothing();
        line += "it is moved aside, as it was, to " + movedAside + LinkChain::movedNote(movedFrom);
        box += "It is moved aside, as it was, to\n" + movedAside + LinkChain::movedNote(movedFrom, "\n") + ".";
    } else {
        saveRefusal = "the save there cannot be read and is kept nowhere else";
        const std::string why = Storage::reasonOf(moveError, "moving failed");
        line += "it could not be moved aside (" + why + "), so nothing this game saves replaces it";
        box += std::string("It could not be moved aside: ") + why + ".\n" + kNotSavedOverIt;
    }
    RozAva::tellPlayer("%s; the game starts without the players in it", line.c_str());
    Environment::instance()->showError(box + "\n\nThe game starts without the players in it.");
}

void SDL2PersistenceLayer::loadOldSave() {
    if (!key || oldSavePath.length() == 0) return;
    std::string bytes;
    int error = 0;
    const ReadResult result = readWhole(oldSavePath.toUtf8(), bytes, error);
    if (result == ReadResult::unreadable) tellOfUnreadableOldSave(error);
    if (result != ReadResult::read) return;
    loadedFrom = Source::oldSave;
    const std::vector<char> plain = aesDecrypt(key, bytes.data(), static_cast<int>(bytes.size()));
    // The cipher's padding follows the end marker.
    const int stop = parse(plain.data(), static_cast<int>(plain.size()), false);
    if (stop != kReadWhole) keepDamagedSave(unreadFrom(stop));
}

// The game never writes the old save, so it stays as it is.
void SDL2PersistenceLayer::tellOfUnreadableOldSave(int readError) {
    const std::string old = oldSavePath.toUtf8();
    const std::string reason = Storage::reasonOf(readError, "it could not be read whole", kASave);
    RozAva::tellPlayer("the old save file %s cannot be read (%s); it is kept as it was; the game starts without "
                       "the players in it",
                       LinkChain::described(old).c_str(), reason.c_str());
    Environment::instance()->showError("Your old save file\n" + LinkChain::described(old, "\n") + "\ncannot be read: " + reason +
                                       ".\n\nIt is kept as it was.\n\nThe game starts without the players in it.");
}

// The link stays: the first save makes the file it names. Until then the
// game goes on as with no save file there (the old save is read, if any).
void SDL2PersistenceLayer::tellOfLinkToNowhere(const std::string& nowhere) {
    const std::string save = savePath.toUtf8();
    std::string line = "the save file " + save + " is a link that leads nowhere (nothing is at " + nowhere + "); ";
    std::string box = "Your save file\n" + save + "\nis a link that leads nowhere: nothing is at\n" + nowhere + ".\n\n";
    if (damagedSaves == DamagedSaves::leaveAlone) {
        line += "it is left as it is";
        box += "It is left as it is.";
    } else {
        line += "the game goes on as with no save file, and its saves make that file, through the link";
        box += "The game goes on as with no save file, and its saves make that file, through the link.";
    }
    RozAva::tellPlayer("%s", line.c_str());
    Environment::instance()->showError(box);
}

SDL2PersistenceLayer::ReadResult SDL2PersistenceLayer::readWhole(const std::string& path, std::string& bytes,
                                                                 int& error) {
    Storage* files = storage();
    if (!files) {
        Environment::instance()->debugLog("no storage to read \"%s\" through\n", path.c_str());
        return ReadResult::unreadable;
    }
    ReadResult result = files->readWholeFile(path, bytes, &error, kLargestSave);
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
