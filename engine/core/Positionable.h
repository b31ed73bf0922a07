#pragma once

#include "engine/core/Cloneable.h"
#include "engine/core/Vector2.h"

namespace RozAva {

// A position and rotation, optionally relative to an anchor. The world
// position of an anchored object is cached and recomputed only while dirty.
class Positionable : public Cloneable {
public:
    Positionable() = default;
    Positionable(const Positionable& other);
    Positionable& operator=(const Positionable&) = default;
    ~Positionable() override = default;

    std::unique_ptr<Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;
    virtual const Vector2& getPosition();
    virtual void setPosition(float x, float y);
    virtual void setPosition(const Vector2& p);
    virtual void addPosition(const Vector2& delta);
    virtual float getRotation();
    virtual void setRotation(float radians);

    void setAnchor(Positionable* anchor, bool followRotation);

protected:
    bool dirty = true;
    Vector2 position;
    float rotation = 0.0f;
    Positionable* anchor = nullptr;
    Vector2 worldPosition;
    bool followAnchorRotation = true;
};

}  // namespace RozAva
