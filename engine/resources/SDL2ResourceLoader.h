#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/ResourceLoader.h"

namespace Dez {

class SDL2Image;

// Finds resource files on disk: language variants first, then the plain file;
// for images the "@2x" variant of each before it when high-resolution assets
// are wanted, for sounds ".ogg" before ".wav". A path without any file is
// reported once.
class SDL2ResourceLoader : public ResourceLoader {
public:
    SDL2ResourceLoader(const std::string& language, const std::string& fallbackLanguage, bool use2x);

    bool load(Image* image) override;
    bool load(Sound* sound) override;
    std::unique_ptr<Image> createImage(const std::string& path, int atlasId) override;
    std::unique_ptr<Sound> createSound(const std::string& path) override;
    // Decodes the images on several threads; only the calling thread keeps
    // the books (load counts, missing-file reports).
    void readAhead(const std::vector<Image*>& images) override;
    void dropReadAhead() override;

    struct ImageCandidate {
        std::string file;
        bool is2x;
    };
    // The files that may hold a resource, best first.
    std::vector<ImageCandidate> imageCandidates(const std::string& path) const;
    std::vector<std::string> soundCandidates(const std::string& path) const;

private:
    // Reads the first candidate file that opens into the image; false when
    // none does. Touches nothing but the image, so images read in parallel.
    bool readImage(SDL2Image* image) const;

    // Images read ahead and not yet loaded, with whether a file was found.
    std::map<Image*, bool> readAheadFound;
    std::set<std::string> reportedImages;
    std::set<std::string> reportedSounds;
    bool use2x;
};

}  // namespace Dez
