/*
 * Fills in the shared parameters of a ball type, in steps. The constructor sets the defaults that
 * depend on size and mass, then the strand setters overwrite the strand fields as a group, and the
 * add methods append contents and particle effects. Contents and effects are kept in parallel
 * vectors, so an entry is the same index in each of them. The particle queries check their index
 * and answer false for one out of range.
 */
#include "game/balls/BallTemplate.h"

#include <algorithm>
#include <climits>
#include <numeric>

#include "game/balls/BallFactory.h"

namespace {

std::unique_ptr<AttenuationFunc> curve(float duration, std::initializer_list<float> samples) {
    return std::make_unique<AttenuationFunc>(duration, int(samples.size()), samples.begin());
}

}  // namespace

// The derived defaults use the parameters, not the fields, so they do not depend on the order in
// which the members are declared. Sizes 30 and 50 give a thickness of 50.
BallTemplate::BallTemplate(const std::string& name, MubBall::Shape shape, int sizeX, int sizeY, float sizeVariation,
                           int mass)
    : name(name),
      sizeX(sizeX),
      sizeY(sizeY),
      sizeVariation(sizeVariation),
      mass(mass),
      towermass(mass),
      dragmass(mass),
      shape(shape),
      thickness(float(std::max(sizeX, sizeY))),
      deselectScale(curve(0.24f, {1.3f, 0.9f, 1.1f, 1.0f})),
      selectScale(curve(0.2f, {1.6f, 1.35f})),
      dropScale(curve(0.3f, {1.5f, 1.2f, 1.1f, 1.0f})),
      dragScale(curve(0.2f, {1.85f, 1.25f, 1.0f})) {
    // The array has no initialiser of its own, so without this the scales would hold indeterminate
    // values.
    stateScales.fill(1.0f);
}

BallTemplate::~BallTemplate() = default;

// Overwrites every shared strand field, including those left at their StrandSettings defaults. An
// unset thickness therefore replaces the size-based one with 0; a caller who wants to keep that
// value has to pass it in.
void BallTemplate::setCommonStrandProperties(StrandType type, const StrandSettings& strand) {
    strandType = type;
    strandImage = strand.image;
    strandInactiveImage = strand.inactiveImage;
    minlen = strand.minlen;
    maxlen2 = strand.maxlen2;
    maxlen1 = strand.maxlen1;
    // -1 stands for no maxlen1; any other value, 0 included, counts as set.
    hasMaxlen1 = strand.maxlen1 != -1;
    shrinklen = strand.shrinklen;
    maxforce = strand.maxforce;
    walkable = strand.walkable;
    thickness = strand.thickness;
    ignitedelay = strand.ignitedelay;
    burnspeed = strand.burnspeed;
    fireparticles = strand.fireparticles;
    burntImage = strand.burntImage;
}

void BallTemplate::setSpringStrandProperties(const StrandSettings& strand, float constMin, float constMax,
                                             float damping) {
    setCommonStrandProperties(STRAND_SPRING, strand);
    springconstmin = constMin;
    springconstmax = constMax;
    dampfac = damping;
}

void BallTemplate::setRopeStrandProperties(const StrandSettings& strand, float constMin, float constMax,
                                           float damping) {
    setCommonStrandProperties(STRAND_ROPE, strand);
    springconstmin = constMin;
    springconstmax = constMax;
    dampfac = damping;
}

// Leaves the spring constants and dampfac as they were. A strandMass of 2.7 makes the mass 2,
// while 0.5 keeps the old one; the upper bound is the first float above the int range, so the cast
// cannot overflow. towermass and dragmass do not follow the new mass.
void BallTemplate::setRigidStrandProperties(const StrandSettings& strand, float strandMass) {
    setCommonStrandProperties(STRAND_RIGID, strand);
    // A mass that cuts to 0 would reach the physics engine as a body without
    // mass, which it refuses.
    if (strandMass >= 1.0f && strandMass < 2147483648.0f) mass = int(strandMass);
}

void BallTemplate::setShadowImageId(const std::string& image, bool additive) {
    shadowImage = image;
    shadowAdditive = additive;
}

void BallTemplate::setSelectionMarker(const std::string& dragImage, const std::string& detachImage, float rotSpeed) {
    markerDragImage = dragImage;
    markerDetachImage = detachImage;
    markerRotSpeed = rotSpeed;
}

void BallTemplate::setDetachStrandInfo(const std::string& image, int maxLength) {
    detachStrandImage = image;
    detachStrandMaxLength = maxLength;
}

void BallTemplate::setFlingParams(float strandMaxLength, float forceFactor) {
    flingStrandMaxLength = strandMaxLength;
    flingForceFactor = forceFactor;
}

void BallTemplate::addContents(const std::string& type, int count) {
    contentsTypes.push_back(type);
    contentsCounts.push_back(count);
}

// Later entries move down by one, so a loop that removes while counting up must not advance after
// a removal. An index past the end is ignored.
void BallTemplate::removeContents(size_t index) {
    if (index >= contentsTypes.size()) return;
    contentsTypes.erase(contentsTypes.begin() + long(index));
    contentsCounts.erase(contentsCounts.begin() + long(index));
}

int BallTemplate::getContainsCountTotal() const {
    // The 0LL start makes the sum run in long long: two counts of 2000000000 add up to 4000000000,
    // which is then returned as INT_MAX instead of overflowing.
    long long total = std::accumulate(contentsCounts.begin(), contentsCounts.end(), 0LL);
    return int(std::min<long long>(total, INT_MAX));
}

// The three vectors must grow together, because the other effect methods check an index against
// the ids alone and then use it in all three.
int BallTemplate::addParticleEffectId(const std::string& id) {
    particleEffectIds.push_back(id);
    particleEffectStates.emplace_back().fill(false);
    particleEffectDepths.push_back(-0.00001f);
    return int(particleEffectIds.size()) - 1;
}

bool BallTemplate::addParticleEffectState(int index, const std::string& stateName) {
    if (index < 0 || index >= getParticleEffectsCount()) return false;
    // The two special names are tested first, as they have flags beyond the real states. An
    // unknown name comes back as NO_STATE, 999, and fails the range test below.
    int flag = stateName == "sleeping" ? PARTICLE_SLEEPING
               : stateName == "onfire" ? PARTICLE_ONFIRE
                                       : BallFactory::getStateByName(stateName);
    if (flag < 0 || flag >= PARTICLE_STATE_COUNT) return false;
    particleEffectStates[size_t(index)][size_t(flag)] = true;
    return true;
}

void BallTemplate::setParticleEffectDepth(int index, float depth) {
    if (index >= 0 && index < getParticleEffectsCount()) particleEffectDepths[size_t(index)] = depth;
}

bool BallTemplate::particleEffectAppliesTo(int index, int state) const {
    // The limit is STATE_COUNT, not the width of the flag array, so 14 and 15 are refused here;
    // those two flags have their own queries.
    if (index < 0 || index >= getParticleEffectsCount() || state < 0 || state >= STATE_COUNT) return false;
    return particleEffectStates[size_t(index)][size_t(state)];
}

bool BallTemplate::particleEffectAppliesToSleeping(int index) const {
    return index >= 0 && index < getParticleEffectsCount() &&
           particleEffectStates[size_t(index)][PARTICLE_SLEEPING];
}

bool BallTemplate::particleEffectAppliesToOnFire(int index) const {
    return index >= 0 && index < getParticleEffectsCount() && particleEffectStates[size_t(index)][PARTICLE_ONFIRE];
}
