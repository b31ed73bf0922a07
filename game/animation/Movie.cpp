/*
 * Turns a movie file in memory into actors and hands out clones that play from the same records.
 * The template binds the file's offsets to addresses, builds and initialises its actors, and takes
 * its length from the longest animation. A clone copies the actors but borrows the record, and
 * reports to the factory when it is destroyed.
 */
#include "game/animation/Movie.h"

#include <algorithm>
#include <cstdint>

#include "game/animation/Actor.h"
#include "game/animation/BinMovie.h"
#include "game/animation/ImageAnimation.h"
#include "game/animation/MovieFactory.h"

namespace {

// An offset counts from the start of the file, and 0 stands for null: 64 becomes base + 64. The
// result overwrites the offset, so a file may be bound only once; a second pass would add the base
// again.
template <typename T>
T resolve(unsigned char* base, T stored) {
    const int64_t offset = reinterpret_cast<intptr_t>(stored);
    return offset == 0 ? nullptr : reinterpret_cast<T>(base + offset);
}

}  // namespace

Movie::Movie(std::unique_ptr<unsigned char[]> file)
    : ownedRecord(std::move(file)), record(reinterpret_cast<BinMovie*>(ownedRecord.get())), isTemplateMovie(true) {
    // The actors below read the tables through addresses, so binding has to come first.
    Bind(record);
    for (int32_t i = 0; i < record->actorCount; ++i) {
        auto actor = std::make_unique<Actor>(&record->actors[i], record->animations[i]);
        actor->Init(record->strings);
        actors.push_back(std::move(actor));
    }
    updateLength();
}

Movie::Movie(BinMovie* file, float length) : record(file), length(length), isTemplateMovie(false) {}

Movie::~Movie() {
    if (!isTemplateMovie && MovieFactory::instance()) MovieFactory::instance()->releaseMovie(this);
    while (!actors.empty()) actors.pop_back();
}

void Movie::Bind(BinMovie* file) {
    auto* base = reinterpret_cast<unsigned char*>(file);
    file->actors = resolve(base, file->actors);
    file->animations = resolve(base, file->animations);
    file->strings = resolve(base, file->strings);
    // The animation table is itself an array of offsets and is reached through the address
    // resolved just above.
    for (int32_t i = 0; i < file->actorCount; ++i) file->animations[i] = resolve(base, file->animations[i]);
}

std::unique_ptr<Movie> Movie::clone(const Params* params) const {
    std::unique_ptr<Movie> copy(new Movie(record, length));
    for (const auto& actor : actors) copy->actors.push_back(actor->clone(params));
    return copy;
}

void Movie::updateLength() {
    length = -1.0f;
    for (const auto& actor : actors) length = std::max(length, actor->getAnim()->getLength());
}

void Movie::add(std::unique_ptr<Actor> actor) {
    length = std::max(length, actor->getAnim()->getLength());
    actors.push_back(std::move(actor));
}

bool Movie::requiresParams() const {
    return std::any_of(actors.begin(), actors.end(), [](const auto& actor) { return actor->requiresParams(); });
}

void Movie::releaseResources() {
    // The animations are dropped before the buffer that holds their records is freed. Afterwards
    // the movie can be neither cloned nor measured.
    for (auto& actor : actors) actor->setAnim(nullptr);
    ownedRecord.reset();
    record = nullptr;
}
