#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/DataFolderEnvironment.h"

namespace Dez {
class ResourceManager;
}  // namespace Dez

// A data-folder environment with a real resource loader and resource manager
// behind the environment's resource shortcuts. The manager remembers, in
// order, the groups it was asked to load.
class ResourceFolderEnvironment : public DataFolderEnvironment {
public:
    explicit ResourceFolderEnvironment(const std::string& dataFolder = "");
    ~ResourceFolderEnvironment() override;

    Dez::ResourceManager& resources();
    const std::vector<std::string>& loadedGroups() const;

private:
    class RecordingResourceManager;
    RecordingResourceManager* manager = nullptr;  // owned by the environment's services
};
