#pragma once

#include <string>

#include "engine/core/UString.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Storage.h"

namespace Dez {

class Storage;

// The store kept in "pers3.dat" in the home folder: for each entry in key order
// the key's length in decimal, a comma, the key, the value's length, a comma
// and the value, then ",0.". When "pers3.dat" cannot be opened, the same records
// are read once from the old AES-192 encrypted "pers2.dat", which is never
// written.
class SDL2PersistenceLayer : public KeyValueStore {
public:
    // Loads the store at once. An empty oldSavePath means homeDir + "pers2.dat";
    // a null key means the old save is never read. Files go through the given
    // storage, or the environment's when none is given.
    SDL2PersistenceLayer(const unsigned char* key, const UString& homeDir, const UString& oldSavePath,
                         Storage* storage = nullptr);

    void persist() override;
    UString homeDir() override;

private:
    using ReadResult = Storage::ReadResult;
    enum class RecordResult { stored, endOfRecords, damaged };

    Storage* storage();
    void load();
    void loadOldSave();
    ReadResult readWhole(const std::string& path, std::string& bytes);
    void parse(const char* data, int size);
    RecordResult readRecord(const char* data, size_t end, size_t& pos);
    std::string serialise();
    bool writeAtomically(const std::string& text);
    void saveFailed(const std::string& target, const char* reason);

    const unsigned char* key;
    UString oldSavePath;
    UString home;
    UString savePath;
    Storage* givenStorage;
};

}  // namespace Dez
