#pragma once

#include "engine/core/Vector2.h"
#include "physics/Spring.h"

class MubBall;

namespace Dez {
class Image;
}

// The temporary spring from a held ball to the pointer that pulls an attached
// ball off its structure or aims a fling; its pull rises with its length and
// so does the pitch of its fling sound. It has no ODE body of its own.
class DetachmentStrand : public ZezuZod::Spring {
public:
    static constexpr int kMaxFlingSoundLevel = 9;

    explicit DetachmentStrand(MubBall* ball);
    DetachmentStrand& operator=(const DetachmentStrand&) = delete;

    void addedToWorld(ZezuZod::World* world) override { recordWorld(world); }
    void removedFromWorld() override { recordWorld(nullptr); }
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override { Spring::remap(map); }
    float applyForces() override;
    float getLength() override;

    // Moves the pointer's end; with a maximum length above 0 the fling sound
    // steps one level toward the length's share of it.
    void setEndPoint(const RozAva::Vector2& point, float maxLength);
    const RozAva::Vector2& getEndPoint() const { return endPoint; }
    bool isLongEnoughForDetachment();
    bool isSnappingBack();
    // Null once the ball has left the world.
    MubBall* getBall() const;
    Dez::Image* getImage() const { return image; }
    int getFlingSoundLevel() const { return flingSoundLevel; }

private:
    DetachmentStrand(const DetachmentStrand& other) = default;

    Dez::Image* image = nullptr;
    RozAva::Vector2 endPoint;
    int flingSoundLevel = 0;
};
