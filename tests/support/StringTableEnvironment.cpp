#include "support/StringTableEnvironment.h"

StringTableEnvironment::StringTableEnvironment(const std::string& dataFolder) : DataFolderEnvironment(dataFolder) {
    loadStrings();
}

StringTableEnvironment::~StringTableEnvironment() {
    services->resourceManager.reset();  // before the loader it reads from
}

void StringTableEnvironment::loadStrings() {
    services->resourceManager.reset();
    services->resourceManager = std::make_unique<Dez::ResourceManager>(&loader, nullptr, "", "");
}
