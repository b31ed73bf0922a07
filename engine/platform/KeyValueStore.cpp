#include "engine/platform/KeyValueStore.h"

#include <iterator>

namespace Dez {

void KeyValueStore::putString(const std::string& key, const std::string& value, bool persistNow) {
    auto found = store.find(key);
    if (found == store.end()) {
        store.emplace(key, value);
        // An empty value is never written, so a new one leaves the file as it is.
        if (value.empty()) return;
    } else {
        if (found->second == value) return;
        found->second = value;
    }
    if (persistNow) persist();
}

std::string KeyValueStore::getString(const std::string& key) {
    auto found = store.find(key);
    return found == store.end() ? std::string() : found->second;
}

bool KeyValueStore::remove(const std::string& key, bool persistNow) {
    if (store.erase(key) == 0) return false;
    if (persistNow) persist();
    return true;
}

int KeyValueStore::getKeyCount() {
    return static_cast<int>(store.size());
}

std::string KeyValueStore::getKey(int i) {
    if (i < 0 || i >= getKeyCount()) return std::string();
    return std::next(store.begin(), i)->first;
}

}  // namespace Dez
