#include "engine/resources/ResourceManager.h"

#include <strings.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>

#include "engine/audio/Sound.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/platform/XmlFileLoader.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceLoader.h"

namespace Dez {

namespace {

bool sameName(const char* a, const char* b) {
    return a && b && strcasecmp(a, b) == 0;
}

std::string normalisedPathPrefix(std::string prefix) {
    if (prefix.empty() || (prefix.back() != '/' && prefix.back() != '\\')) prefix += '/';
    if (prefix.compare(0, 2, "./") == 0 || prefix.compare(0, 2, ".\\") == 0) prefix.erase(0, 2);
    return prefix;
}

// Keeps the full-screen toggle locked while resources change.
class ToggleLock {
public:
    ToggleLock() { Environment::instance()->disableFullScreenToggle(); }
    ~ToggleLock() { Environment::instance()->enableFullScreenToggle(); }
};

}  // namespace

ResourceManager::ResourceManager(ResourceLoader* resourceLoader, unsigned char*, const std::string& firstLanguage,
                                 const std::string& secondLanguage)
    : language(firstLanguage), fallbackLanguage(secondLanguage) {
    readStringTable("properties/text.xml");
    if (resourceLoader && !resourceLoader->getLanguage().empty())
        readStringTable("properties/text." + resourceLoader->getLanguage() + ".xml");
    loader = resourceLoader;
}

ResourceManager::~ResourceManager() {
    for (auto& [id, group] : groups) {
        unloadResourceGroup(id);
        group.reset();
    }
    groups.clear();
    for (auto& [path, resource] : resourcesByPath) {
        while (resource->isLoaded()) resource->release();
        resource.reset();
    }
    resourcesByPath.clear();
    resourcesById.clear();
    strings.clear();
}

bool ResourceManager::parseResourceFile(const std::string& path, unsigned char*) {
    TiXmlDocument document;
    if (!XmlFileLoader::load(document, path) || !document.RootElement()) {
        Environment::instance()->debugLog("could not read resource list %s: %s\n", path.c_str(), document.ErrorDesc());
        return false;
    }
    for (TiXmlElement* child = document.RootElement()->FirstChildElement(); child;
         child = child->NextSiblingElement())
        if (sameName(child->Value(), "resources")) applyGroup(child);
    return true;
}

void ResourceManager::applyGroup(TiXmlElement* element) {
    const char* id = element->Attribute("id");
    if (!id) {
        Environment::instance()->debugLog("resource group without an id skipped (line %d)\n", element->Row());
        return;
    }
    // A later list's group of the same id replaces the earlier one.
    std::unique_ptr<ResourceGroup>& slot = groups[id];
    slot = std::make_unique<ResourceGroup>();
    ResourceGroup* group = slot.get();

    std::string pathPrefix;
    std::string idPrefix;
    for (TiXmlElement* entry = element->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
        const char* name = entry->Value();
        if (sameName(name, "SetDefaults")) {
            const char* path = entry->Attribute("path");
            const char* prefix = entry->Attribute("idprefix");
            if (!path || !prefix) {
                Environment::instance()->debugLog("SetDefaults without path or idprefix skipped in group %s (line %d)\n",
                                                  id, entry->Row());
                continue;
            }
            pathPrefix = normalisedPathPrefix(path);
            idPrefix = prefix;
        } else if (sameName(name, "image") || sameName(name, "sound") || sameName(name, "font")) {
            applyEntry(group, entry, pathPrefix, idPrefix);
        }
    }
}

const char* ResourceManager::chooseEntryPath(TiXmlElement* entry) const {
    if (!language.empty() && entry->Attribute(language.c_str())) return entry->Attribute(language.c_str());
    if (!fallbackLanguage.empty() && entry->Attribute(fallbackLanguage.c_str()))
        return entry->Attribute(fallbackLanguage.c_str());
    return entry->Attribute("path");
}

void ResourceManager::applyEntry(ResourceGroup* group, TiXmlElement* entry, const std::string& pathPrefix,
                                 const std::string& idPrefix) {
    const char* id = entry->Attribute("id");
    const char* path = chooseEntryPath(entry);
    if (!id || !path) {
        Environment::instance()->debugLog("%s entry without id or path skipped (line %d)\n", entry->Value(),
                                          entry->Row());
        return;
    }
    std::string fullId = idPrefix + id;
    std::string fullPath = pathPrefix + path;
    int atlasId = -1;
    entry->QueryIntAttribute("atlasid", &atlasId);

    auto known = resourcesByPath.find(fullPath);
    Resource* resource = known != resourcesByPath.end() ? known->second.get() : nullptr;
    if (!resource) {
        std::unique_ptr<Resource> created = createResource(entry->Value(), fullPath, atlasId);
        if (!created) return;
        resource = created.get();
        resourcesByPath[fullPath] = std::move(created);
    }
    group->addResourcePath(fullPath);
    resourcesById[fullId] = resource;
}

std::unique_ptr<Resource> ResourceManager::createResource(const std::string& kind, const std::string& path,
                                                          int atlasId) {
    if (sameName(kind.c_str(), "image")) return loader->createImage(path, atlasId);
    if (sameName(kind.c_str(), "font")) return std::make_unique<Font>(loader, path);
    if (sameName(kind.c_str(), "sound")) return loader->createSound(path);
    return nullptr;
}

bool ResourceManager::loadResourceGroup(const std::string& id) {
    auto found = groups.find(id);
    if (found == groups.end()) {
        Environment::instance()->debugLog("resource group not found: %s\n", id.c_str());
        return false;
    }
    ToggleLock lock;
    bool allFound = true;
    ResourceGroup* group = found->second.get();
    if (loader) loader->readAhead(imagesToRead(group));
    for (const std::string* path = group->getFirstPath(); path; path = group->getNextPath()) {
        if (!resourcesByPath[*path]->load()) allFound = false;
        if (Environment::instance()->isShuttingDown()) {
            Environment::instance()->debugLog("aborting load of resource group '%s' due to shutdown\n", id.c_str());
            if (loader) loader->dropReadAhead();
            return false;
        }
    }
    return allFound;
}

// The images whose files the group's load will read: those of its images and
// fonts that are not loaded yet.
std::vector<Image*> ResourceManager::imagesToRead(ResourceGroup* group) {
    std::vector<Image*> images;
    for (const std::string* path = group->getFirstPath(); path; path = group->getNextPath()) {
        Resource* resource = resourcesByPath[*path].get();
        if (resource->isLoaded()) continue;
        if (auto* image = dynamic_cast<Image*>(resource))
            images.push_back(image);
        else if (auto* font = dynamic_cast<Font*>(resource))
            if (font->getImage() && !font->getImage()->isLoaded()) images.push_back(font->getImage());
    }
    return images;
}

void ResourceManager::readAheadGroups(const std::vector<std::string>& ids) {
    std::vector<Image*> images;
    for (const std::string& id : ids) {
        auto found = groups.find(id);
        if (found == groups.end()) continue;
        std::vector<Image*> ofGroup = imagesToRead(found->second.get());
        images.insert(images.end(), ofGroup.begin(), ofGroup.end());
    }
    if (loader) loader->readAhead(images);
}

void ResourceManager::unloadResourceGroup(const std::string& id) {
    auto found = groups.find(id);
    if (found == groups.end()) {
        Environment::instance()->debugLog("resource group not found: %s\n", id.c_str());
        return;
    }
    ToggleLock lock;
    ResourceGroup* group = found->second.get();
    for (const std::string* path = group->getFirstPath(); path; path = group->getNextPath())
        resourcesByPath[*path]->release();
}

template <typename Operation>
void ResourceManager::forEachResource(Operation operation) {
    ToggleLock lock;
    for (auto& [path, resource] : resourcesByPath) operation(resource.get());
}

void ResourceManager::reloadResources() {
    forEachResource([](Resource* r) { r->reload(); });
}

void ResourceManager::destroyResources(bool reading) {
    forEachResource([reading](Resource* r) { r->destroy(reading); });
}

void ResourceManager::initResources(bool reading) {
    forEachResource([reading](Resource* r) { r->init(reading); });
}

Resource* ResourceManager::findById(const std::string& id) const {
    auto found = resourcesById.find(id);
    return found != resourcesById.end() ? found->second : nullptr;
}

Image* ResourceManager::getImage(const std::string& id) {
    Resource* resource = findById(id);
    if (!resource) {
        Environment::instance()->debugLog("[WARNING: ResourceManager::getImage] image with id %s not found\n",
                                          id.c_str());
        return nullptr;
    }
    return dynamic_cast<Image*>(resource);
}

Sound* ResourceManager::getSound(const std::string& id) {
    return dynamic_cast<Sound*>(findById(id));
}

Font* ResourceManager::getFont(const std::string& id) {
    return dynamic_cast<Font*>(findById(id));
}

Image* ResourceManager::getImageFromPath(const std::string& path) {
    auto known = resourcesByPath.find(path);
    if (known != resourcesByPath.end()) {
        auto* image = dynamic_cast<Image*>(known->second.get());
        if (image) image->load();
        return image;
    }
    std::unique_ptr<Image> image = loader->createImage(path, -1);
    if (!image->load()) return nullptr;
    Image* loaded = image.get();
    resourcesByPath[path] = std::move(image);
    return loaded;
}

bool ResourceManager::hasString(const std::string& key) {
    return strings.count(key) != 0;
}

UString ResourceManager::getString(const std::string& key) {
    return strings[key];
}

void ResourceManager::readStringTable(const std::string& file) {
    TiXmlDocument document;
    if (!XmlFileLoader::load(document, file) || !document.RootElement()) {
        Environment::instance()->debugLog("Could not load strings: %s\n", file.c_str());
        return;
    }
    for (TiXmlElement* entry = document.RootElement()->FirstChildElement(); entry;
         entry = entry->NextSiblingElement()) {
        const char* key = entry->Attribute("id");
        const char* text = nullptr;
        for (TiXmlAttribute* a = entry->FirstAttribute(); a; a = a->Next()) {
            if (sameName(a->Name(), "id") || sameName(a->Name(), "text")) continue;
            if (!language.empty() && language == a->Name()) {
                text = a->Value();
                break;
            }
            if (!fallbackLanguage.empty() && fallbackLanguage == a->Name()) text = a->Value();
        }
        if (!text) text = entry->Attribute("text");
        if (!key || !text) {
            Environment::instance()->debugLog("string entry without id or text skipped in %s (line %d)\n",
                                              file.c_str(), entry->Row());
            continue;
        }
        strings[key] = UString(text);
    }
}

// A list may name an image or a font under a sound id: only sounds are given.
void ResourceManager::getAllSounds(std::vector<Sound*>& sounds) {
    for (auto& [id, resource] : resourcesById) {
        if (id.compare(0, 5, "SOUND") != 0) continue;
        if (auto* sound = dynamic_cast<Sound*>(resource)) sounds.push_back(sound);
    }
}

void ResourceManager::dump() {
    const char* rule = "===============================================================";
    std::printf("%s\n", rule);
    std::printf("------------------- ResourceManager: files --------------------\n");
    std::printf("------------------- ResourceManager: groups --------------------\n");
    for (auto& [id, group] : groups) std::printf("group(%p): %s\n", static_cast<void*>(group.get()), id.c_str());
    std::printf("------------------- ResourceManager: resources -----------------\n");
    for (auto& [id, resource] : resourcesById) {
        const char* path = "";
        for (auto& [p, r] : resourcesByPath)
            if (r.get() == resource) {
                path = p.c_str();
                break;
            }
        std::printf("resource(%p): %s=%s\n", static_cast<void*>(resource), id.c_str(), path);
    }
    std::printf("%s\n", rule);
}

}  // namespace Dez
