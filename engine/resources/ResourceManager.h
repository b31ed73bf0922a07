#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/UString.h"

class TiXmlElement;

namespace Dez {

class Font;
class Image;
class Resource;
class ResourceGroup;
class ResourceLoader;
class Sound;

// Owns every image, sound and font. Resource lists declare named groups of
// resources by id and path; each path becomes one resource however many
// groups or ids name it, and groups load and release their resources as a
// whole, so a resource shared by two loaded groups stays until both are
// unloaded. Also holds the string tables that every shown text comes from.
class ResourceManager {
public:
    // Reads "properties/text.xml" and then the table of the loader's language.
    // Data files are plain XML: no caller has a key to read them with.
    ResourceManager(ResourceLoader* loader, unsigned char* key, const std::string& language,
                    const std::string& fallbackLanguage);
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Applies the groups of a resource list; false when it cannot be read.
    virtual bool parseResourceFile(const std::string& path, unsigned char* key);
    // Loads every resource of the group; false when the group is unknown, a
    // resource's files are missing or a shutdown stopped the walk.
    virtual bool loadResourceGroup(const std::string& id);
    virtual void unloadResourceGroup(const std::string& id);
    // Decodes together, ahead of their loads, the images of groups that are
    // about to be loaded one after the other; unknown ids are skipped.
    void readAheadGroups(const std::vector<std::string>& ids);
    virtual void reloadResources();
    virtual void destroyResources(bool reading);
    virtual void initResources(bool reading);
    virtual Image* getImage(const std::string& id);
    virtual bool hasString(const std::string& key);
    // The text under the key; a missing key yields (and from then on holds)
    // the empty text.
    virtual UString getString(const std::string& key);
    virtual Sound* getSound(const std::string& id);
    virtual Font* getFont(const std::string& id);
    // An image by full path outside any group, loaded once more at every call.
    virtual Image* getImageFromPath(const std::string& path);

    const std::string& getLanguage() const { return language; }
    void getAllSounds(std::vector<Sound*>& sounds);
    void dump();

private:
    void readStringTable(const std::string& file);
    void applyGroup(TiXmlElement* group);
    void applyEntry(ResourceGroup* group, TiXmlElement* entry, const std::string& pathPrefix,
                    const std::string& idPrefix);
    const char* chooseEntryPath(TiXmlElement* entry) const;
    std::unique_ptr<Resource> createResource(const std::string& kind, const std::string& path, int atlasId);
    Resource* findById(const std::string& id) const;
    std::vector<Image*> imagesToRead(ResourceGroup* group);
    template <typename Operation>
    void forEachResource(Operation operation);

    ResourceLoader* loader = nullptr;
    std::map<std::string, std::unique_ptr<ResourceGroup>> groups;
    std::map<std::string, std::unique_ptr<Resource>> resourcesByPath;
    // Entries of resourcesByPath under each id.
    std::map<std::string, Resource*> resourcesById;
    std::map<std::string, UString> strings;
    std::string language;
    std::string fallbackLanguage;
};

}  // namespace Dez
