/*
 * Turns a part template into the part one ball carries. Construction rolls the image and base
 * offset once, works out the pupil's range and makes the animations. Later calls only store new
 * targets, pupil offsets and stretch values, which whoever moves and draws the ball reads back.
 * The template is used through a bare pointer long after construction, so it must outlive the
 * part.
 */
#include "game/render/BallPart.h"

#include <algorithm>
#include <cstdlib>

#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "game/animation/SinAnimTemplate.h"
#include "game/balls/BallPartTemplate.h"

namespace {

// An integer from low to high; the loader keeps high at or above low.
int pickBetween(int low, int high) {
    // Widened to long long because high - low + 1 can overflow an int. For -3 to 3 the span is 7,
    // rand() % 7 gives 0 to 6, and the result runs from -3 to 3.
    long long span = (long long)high - low + 1;
    if (span <= 0) return low;
    return int(low + (long long)std::rand() % span);
}

// Goes from base towards rangeMax for positive n and towards rangeMin for negative n, each side
// with its own distance. With base 2 and range -10 to 6, n = 0.5 gives 4 and n = -0.5 gives -4; n
// = 0 stays at base.
float leanTowards(float base, float rangeMin, float rangeMax, float n) {
    return n >= 0.0f ? base + (rangeMax - base) * n : base - (rangeMin - base) * n;
}

}  // namespace

BallPart::BallPart(BallPartTemplate* source) : partTemplate(source) {
    const BallPartTemplate& t = *source;
    if (!t.images.empty()) image = Dez::Environment::getImage(t.images[size_t(std::rand()) % t.images.size()]);
    baseOffset.y = float(pickBetween(t.yMin, t.yMax));
    baseOffset.x = float(pickBetween(t.xMin, t.xMax));
    if (t.isEye) {
        std::string pupil = t.getPupilImageId();
        if (!pupil.empty()) pupilImage = Dez::Environment::getImage(pupil);
        float half = image ? float(std::min(image->getWidth(), image->getHeight())) * 0.5f : 0.0f;
        // Half the image's shorter side less the inset, but at least 1: a 40 by 30 image with
        // inset 5 gives 10. Without an image the floor of 1 applies unless the inset is negative.
        pupilRange = std::max(1.0f, half - t.pupilInset);
    }
    hasRange = t.xrangeMin != 0 || t.xrangeMax != 0 || t.yrangeMin != 0 || t.yrangeMax != 0;
    createAnimations();
}

BallPart::BallPart(const BallPart& other)
    : image(other.image),
      baseOffset(other.baseOffset),
      pupilOffset(other.pupilOffset),
      pupilImage(other.pupilImage),
      pupilRange(other.pupilRange),
      partTemplate(other.partTemplate),
      hasRange(other.hasRange),
      normalizedTarget(other.normalizedTarget),
      targetOffset(other.targetOffset),
      currentOffset(other.currentOffset),
      tempStretchMaxSpeed(other.tempStretchMaxSpeed),
      tempStretchParallel(other.tempStretchParallel),
      tempStretchPerpendicular(other.tempStretchPerpendicular) {
    // The animations are held by unique_ptr and cannot be copied. This needs partTemplate, which
    // the initialiser list has already set.
    createAnimations();
}

BallPart::~BallPart() = default;

void BallPart::createAnimations() {
    for (SinAnimTemplate* anim : partTemplate->anims)
        if (anim->appliesTo(partTemplate->name)) animations.push_back(anim->createAnim());
}

void BallPart::setNormalizedTargetPosition(const RozAva::Vector2& n) {
    normalizedTarget = n;
    const BallPartTemplate& t = *partTemplate;
    targetOffset.x = leanTowards(baseOffset.x, float(t.xrangeMin), float(t.xrangeMax), n.x);
    targetOffset.y = leanTowards(baseOffset.y, float(t.yrangeMin), float(t.yrangeMax), n.y);
}

void BallPart::setPupilDirection(const RozAva::Vector2& direction) {
    pupilOffset = direction * pupilRange;
}

float BallPart::getStretchMaxSpeed() const {
    // A positive temporary maximum speed is the switch for all three stretch getters, so setting a
    // speed of 0 or less leaves the template's values in force.
    return tempStretchMaxSpeed > 0.0f ? tempStretchMaxSpeed : partTemplate->stretchMaxSpeed;
}

float BallPart::getStretchParallel() const {
    return tempStretchMaxSpeed > 0.0f ? tempStretchParallel : partTemplate->stretchParallel;
}

float BallPart::getStretchPerpendicular() const {
    return tempStretchMaxSpeed > 0.0f ? tempStretchPerpendicular : partTemplate->stretchPerpendicular;
}

void BallPart::setTemporaryStretchParams(float maxSpeed, float parallel, float perpendicular) {
    tempStretchMaxSpeed = maxSpeed;
    tempStretchParallel = parallel;
    tempStretchPerpendicular = perpendicular;
}

void BallPart::unsetTemporaryStretchParams() {
    setTemporaryStretchParams(-1.0f, -1.0f, -1.0f);
}
