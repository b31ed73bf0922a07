#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Dez {

class Image;
class Sound;

// Creates image and sound resources and decides which file on disk a resource
// path stands for (language and high-resolution variants).
class ResourceLoader {
public:
    ResourceLoader(const std::string& language, const std::string& fallbackLanguage);
    virtual ~ResourceLoader() = default;

    // Find and read the resource's file; false when no candidate file was read.
    virtual bool load(Image* image) = 0;
    virtual bool load(Sound* sound) = 0;
    // A new, unloaded resource.
    virtual std::unique_ptr<Image> createImage(const std::string& path, int atlasId) = 0;
    virtual std::unique_ptr<Sound> createSound(const std::string& path) = 0;
    // Reads the files of images about to be loaded for the first time, ahead
    // of their load() and on several threads where the loader can; the next
    // load() of each then takes what was read. Loaders that cannot do nothing.
    virtual void readAhead(const std::vector<Image*>& images);
    // Drops what was read ahead and never taken (a group load cut short).
    virtual void dropReadAhead();

    // Empty when absent.
    const std::string& getLanguage() const { return language; }
    const std::string& getFallbackLanguage() const { return fallbackLanguage; }

protected:
    std::string language;
    std::string fallbackLanguage;
};

}  // namespace Dez
