#include "support/ResourceFolderEnvironment.h"

#include "engine/resources/ResourceManager.h"
#include "engine/resources/SDL2ResourceLoader.h"

class ResourceFolderEnvironment::RecordingResourceManager : public Dez::ResourceManager {
public:
    explicit RecordingResourceManager(Dez::ResourceLoader* loader) : ResourceManager(loader, nullptr, "", "") {}

    bool loadResourceGroup(const std::string& id) override {
        groups.push_back(id);
        return ResourceManager::loadResourceGroup(id);
    }

    std::vector<std::string> groups;
};

ResourceFolderEnvironment::ResourceFolderEnvironment(const std::string& dataFolder)
    : DataFolderEnvironment(dataFolder),
      loader(std::make_unique<Dez::SDL2ResourceLoader>("", "", true)),
      manager(std::make_unique<RecordingResourceManager>(loader.get())) {}

ResourceFolderEnvironment::~ResourceFolderEnvironment() = default;

Dez::ResourceManager* ResourceFolderEnvironment::getResourceManager() {
    return manager.get();
}

Dez::ResourceManager& ResourceFolderEnvironment::resources() {
    return *manager;
}

const std::vector<std::string>& ResourceFolderEnvironment::loadedGroups() const {
    return manager->groups;
}
