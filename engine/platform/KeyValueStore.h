#pragma once

#include <map>
#include <string>

#include "engine/platform/PersistenceLayer.h"

namespace Dez {

// The persistent store's rules over its map in memory: byte-string keys in
// byte order, when a change saves and when it does not. Where the store is
// saved (persist) and where it lives (homeDir) is up to the subclass.
class KeyValueStore : public PersistenceLayer {
public:
    void putString(const std::string& key, const std::string& value, bool persistNow) override;
    std::string getString(const std::string& key) override;
    bool remove(const std::string& key, bool persistNow) override;
    int getKeyCount() override;
    std::string getKey(int i) override;

protected:
    // Sets an entry without saving, as loading does: a key read twice keeps
    // the later value.
    void setLoaded(const std::string& key, std::string value) { store[key] = std::move(value); }
    const std::map<std::string, std::string>& entries() const { return store; }

private:
    std::map<std::string, std::string> store;
};

}  // namespace Dez
