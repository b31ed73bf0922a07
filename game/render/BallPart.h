#pragma once

#include <memory>
#include <vector>

#include "engine/core/Vector2.h"
#include "game/animation/Animation.h"

namespace Dez {
class Image;
}

class BallPartTemplate;

// One drawn part of one ball, made from its type's part template: the image
// and offset this ball picked, where the part is heading as the ball leans,
// the pupil of an eye and the part's own sine animations.
class BallPart {
public:
    explicit BallPart(BallPartTemplate* partTemplate);
    // For a copied ball: every field taken over, fresh animations made from
    // the template.
    BallPart(const BallPart& other);
    BallPart& operator=(const BallPart&) = delete;
    virtual ~BallPart();

    // Stores the lean vector n (each axis in [-1, 1]) and heads for the
    // offset range edge it points to.
    void setNormalizedTargetPosition(const RozAva::Vector2& n);
    RozAva::Vector2 getTargetPosition() const { return targetOffset; }
    void setPupilDirection(const RozAva::Vector2& direction);

    // The temporary stretch while one is set, else the template's.
    float getStretchMaxSpeed() const;
    float getStretchParallel() const;
    float getStretchPerpendicular() const;
    void setTemporaryStretchParams(float maxSpeed, float parallel, float perpendicular);
    void unsetTemporaryStretchParams();

    Dez::Image* image = nullptr;
    RozAva::Vector2 baseOffset;   // world units, y up
    RozAva::Vector2 pupilOffset;  // pixels of the part's image, y up
    Dez::Image* pupilImage = nullptr;
    float pupilRange = 0.0f;
    BallPartTemplate* partTemplate;  // not owned
    bool hasRange = false;
    RozAva::Vector2 normalizedTarget;
    RozAva::Vector2 targetOffset;
    RozAva::Vector2 currentOffset;
    float tempStretchMaxSpeed = -1.0f;
    float tempStretchParallel = -1.0f;
    float tempStretchPerpendicular = -1.0f;
    std::vector<std::unique_ptr<Animation>> animations;

private:
    void createAnimations();
};
