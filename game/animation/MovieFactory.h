#pragma once

#include <map>
#include <string>

#include "engine/core/UString.h"

class Movie;

// The cache of cutscene movies. Movie files are not read yet: every request
// finds no movie, as for a movie whose file is missing.
class MovieFactory {
public:
    static void init();
    static MovieFactory* instance() { return gInstance; }
    static void destroy();

    // A new clone owned by the caller, or null when the movie cannot be loaded.
    Movie* getMovie(const char* name, std::map<std::string, Dez::UString>* params);
    void decrementRefCounter(const char* name);

private:
    static MovieFactory* gInstance;
};
