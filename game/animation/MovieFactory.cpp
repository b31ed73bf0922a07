#include "game/animation/MovieFactory.h"

MovieFactory* MovieFactory::gInstance = nullptr;

void MovieFactory::init() {
    if (!gInstance) gInstance = new MovieFactory();
}

void MovieFactory::destroy() {
    delete gInstance;
    gInstance = nullptr;
}

Movie* MovieFactory::getMovie(const char*, std::map<std::string, Dez::UString>*) {
    return nullptr;
}

void MovieFactory::decrementRefCounter(const char*) {}
