/*
 * Keeps everything the SDL2 save layer does except two things: damaged saves are left in place,
 * and persist() writes a log line instead of storing anything.
 */
#include "engine/platform/ReadOnlyPersistenceLayer.h"

#include "engine/platform/Environment.h"

namespace Dez {

ReadOnlyPersistenceLayer::ReadOnlyPersistenceLayer(const unsigned char* key, const UString& homeDir,
                                                   const UString& oldSavePath, Storage* storage)
    : SDL2PersistenceLayer(key, homeDir, oldSavePath, storage, DamagedSaves::leaveAlone) {}

void ReadOnlyPersistenceLayer::persist() {
    Environment::instance()->debugLog("not saving: this program only reads the save\n");
}

}  // namespace Dez
