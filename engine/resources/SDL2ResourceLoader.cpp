/*
 * Turns a resource path without extension into a ranked list of files and reads the first one that
 * opens. Images can also be decoded in a batch: readAhead records each outcome in readAheadFound,
 * the image's next load takes its entry out, and dropReadAhead destroys what was never claimed.
 * The entries are raw pointers, so an image must stay alive while it has one.
 */
#include "engine/resources/SDL2ResourceLoader.h"

#include <algorithm>
#include <exception>

#include "engine/audio/SDL2Sound.h"
#include "engine/graphics/SDL2Image.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ParallelJobs.h"

namespace Dez {

SDL2ResourceLoader::SDL2ResourceLoader(const std::string& firstLanguage, const std::string& secondLanguage,
                                       bool useHighResolution)
    : ResourceLoader(firstLanguage, secondLanguage), use2x(useHighResolution) {}

std::vector<SDL2ResourceLoader::ImageCandidate> SDL2ResourceLoader::imageCandidates(const std::string& path) const {
    std::vector<ImageCandidate> candidates;
    auto addVariants = [&](const std::string& stem) {
        if (use2x) candidates.push_back({stem + "@2x.png", true});
        candidates.push_back({stem + ".png", false});
    };
    // An empty language is skipped, as it would only yield names such as "ui/ok..png".
    if (!language.empty()) addVariants(path + "." + language);
    if (!fallbackLanguage.empty()) addVariants(path + "." + fallbackLanguage);
    addVariants(path);
    return candidates;
}

std::vector<std::string> SDL2ResourceLoader::soundCandidates(const std::string& path) const {
    std::vector<std::string> candidates;
    auto addVariants = [&](const std::string& stem) {
        candidates.push_back(stem + ".ogg");
        candidates.push_back(stem + ".wav");
    };
    // Here too language comes first: a ".de.wav" is preferred to an ".en.ogg".
    if (!language.empty()) addVariants(path + "." + language);
    if (!fallbackLanguage.empty()) addVariants(path + "." + fallbackLanguage);
    addVariants(path);
    return candidates;
}

bool SDL2ResourceLoader::readImage(SDL2Image* image) const {
    for (const ImageCandidate& candidate : imageCandidates(image->getPath()))
        if (SDL2Image::tryLoad(image, candidate.file, candidate.is2x)) return true;
    return false;
}

void SDL2ResourceLoader::readAhead(const std::vector<Image*>& images) {
    std::vector<SDL2Image*> pending;
    for (Image* image : images) {
        auto* sdlImage = static_cast<SDL2Image*>(image);
        // An image named twice must be queued once, or two threads would decode into the same
        // object.
        if (!image->isLoaded() && !readAheadFound.count(image) &&
            std::find(pending.begin(), pending.end(), sdlImage) == pending.end())
            pending.push_back(sdlImage);
    }
    if (pending.size() < 2) return;  // a single file is read as well at its load
    enum Outcome : char { kNotRead, kFound, kMissing };
    // Sized before the jobs start, so that each job writes just its own slot and no lock is
    // needed.
    std::vector<Outcome> outcomes(pending.size(), kNotRead);
    try {
        ParallelJobs::run(pending.size(), [&](size_t i) { outcomes[i] = readImage(pending[i]) ? kFound : kMissing; });
    } catch (const std::exception& error) {
        // Reading ahead only saves time: what it could not read is read again
        // at its own load, where a failure counts.
        Environment::instance()->debugLog("reading images ahead failed (%s); they load one by one\n", error.what());
    }
    for (size_t i = 0; i < pending.size(); ++i) {
        // A job that never finished may have left a half-read image. It is cleared and gets no
        // entry, so its load starts afresh, whereas a missing file is remembered and not searched
        // for again.
        if (outcomes[i] == kNotRead)
            pending[i]->destroy(true);
        else
            readAheadFound[pending[i]] = outcomes[i] == kFound;
    }
}

void SDL2ResourceLoader::dropReadAhead() {
    for (auto& [image, found] : readAheadFound) image->destroy(true);
    readAheadFound.clear();
}

bool SDL2ResourceLoader::load(Image* image) {
    bool found = false;
    auto ahead = readAheadFound.find(image);
    if (ahead != readAheadFound.end()) {
        found = ahead->second;
        // An entry serves one load; a later reload reads the files anew.
        readAheadFound.erase(ahead);
    } else {
        found = readImage(static_cast<SDL2Image*>(image));
    }
    if (found) return true;
    // insert reports true just for a path not seen before, which keeps the log to one line per
    // path while every failed load still returns false.
    if (reportedImages.insert(image->getPath()).second)
        Environment::instance()->debugLog("could not load image \"%s\"\n", image->getPath().c_str());
    return false;
}

bool SDL2ResourceLoader::load(Sound* sound) {
    auto* sdlSound = static_cast<SDL2Sound*>(sound);
    for (const std::string& file : soundCandidates(sound->getPath()))
        if (SDL2Sound::tryLoad(sdlSound, file)) return true;
    if (reportedSounds.insert(sound->getPath()).second)
        Environment::instance()->debugLog("could not load sound \"%s\"\n", sound->getPath().c_str());
    return false;
}

std::unique_ptr<Image> SDL2ResourceLoader::createImage(const std::string& path, int atlasId) {
    return std::make_unique<SDL2Image>(this, path, atlasId);
}

std::unique_ptr<Sound> SDL2ResourceLoader::createSound(const std::string& path) {
    return std::make_unique<SDL2Sound>(this, path);
}

}  // namespace Dez
