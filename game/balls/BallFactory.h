#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/balls/BallFileAttributes.h"
#include "game/balls/MubBall.h"

class AttenuationFunc;
class BallPartTemplate;
class BallTemplate;
class SinAnimTemplate;
class SinVarianceTemplate;
class TiXmlElement;

namespace RozAva {
class TickClock;
}

// Owns every ball type of the game. A type is read the first time it is
// asked for, from "res/balls/<type>/balls.xml" with its resource list
// "res/balls/<type>/resources.xml" (loaded as the group "ball_<type>"), and
// kept until the factory goes. The game object creates the factory in its
// init and destroys it in its destructor. The balls it makes run on the
// clock it was made with, which outlives them.
class BallFactory {
public:
    // A state name that names no state.
    static constexpr int NO_STATE = 999;

    static void init(const RozAva::TickClock& clock);
    static void destroy();
    static BallFactory* instance() { return gInstance.get(); }

    // Sound-event names of ball files; filled by init, emptied by destroy.
    static std::map<std::string, MubBall::SoundEvent> gSoundMap;

    virtual ~BallFactory();

    // The template of a type, loaded on first request, with the types it
    // contains and spawns. Null when the type cannot be loaded; a failed
    // type is not read again.
    BallTemplate* getTemplate(const std::string& type);

    // A new ball of the type with an empty id; null, with a log line, for a
    // type without a template.
    std::unique_ptr<MubBall> create(const std::string& type);
    // The same on another clock (the balls a ball carries run on its own).
    std::unique_ptr<MubBall> create(const std::string& type, const RozAva::TickClock& onClock);
    // The same, placed at (x, y) with velocity (vx, vy).
    std::unique_ptr<MubBall> create(const std::string& type, float x, float y, float vx, float vy);

    // The MubBall::State of a state name of ball files; NO_STATE otherwise.
    static int getStateByName(const std::string& name);
    // A curve from its text: the duration, then at least two samples. Null
    // for fewer numbers, a duration not above 0 or a number not finite.
    static std::unique_ptr<AttenuationFunc> makeAttenuationFunction(const std::string& text);

    const std::vector<std::unique_ptr<SinVarianceTemplate>>& getSinVariances() const { return sinVariances; }

private:
    explicit BallFactory(const RozAva::TickClock& clock);

    std::unique_ptr<BallTemplate> loadTemplate(const std::string& path);
    std::unique_ptr<BallTemplate> loadBall(TiXmlElement* element);
    std::unique_ptr<BallTemplate> constructFromRoot(BallFileAttributes& root);
    void readLaterRootAttributes(BallFileAttributes& root, BallTemplate* t);
    void readContents(BallFileAttributes& root, BallTemplate* t);
    void readCurves(BallFileAttributes& root, BallTemplate* t);
    void readStateScales(BallFileAttributes& root, BallTemplate* t);
    void loadChild(TiXmlElement* child, BallTemplate* t);
    void loadStrand(TiXmlElement* element, BallTemplate* t);
    void loadSound(TiXmlElement* element, BallTemplate* t);
    void loadParticles(TiXmlElement* element, BallTemplate* t);
    std::unique_ptr<BallPartTemplate> loadPart(TiXmlElement* element);
    void readPartStates(BallFileAttributes& part, BallPartTemplate* t);
    std::unique_ptr<SinAnimTemplate> loadSinAnim(TiXmlElement* element);
    void loadSinVariance(TiXmlElement* element, BallTemplate* t);
    void linkAnimationsToParts(BallTemplate* t);
    void loadResources(const std::string& type);
    void loadRelatedTypes(BallTemplate* t);
    bool contentsLeadTo(const std::string& from, const std::string& target, std::set<std::string>& seen);

    static std::unique_ptr<BallFactory> gInstance;

    const RozAva::TickClock& clock;
    std::map<std::string, std::unique_ptr<BallTemplate>> templates;
    std::set<std::string> failedTypes;
    std::vector<std::unique_ptr<SinVarianceTemplate>> sinVariances;
    BallFileAttributes::Report report;  // of the file being read
};
