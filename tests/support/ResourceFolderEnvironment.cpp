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

ResourceFolderEnvironment::ResourceFolderEnvironment(const std::string& dataFolder) : DataFolderEnvironment(dataFolder) {
    services->resourceLoader = std::make_unique<Dez::SDL2ResourceLoader>("", "", true);
    auto recording = std::make_unique<RecordingResourceManager>(services->resourceLoader.get());
    manager = recording.get();
    services->resourceManager = std::move(recording);
}

ResourceFolderEnvironment::~ResourceFolderEnvironment() = default;

Dez::ResourceManager& ResourceFolderEnvironment::resources() {
    return *manager;
}

const std::vector<std::string>& ResourceFolderEnvironment::loadedGroups() const {
    return manager->groups;
}
