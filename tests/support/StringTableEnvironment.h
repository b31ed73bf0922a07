#pragma once

#include <memory>
#include <string>

#include "engine/resources/ResourceManager.h"
#include "support/DataFolderEnvironment.h"
#include "support/FakeResourceLoader.h"

// A data-folder environment with a resource manager, so that string-table
// lookups answer from the "properties/text.xml" of the data folder.
class StringTableEnvironment : public DataFolderEnvironment {
public:
    explicit StringTableEnvironment(const std::string& dataFolder = "");
    ~StringTableEnvironment() override;

    // Reads the string tables of the data folder afresh (none is fine).
    void loadStrings();
    Dez::ResourceManager& strings() { return *services->resourceManager; }

private:
    FakeResourceLoader loader;
};
