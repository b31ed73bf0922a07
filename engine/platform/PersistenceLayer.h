#pragma once

#include <string>

#include "engine/core/UString.h"

namespace Dez {

// The persistent key/value store: byte-string keys and values that survive
// restarts. Changes reach the disk only through persist(), or at once when a
// change is made with persistNow set.
class PersistenceLayer {
public:
    virtual ~PersistenceLayer() = default;
    // Storing the value a key already holds does nothing, not even a save.
    virtual void putString(const std::string& key, const std::string& value, bool persistNow) = 0;
    // The key's value, or "" when the key is absent.
    virtual std::string getString(const std::string& key) = 0;
    // False when the key is absent (and nothing is saved).
    virtual bool remove(const std::string& key, bool persistNow) = 0;
    virtual int getKeyCount() = 0;
    // The i-th key in byte order, for 0 <= i < getKeyCount().
    virtual std::string getKey(int i) = 0;
    virtual void persist() = 0;
    virtual UString homeDir() = 0;
    // For a caller that finds a record of the loaded save unreadable: the save
    // as it was loaded is kept under a name of its own beside it, before a
    // save can replace it (where nothing can keep it, no save replaces it),
    // and the player is told, once a session.
    virtual void keepDamagedSave(const std::string& problem) = 0;
};

}  // namespace Dez
