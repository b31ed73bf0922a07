// Entries of the content readers: materials, keyframe animations, movies,
// scenes, effects and islands. Each reads its file and then uses what it read
// as the game would: ticked, drawn, played.
#include <tinyxml.h>

#include <cfloat>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/XmlFileLoader.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/FuzzWorld.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/ImageAnimation.h"
#include "game/animation/Movie.h"
#include "game/animation/MovieFactory.h"
#include "game/animation/MoviePlayer.h"
#include "game/animation/MovieStage.h"
#include "game/content/SceneFactory.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectsFactory.h"
#include "game/flow/Island.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/IslandLevelMarker.h"
#include "game/flow/Rez.h"
#include "game/profile/PlayerProfile.h"
#include "physics/Material.h"
#include "physics/MaterialFactory.h"

namespace fuzzing {

namespace {

// The times at which a record is played: before, through and after its length.
const float kPlayTimes[] = {-1.0f, 0.0f, 0.05f, 0.5f, 1.0f, 2.5f, 10.0f, 1e6f};

RecordingGraphics& graphics() {
    return FuzzWorld::current().environment().recording();
}

// The values of an attribute over every element of a file, in document order.
std::vector<std::string> attributeValues(const std::string& path, const char* name) {
    std::vector<std::string> values;
    TiXmlDocument document;
    if (!Dez::XmlFileLoader::load(document, path)) return values;
    std::vector<TiXmlElement*> pending{document.RootElement()};
    while (!pending.empty()) {
        TiXmlElement* element = pending.back();
        pending.pop_back();
        if (!element) continue;
        if (const char* value = element->Attribute(name)) values.push_back(value);
        for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            pending.push_back(child);
    }
    return values;
}

// Puts a fresh factory of T in place of the game's for the life of the object.
template <typename T>
class StandIn {
public:
    StandIn() : kept(std::move(T::gInstance)) { T::gInstance = nullptr; }
    ~StandIn() {
        T::destroy();
        T::gInstance = std::move(kept);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

private:
    // The factory's own kind of holder: a plain pointer or a unique_ptr.
    decltype(T::gInstance) kept;
};

void play(const ImageAnimation& animation) {
    std::string sound;
    float last = -2.0f;
    for (float t : kPlayTimes) {
        animation.applyTransform(t, 0.0f, &graphics());
        animation.getAlpha(t, 0.0f);
        animation.getColor(t, 0.0f);
        animation.getSoundId(last, t, 0.0f, &sound);
        last = t;
    }
    graphics().clear();
}

// Every update is followed by a frame only at the end: the first frame and a
// later one cover what drawing does with a scene.
void tickAndDraw(Dez::Scene& scene, int updates) {
    for (int i = 0; i < updates; ++i) {
        scene.tick(float(i) / 50.0f, 1.0f, false);
        if (i != 0 && i != updates - 1) continue;
        scene.draw(&graphics(), -FLT_MAX, FLT_MAX, true);
        scene.drawOverlays(&graphics());
        graphics().clear();
    }
}

}  // namespace

void readMaterials(const uint8_t* data, size_t size) {
    FuzzWorld::current().write("res/fuzz/materials.xml", data, size);
    StandIn<MaterialFactory> standIn;
    MaterialFactory::init("res/fuzz/materials.xml");
    for (const std::string& id : attributeValues("res/fuzz/materials.xml", "id")) {
        if (ZezuZod::Material* material = MaterialFactory::instance()->get(id))
            require(material->friction == material->friction, "a material's numbers are numbers");
    }
}

void readAnimation(const uint8_t* data, size_t size) {
    FuzzWorld::current().write("res/fuzz/FuzzAnim.anim.binuni", data, size);
    AnimationFactory* animations = AnimationFactory::instance();
    if (!animations->loadAnim("FuzzAnim", "res/fuzz", false)) return;
    std::unique_ptr<ImageAnimation> animation = animations->getAnim("FuzzAnim");
    play(*animation);
    animation->setIsLooping(true);
    animation->setSpeed(3.0f);
    play(*animation);
    animation.reset();
    animations->unloadAnim("FuzzAnim");
}

// The player is only drawn, never ticked, so it never reaches its stage.
class UnusedStage : public MovieStage {
public:
    void addMoviePlayer(MoviePlayer*) override {}
    void removeMoviePlayer(MoviePlayer*) override {}
    int getPrimaryMouseId() const override { return -1; }
    void setLevelRenderingEnabled(bool) override {}
};

void readMovie(const uint8_t* data, size_t size) {
    FuzzWorld::current().write("res/movie/FuzzMovie/FuzzMovie.movie.binuni", data, size);
    MovieFactory::Params params = {{"LEVEL_NAME", Dez::UString("Fuzz")}, {"ISLAND_ICON", Dez::UString("IMAGE_X")}};
    std::unique_ptr<Movie> movie = MovieFactory::instance()->getMovie("FuzzMovie", &params);
    if (!movie) return;
    // The player owns the clone; deleting it unloads the movie.
    UnusedStage stage;
    MoviePlayer player(stage, "FuzzMovie", std::move(movie), true, false, false);
    for (float t : kPlayTimes) player.draw(&graphics(), t, 1.0f, 640.0f, 360.0f);
    graphics().clear();
}

void readScene(const uint8_t* data, size_t size) {
    FuzzWorld::current().write("res/fuzz/FuzzScene.scene", data, size);
    SceneFactory::SceneHandle scene = SceneFactory::instance()->getScene("FuzzScene", "res/fuzz");
    tickAndDraw(*scene, 5);
}

void readEffects(const uint8_t* data, size_t size) {
    FuzzWorld::current().write("res/fuzz/fx.xml", data, size);
    StandIn<EffectsFactory> standIn;
    EffectsFactory::init("res/fuzz/fx.xml", FuzzWorld::current().game().getTickClock());
    Dez::Scene scene("effects", false);
    for (const std::string& name : attributeValues("res/fuzz/fx.xml", "name")) {
        std::unique_ptr<Effect> effect(EffectsFactory::instance()->create("", name, 0.0f));
        if (effect) scene.addObject(std::move(effect));
    }
    tickAndDraw(scene, 30);
}

void readIsland(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::current();
    static const std::string original = world.read("res/islands/island1.xml");
    world.write("res/islands/island1.xml", data, size);
    std::unique_ptr<Island> island = IslandFactory::instance()->loadIsland(0);
    world.write("res/islands/island1.xml", original);
    PlayerProfile player(0, "Player,0,0,1,Foothold,10,10,10,0,_,_,0");
    for (int i = 0; i < island->getLevelMarkerCount(); ++i) {
        IslandLevelMarker* marker = island->getLevelMarker(i);
        player.isLevelPlayable(marker, "Foothold");
        island->getNextLevelMarker(marker->getId());
        for (int p = 0; p < marker->getPrerequisiteCount(); ++p) marker->dependsOn(marker->getPrerequisite(p));
    }
}

}  // namespace fuzzing
