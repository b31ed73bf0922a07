/*
 * Holds the parameters of a ball type as public fields whose initialisers are the values a type
 * has until something replaces them. Fields that must change together go through setters: a strand
 * setter writes the strand type with all its shared values, and the add methods keep parallel
 * vectors in step. The type also owns its parts, animations and scale curves, so plain pointers to
 * these are good only as long as the template lives. Readers use the fields directly, which means
 * that a value of -1 or an empty string reaches them unfiltered.
 */
#pragma once

#include <array>
#include <cfloat>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/animation/SinAnimTemplate.h"
#include "game/balls/AttenuationFunc.h"
#include "game/balls/BallPartTemplate.h"
#include "game/balls/MubBall.h"

// Every parameter that the balls of one type share, as read from the type's
// ball file. The ball factory owns it for the life of the game; balls,
// strands, the level and the renderers keep plain pointers and read its
// fields directly. It never changes once loaded.
class BallTemplate {
public:
    // States run from 0 to 13. BallPartTemplate.cpp has its own constant for the same count, so
    // the two have to change together.
    static constexpr int STATE_COUNT = 14;
    // Particle-effect state sets: the 14 states, then asleep and on fire.
    static constexpr int PARTICLE_STATE_COUNT = 16;
    // Equal to STATE_COUNT, the first slot after the real states. If the number of states grows,
    // both special slots and PARTICLE_STATE_COUNT have to move up, or a state would share a flag
    // with sleeping.
    static constexpr int PARTICLE_SLEEPING = 14;
    static constexpr int PARTICLE_ONFIRE = 15;
    static constexpr int MAX_SOUNDS_PER_EVENT = 16;

    // A type starts with STRAND_NONE; each strand setter puts in its own value, so after several
    // calls the last one decides.
    enum StrandType : int { STRAND_SPRING = 0, STRAND_ROPE = 1, STRAND_RIGID = 2, STRAND_NONE = 3 };

    // What the three strand setters share.
    struct StrandSettings {
        std::string image;
        std::string inactiveImage;
        int minlen = 0;
        int maxlen2 = 0;
        // Left at -1, it makes the setters clear hasMaxlen1.
        int maxlen1 = -1;
        int shrinklen = 0;
        float maxforce = -1.0f;
        bool walkable = true;
        float thickness = 0.0f;
        float ignitedelay = 0.0f;
        float burnspeed = 0.0f;
        std::string fireparticles;
        std::string burntImage;
    };

    // The values the other defaults follow: "towermass" and "dragmass" start
    // at the mass, the strand thickness at the larger size.
    BallTemplate(const std::string& name, MubBall::Shape shape, int sizeX, int sizeY, float sizeVariation, int mass);
    virtual ~BallTemplate();
    // A part holds plain pointers to animations owned by its template, so a memberwise copy would
    // point into the original and dangle once that was gone.
    BallTemplate(const BallTemplate&) = delete;
    BallTemplate& operator=(const BallTemplate&) = delete;

    void setSpringStrandProperties(const StrandSettings& strand, float springconstmin, float springconstmax,
                                   float dampfac);
    void setRopeStrandProperties(const StrandSettings& strand, float springconstmin, float springconstmax,
                                 float dampfac);
    // The mass, cut towards zero, replaces the type's only when above 0.
    void setRigidStrandProperties(const StrandSettings& strand, float mass);

    void setShadowImageId(const std::string& image, bool additive);
    void setSelectionMarker(const std::string& dragImage, const std::string& detachImage, float rotSpeed);
    void setDetachStrandInfo(const std::string& image, int maxLength);
    void setSplatImageIds(const std::vector<std::string>& ids) { splatImageIds = ids; }
    void setFlingParams(float strandMaxLength, float forceFactor);
    float getFlingStrandMaxLength() const { return flingStrandMaxLength; }
    float getFlingForceFactor() const { return flingForceFactor; }
    // The force factor alone decides; the strand length has no say. DetachmentStrand applies no
    // pull to balls of a type that can fling.
    bool canFling() const { return flingForceFactor > 0.0f; }
    const std::string& getDetachStrandImageId() const { return detachStrandImage; }
    // DetachmentStrand compares its length with this by a strict "greater than", so with the
    // default of 0 any stretch at all is long enough.
    int getDetachStrandMaxLength() const { return detachStrandMaxLength; }

    // A type added twice gets two entries; the counts are not merged.
    void addContents(const std::string& type, int count);
    void removeContents(size_t index);
    int getContainsCountTotal() const;

    // Replaces any earlier list of the event. An event never set has no entry in the map, so a
    // reader should use find rather than at.
    void setSoundIds(MubBall::SoundEvent event, const std::vector<std::string>& ids) { soundIds[event] = ids; }

    // Appends an effect that runs in no state yet; returns its index.
    int addParticleEffectId(const std::string& id);
    // "sleeping", "onfire" or a state name; false for any other name.
    bool addParticleEffectState(int index, const std::string& stateName);
    void setParticleEffectDepth(int index, float depth);
    int getParticleEffectsCount() const { return int(particleEffectIds.size()); }
    // This and the depth getter do not check the index, unlike the particleEffectAppliesTo
    // methods: it must be from 0 to getParticleEffectsCount() - 1.
    const std::string& getParticleEffectId(int index) const { return particleEffectIds[size_t(index)]; }
    float getParticleEffectDepth(int index) const { return particleEffectDepths[size_t(index)]; }
    bool particleEffectAppliesTo(int index, int state) const;
    bool particleEffectAppliesToSleeping(int index) const;
    bool particleEffectAppliesToOnFire(int index) const;

    std::string name;
    int sizeX;
    int sizeY;
    float sizeVariation;
    int mass;
    int towermass;
    int dragmass;
    int strands = 0;
    float walkspeed = 0.0f;
    float climbspeed = 0.0f;
    float speedvariance = 0.0f;
    float antigrav = 0.0f;
    bool isantigravattached = false;
    bool isantigravunattached = false;
    float dampening = 0.0f;
    bool draggable = true;
    bool detachable = true;
    bool invulnerable = false;
    bool stickyattached = false;
    bool stickyunattached = false;
    bool grumpy = false;
    bool isStatic = false;  // the file's "static"
    bool staticwhensleeping = false;
    unsigned int blinkcolor = 0;  // 0: never blinks
    float jumpMin = 0.2f;
    float jumpMax = 1.8f;
    bool collideattached = false;
    bool collidewithattached = false;
    bool stuckattachment = false;
    bool fallingattachment = false;
    MubBall::Shape shape;
    float walkforce = 200.0f;
    bool suckable = true;
    bool autobounds = true;
    bool autoboundsunattached = false;
    float burntime = 0.0f;
    float detonateforce = 0.0f;
    float detonateradius = 0.0f;
    bool autoattach = false;
    bool climber = true;
    std::string material;
    // Parallel to contentsTypes: the count at an index belongs to the type at the same index.
    // Change them through addContents and removeContents, which treat both alike.
    std::vector<int> contentsCounts;
    std::vector<std::string> contentsTypes;
    std::string popsound;
    std::string popparticles;
    std::string explosionparticles;
    float popduration = 0.0f;
    float popdelayMin = 0.0f;
    float popdelayMax = 0.0f;
    bool hideeyes = true;
    bool isbehindstrands = false;
    // The lowest finite float: a distance is 0 or more, so none is at or below this default.
    float wakedist = -FLT_MAX;
    std::string spawn;
    float decay = -1.0f;
    float flingForceFactor = 0.0f;
    float flingStrandMaxLength = 0.0f;
    bool autodisable = false;
    bool stacking = false;
    // The largest finite float, so as an upper limit it cuts off no finite force.
    float maxdragforce = FLT_MAX;
    float dragdampeningfactor = 0.6f;
    bool alwayslookatmouse = false;
    bool hingedrag = false;
    float maxattachspeed = 10.0f;
    bool jumponwakeup = false;
    float thrust = 0.0f;
    bool distantsounds = true;
    std::string shadowImage;
    bool shadowAdditive = false;
    int strandType = STRAND_NONE;
    float springconstmax = 0.0f;
    float springconstmin = 0.0f;
    float dampfac = 0.0f;
    int maxlen1 = -1;
    int maxlen2 = -1;  // -1 and minlen -1 until a strand is set
    int minlen = -1;
    int shrinklen = -1;
    float maxforce = -1.0f;
    // Has no initialiser because the constructor derives it from the sizes; a strand setter later
    // replaces it.
    float thickness;
    // Tells something about maxlen1 only after a strand setter has run; until then it is true
    // while maxlen1 is -1.
    bool hasMaxlen1 = true;
    bool walkable = true;
    std::string strandImage;
    std::string strandInactiveImage;
    float ignitedelay = 0.0f;
    float burnspeed = 0.0f;
    std::string fireparticles;
    std::string burntImage;
    std::string detachStrandImage;
    int detachStrandMaxLength = 0;
    std::string markerDragImage;
    std::string markerDetachImage;
    float markerRotSpeed = 2.2f;
    // The constructor gives all four curves a value. BallFactory::makeAttenuationFunction returns
    // null for text it cannot use, so assigning its result here unchecked would leave the pointer
    // empty.
    std::unique_ptr<AttenuationFunc> deselectScale;
    std::unique_ptr<AttenuationFunc> selectScale;
    std::unique_ptr<AttenuationFunc> dropScale;
    std::unique_ptr<AttenuationFunc> dragScale;
    std::vector<std::unique_ptr<BallPartTemplate>> parts;
    // Owns the animations that the anims lists of the parts point to. The vector may grow without
    // harm, as the objects stay where they are, but removing one leaves its part with a dangling
    // pointer.
    std::vector<std::unique_ptr<SinAnimTemplate>> sinAnims;
    std::vector<std::string> splatImageIds;
    std::map<MubBall::SoundEvent, std::vector<std::string>> soundIds;
    std::array<float, STATE_COUNT> stateScales;
    // This and the next two vectors have one entry per effect, in the same order. The index from
    // addParticleEffectId is valid for all three.
    std::vector<std::string> particleEffectIds;
    std::vector<std::array<bool, PARTICLE_STATE_COUNT>> particleEffectStates;
    std::vector<float> particleEffectDepths;

private:
    // Private so that the strand type and the values special to it are set in one call.
    void setCommonStrandProperties(StrandType type, const StrandSettings& strand);
};
