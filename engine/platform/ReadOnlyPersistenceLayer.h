#pragma once

#include "engine/platform/SDL2PersistenceLayer.h"

namespace Dez {

// The save as a tool that only shows things sees it: read from the home folder
// as the game reads it, a damaged one left where it is, and never written, so
// the tool needs no hold on the folder and cannot write over the save of a
// game playing on it. Changes to the store (a full-screen toggle) last as long
// as the tool.
class ReadOnlyPersistenceLayer : public SDL2PersistenceLayer {
public:
    ReadOnlyPersistenceLayer(const unsigned char* key, const UString& homeDir, const UString& oldSavePath,
                             Storage* storage = nullptr);

    void persist() override;
};

}  // namespace Dez
