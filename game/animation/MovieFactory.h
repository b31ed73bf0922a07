#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/UString.h"

class Movie;

// The cache of cutscene movies. Each movie is loaded once, with its resource
// group, as a template; callers get clones with their parameters filled in.
// The factory counts the clones of each movie (and extra counts taken without
// a clone) and unloads the template and its group when the count drops to 0.
class MovieFactory {
public:
    using Params = std::map<std::string, Dez::UString>;

    static void init();
    static MovieFactory* instance() { return gInstance.get(); }
    static void destroy();

    // A new clone, or null when the movie cannot be loaded. params may be null.
    std::unique_ptr<Movie> getMovie(const char* name, Params* params);
    // Loads the movie and keeps a clone of it until the factory goes, so that
    // the movie stays cached for the run.
    void preloadMovie(const char* name);
    // Loads "res/movie/<name>/<name>.resrc" as the group "movie_<name>".
    bool loadResources(const std::string& name);
    // Reads the resource lists of movies about to be loaded and decodes the
    // images of all their groups together, so that their loads one by one
    // find them read.
    void readAhead(const std::vector<std::string>& names);
    // A template read from "res/movie/<name>/<name>.movie.binuni", or null
    // when the file is missing or damaged (logged).
    std::unique_ptr<Movie> loadMovie(const std::string& name);
    // Called by a clone as it goes.
    void releaseMovie(Movie* clone);
    void unloadMovie(const std::string& name);
    void incrementRefCounter(const char* name);
    void decrementRefCounter(const char* name);
    void dump() const;

    // 0 for a name without a count.
    int getRefCount(const std::string& name) const;
    bool isLoaded(const std::string& name) const;

private:
    friend std::default_delete<MovieFactory>;

    MovieFactory() = default;
    ~MovieFactory();
    MovieFactory(const MovieFactory&) = delete;
    MovieFactory& operator=(const MovieFactory&) = delete;

    int clonesOf(const std::string& name) const;
    // Deletes the kept clones and lets go of those still out. A clone
    // releases itself through instance() as it goes, so this runs before the
    // factory leaves its slot.
    void deleteRemainingClones();
    void dropCount(const std::string& name);

    static std::unique_ptr<MovieFactory> gInstance;

    // A clone out there, or kept here when preloaded.
    struct Clone {
        std::string name;
        std::unique_ptr<Movie> kept;
    };

    std::map<std::string, std::unique_ptr<Movie>> templates;
    std::map<Movie*, Clone> clones;
    std::map<std::string, int> counts;
};
