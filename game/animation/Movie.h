#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/UString.h"

struct BinMovie;
class Actor;

// A cutscene movie: actors drawn in order, each moved by its own animation.
// The template owns the file buffer it was built on; clones share it and its
// animation records and hold only their own actors, with parameters filled
// in. A clone tells the movie factory when it goes.
class Movie {
public:
    using Params = std::map<std::string, Dez::UString>;

    // Binds a checked file in place and builds one actor per record.
    explicit Movie(std::unique_ptr<unsigned char[]> file);
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;
    virtual ~Movie();

    // Turns the header's and the animation table's offsets into addresses.
    static void Bind(BinMovie* file);

    // A clone with the parameters filled in; params may be null.
    std::unique_ptr<Movie> clone(const Params* params) const;

    // Seconds; the longest actor animation, -1 without actors.
    float getLength() const { return length; }
    void updateLength();
    int getActorCount() const { return int(actors.size()); }
    Actor* getActor(int i) const { return actors[size_t(i)].get(); }
    void add(std::unique_ptr<Actor> actor);
    bool requiresParams() const;
    bool isTemplate() const { return isTemplateMovie; }
    // Drops the actors' animations and the file buffer; for the template
    // only, when its movie is unloaded.
    void releaseResources();

private:
    Movie(BinMovie* file, float length);

    // The template's file; clones share it through record.
    std::unique_ptr<unsigned char[]> ownedRecord;
    BinMovie* record;
    std::vector<std::unique_ptr<Actor>> actors;
    float length = -1.0f;
    bool isTemplateMovie;
};
