#include "support/StringTableEnvironment.h"

StringTableEnvironment::StringTableEnvironment(const std::string& dataFolder) : DataFolderEnvironment(dataFolder) {
    loadStrings();
}

StringTableEnvironment::~StringTableEnvironment() {
    resourceManager = nullptr;
}

void StringTableEnvironment::loadStrings() {
    resourceManager = nullptr;
    manager = std::make_unique<Dez::ResourceManager>(&loader, nullptr, "", "");
    resourceManager = manager.get();
}
