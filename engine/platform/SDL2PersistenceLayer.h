#pragma once

#include <cstddef>
#include <string>

#include "engine/core/UString.h"
#include "engine/platform/AtomicFileWriter.h"
#include "engine/platform/FileStamp.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/LinkChain.h"
#include "engine/platform/Storage.h"

namespace Dez {

class SaveGuard;
class Storage;

// The store kept in "pers3.dat" in the home folder: for each entry in key order
// the key's length in decimal, a comma, the key, the value's length, a comma
// and the value, then ",0.". When "pers3.dat" cannot be opened, the same records
// are read once from the old AES-192 encrypted "pers2.dat", which is never
// written.
// No save replaces or removes save bytes that are kept nowhere else. A save
// file that cannot be read to its end marker is kept, byte for byte, under a
// name of its own beside it before any save replaces it (a copy, or where no
// copy can be written a second name or a new one for the file itself); one
// that exists but cannot be read at all is moved aside, and the game starts
// as a first run. Where neither can be kept, no save of this session writes
// over it. The player is told of each of these and of a save that fails, on
// standard error and in a message box, once a session each.
// A symbolic link at "pers3.dat" stays a link: saves write the file it leads
// to. A file far larger than any save is told as unreadable without being
// read.
class SDL2PersistenceLayer : public KeyValueStore {
public:
    // Bytes: a save of three players with full towers is some tens of
    // kilobytes; a file larger than this is no save of the game's.
    static constexpr std::size_t kLargestSave = 16 * 1024 * 1024;

    // Whether a damaged or unreadable save is kept aside and guarded: a tool
    // that only reads a save leaves the folder it reads as it was.
    enum class DamagedSaves { keepACopy, leaveAlone };

    // Loads the store at once. An empty oldSavePath means homeDir + "pers2.dat";
    // a null key means the old save is never read. Files are read through the
    // given storage, or the environment's when none is given.
    SDL2PersistenceLayer(const unsigned char* key, const UString& homeDir, const UString& oldSavePath,
                         Storage* storage = nullptr, DamagedSaves damagedSaves = DamagedSaves::keepACopy);

    // The save file of a home folder (which ends in "/").
    static std::string saveFileIn(const std::string& homeFolder);

    // From now on each save first asks the guard (not owned; it outlives the
    // store), and a save it refuses is told and not written; nor is one that
    // would replace a save file another game wrote since this one read it.
    void guardSavesWith(SaveGuard* guard) { saveGuard = guard; }

    void persist() override;
    UString homeDir() override;
    void keepDamagedSave(const std::string& problem) override;

    // Where the last damaged save was kept (a copy, or the file itself under
    // another name); empty when none was (or the damaged file is the old
    // save, which is never written anyway).
    const std::string& damagedSaveCopy() const { return keptCopy; }
    // Where an unreadable save was moved; empty when none was.
    const std::string& unreadableSaveMovedTo() const { return movedAside; }

private:
    using ReadResult = Storage::ReadResult;
    enum class RecordResult { stored, endOfRecords, damaged };
    enum class Source { nothing, saveFile, oldSave };
    // How the damaged save's bytes are kept: a copy written beside it, the
    // file itself under a second name (a hard link), or the file itself moved.
    enum class Kept { nowhere, copy, secondName, moved };
    // What the player is told: a clause of a line on standard error, and the
    // same as sentences of a box.
    struct Words {
        std::string line;
        std::string box;
    };
    // Where reading stopped short of the end marker; -1 when the whole file
    // was read.
    static const int kReadWhole = -1;

    Storage* storage();
    void load();
    void loadOldSave();
    ReadResult readWhole(const std::string& path, std::string& bytes, int& error);
    int parse(const char* data, int size, bool markerEndsTheData);
    RecordResult readRecord(const char* data, size_t end, size_t& pos);
    std::string serialise();
    bool writeAtomically(const std::string& text);
    bool othersLetThisSave(const std::string& target);
    void saveFailed(const std::string& target, const std::string& reason);
    void saveFailed(const std::string& target, const std::string& reason, const Words& before);
    Words saveFromBefore(const std::string& target) const;
    std::string keepCopyOfSave(std::string& error);
    std::string identicalCopy();
    Words howDamagedSaveIsKept() const;
    void tellOfDamage(const std::string& problem, const std::string& copyError);
    void setAsideUnreadableSave(int readError);
    void tellOfUnreadableOldSave(int readError);
    void tellOfLinkToNowhere(const std::string& nowhere);

    const unsigned char* key;
    UString oldSavePath;
    UString home;
    UString savePath;
    Storage* givenStorage;
    SaveGuard* saveGuard = nullptr;
    // The save file as this game last read, wrote or moved it.
    FileStamp seenSave;
    // Another game saved since: no save of this session may replace it.
    bool savedByAnother = false;
    DamagedSaves damagedSaves;
    Source loadedFrom = Source::nothing;
    // The save file's bytes as they were read, for a copy of a damaged one.
    std::string loadedBytes;
    std::string keptCopy;
    Kept keptAs = Kept::nowhere;
    // What lay at the save's name when it was moved: a link is told as one.
    LinkChain::End movedFrom;
    // The damaged save's bytes were found kept by an earlier session.
    bool keptBefore = false;
    std::string movedAside;
    // Why no save of this session may replace the save file; empty while
    // saves may.
    std::string saveRefusal;
    // A save of this session has replaced the file that was loaded.
    bool replacedSinceLoad = false;
    bool damageTold = false;
    bool saveFailureShown = false;
};

}  // namespace Dez
