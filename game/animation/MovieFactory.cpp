/*
 * Loads each movie once as a template, hands out clones of it, and unloads it when its count
 * reaches 0. getMovie checks the name, loads what is not cached, then registers the new clone and
 * counts it. The way back starts in the clone's destructor, which calls releaseMovie; that forgets
 * the clone and drops the count, and the last drop unloads the resource group and the template.
 * Counts can also be held without a clone, so a count may exist for a movie that is not loaded.
 */
#include "game/animation/MovieFactory.h"

#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Storage.h"
#include "engine/resources/ResourceManager.h"
#include "game/animation/BinMovie.h"
#include "game/animation/Movie.h"
#include "game/content/SafeName.h"

std::unique_ptr<MovieFactory> MovieFactory::gInstance;

namespace {

// The movie whose request also brings in the credits.
const char* const kLastChapterMovie = "Chapter5End";

// "credits" becomes "res/movie/credits/credits", to which the callers add the file's ending.
std::string folderOf(const std::string& name) {
    return "res/movie/" + name + "/" + name;
}

// Movie names become folder and file names. Besides the letters, digits and
// '_' of other names they may hold '-' and '.' ("eol_2.5_statsin"), never "..".
bool isSafeMovieName(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    // Dots and hyphens are replaced in a copy so that the stricter check for other names can judge
    // the rest: "eol_2.5_statsin" is tested as "eol_2_5_statsin".
    std::string plain = name;
    for (char& c : plain) {
        if (c == '.' || c == '-') c = '_';
    }
    return isSafeName(plain);
}

}  // namespace

void MovieFactory::init() {
    if (!gInstance) gInstance.reset(new MovieFactory());
}

void MovieFactory::destroy() {
    if (!gInstance) return;
    // Must run while gInstance is still set, since the kept clones find the factory through it.
    gInstance->deleteRemainingClones();
    gInstance.reset();
}

void MovieFactory::deleteRemainingClones() {
    RozAva::debugLog("----- destroying movie factory: -----\n");
    // Each pass removes the first entry, either through the clone's destructor or by the direct
    // call, so the loop takes begin() afresh and ends when the map is empty.
    while (!clones.empty()) {
        const auto first = clones.begin();
        const std::string& name = first->second.name;
        RozAva::debugLog("       releasing movie '%s' refcount=%d\n", name.c_str(), getRefCount(name));
        // The clone is moved out of its entry first, because its destructor erases that very
        // entry.
        if (std::unique_ptr<Movie> kept = std::move(first->second.kept)) {
            kept.reset();  // releases itself, which may unload its template
        } else {
            releaseMovie(first->first);  // its owner deletes it later
        }
    }
    RozAva::debugLog("-------------------------------------\n");
}

MovieFactory::~MovieFactory() {
    // Templates kept by an extra count alone go with the factory.
    for (auto& entry : templates) {
        if (entry.second) entry.second->releaseResources();
    }
    // Clones still kept here mean the factory goes at exit without destroy():
    // they would release themselves into this factory as its members go, so
    // they are left to the process's end.
    for (auto& entry : clones) (void)entry.second.kept.release();
}

std::unique_ptr<Movie> MovieFactory::getMovie(const char* name, Params* params) {
    const std::string movieName = name ? name : "";
    // The name becomes part of a path and may not lead out of the movie folder, so it is checked
    // before any lookup or load.
    if (!isSafeMovieName(movieName)) {
        RozAva::debugLog("movie name \"%s\" refused: only letters, digits, '_', '-' and '.' may name a file\n",
                         movieName.c_str());
        return nullptr;
    }
    auto found = templates.find(movieName);
    if (found == templates.end() || !found->second) {
        // The result is not needed here: a movie without a resource list can still be loaded from
        // its own file.
        loadResources(movieName);
        std::unique_ptr<Movie> loaded = loadMovie(movieName);
        // The credits follow the last chapter's movie and stay for the run.
        if (movieName == kLastChapterMovie) preloadMovie("credits");
        if (!loaded) return nullptr;
        templates[movieName] = std::move(loaded);
        // An extra count taken while the movie could not be loaded is kept.
        counts.emplace(movieName, 0);
        found = templates.find(movieName);
    }
    std::unique_ptr<Movie> clone = found->second->clone(params);
    // The clone is registered under its address, which is how releaseMovie recognises it later.
    clones[clone.get()] = Clone{movieName, nullptr};
    ++counts[movieName];
    return clone;
}

void MovieFactory::preloadMovie(const char* name) {
    std::unique_ptr<Movie> clone = getMovie(name, nullptr);
    if (!clone) return;
    Movie* key = clone.get();
    // The entry made by getMovie takes over the clone. Its count then holds the template until the
    // factory is destroyed.
    clones[key].kept = std::move(clone);
}

bool MovieFactory::loadResources(const std::string& name) {
    Dez::Environment* env = Dez::Environment::instance();
    Dez::ResourceManager* resources = env->getResourceManager();
    if (!resources->parseResourceFile(folderOf(name) + ".resrc", env->getCryptoKey())) return false;
    return resources->loadResourceGroup("movie_" + name);
}

void MovieFactory::readAhead(const std::vector<std::string>& names) {
    Dez::Environment* env = Dez::Environment::instance();
    Dez::ResourceManager* resources = env->getResourceManager();
    std::vector<std::string> groups;
    for (const std::string& name : names) {
        // Refused names and movies that already have a template are passed over, so only lists
        // still to be loaded are read.
        if (!isSafeMovieName(name) || templates.count(name)) continue;
        if (resources->parseResourceFile(folderOf(name) + ".resrc", env->getCryptoKey()))
            groups.push_back("movie_" + name);
    }
    resources->readAheadGroups(groups);
}

std::unique_ptr<Movie> MovieFactory::loadMovie(const std::string& name) {
    const std::string path = folderOf(name) + ".movie.binuni";
    Dez::Storage* storage = Dez::Environment::instance()->getStorage();
    if (!storage) return nullptr;
    std::unique_ptr<unsigned char[]> buffer;
    size_t size = 0;
    std::string problem;
    switch (storage->readWholeFile(path, buffer, size)) {
        // A missing file returns null without a log line, while an unreadable or damaged one is
        // logged below.
        case Dez::Storage::ReadResult::missing: return nullptr;
        case Dez::Storage::ReadResult::unreadable: problem = "it cannot be read"; break;
        case Dez::Storage::ReadResult::read: break;
    }
    // The check has to pass before a Movie is built, because its constructor follows the offsets
    // in the file.
    if (problem.empty()) BinMovie::check(buffer.get(), size, problem);
    if (!problem.empty()) {
        RozAva::debugLog("movie %s refused: %s\n", path.c_str(), problem.c_str());
        return nullptr;
    }
    return std::make_unique<Movie>(std::move(buffer));
}

void MovieFactory::releaseMovie(Movie* clone) {
    auto found = clones.find(clone);
    // A clone the factory has already let go of is no longer listed, and a second release changes
    // no count.
    if (found == clones.end()) return;
    // The name is copied because erasing the entry destroys the string it is read from.
    const std::string name = found->second.name;
    clones.erase(found);
    dropCount(name);
}

void MovieFactory::dropCount(const std::string& name) {
    auto count = counts.find(name);
    if (count == counts.end()) return;
    if (--count->second <= 0) unloadMovie(name);
}

void MovieFactory::unloadMovie(const std::string& name) {
    Dez::Environment::instance()->getResourceManager()->unloadResourceGroup("movie_" + name);
    auto found = templates.find(name);
    std::unique_ptr<Movie> movie;
    if (found != templates.end()) {
        // The template is taken out of the map before its entry is erased, so it lives until its
        // resources are released at the end and is deleted on return.
        movie = std::move(found->second);
        templates.erase(found);
    }
    counts.erase(name);
    if (movie) movie->releaseResources();
}

void MovieFactory::incrementRefCounter(const char* name) {
    // The name need not be loaded: the first call creates the count at 0 and raises it to 1.
    ++counts[name ? name : ""];
}

void MovieFactory::decrementRefCounter(const char* name) {
    const std::string movieName = name ? name : "";
    if (!counts.count(movieName)) return;
    // Only counts taken without a clone can be given back this way: dropping
    // a clone's count would unload a movie that is still playing.
    if (counts[movieName] <= clonesOf(movieName)) {
        RozAva::debugLog("movie '%s': no extra count to give back\n", movieName.c_str());
        return;
    }
    dropCount(movieName);
}

int MovieFactory::clonesOf(const std::string& name) const {
    int n = 0;
    for (const auto& entry : clones) n += entry.second.name == name;
    return n;
}

int MovieFactory::getRefCount(const std::string& name) const {
    auto found = counts.find(name);
    return found == counts.end() ? 0 : found->second;
}

bool MovieFactory::isLoaded(const std::string& name) const {
    auto found = templates.find(name);
    return found != templates.end() && found->second;
}

void MovieFactory::dump() const {
    std::printf("------------------- MovieFactory --------------------\n");
    for (const auto& entry : counts) {
        auto found = templates.find(entry.first);
        // A count taken before the movie was loaded has no template, so its pointer is printed as
        // null.
        const void* movie = found == templates.end() ? nullptr : found->second.get();
        std::printf("%s: temp=%p refcount=%d\n", entry.first.c_str(), movie, entry.second);
    }
}
