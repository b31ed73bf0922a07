#include "engine/core/Positionable.h"

#include <cmath>

namespace RozAva {

Positionable::Positionable(const Positionable& other)
    : Cloneable(other),
      position(other.position),
      rotation(other.rotation),
      anchor(other.anchor),
      followAnchorRotation(other.followAnchorRotation) {}

std::unique_ptr<Cloneable> Positionable::clone(CopyMap* map) {
    return recorded(std::make_unique<Positionable>(*this), map);
}

void Positionable::remap(CopyMap& map) {
    if (!anchor) return;
    anchor = dynamic_cast<Positionable*>(map[anchor]);
    dirty = true;
}

const Vector2& Positionable::getPosition() {
    if (!anchor) return position;
    if (!dirty) return worldPosition;

    worldPosition = anchor->getPosition();
    if (followAnchorRotation) {
        const double theta = anchor->getRotation();
        const double s = std::sin(theta);
        const double c = std::cos(theta);
        worldPosition.x = static_cast<float>(worldPosition.x + (position.x * c - position.y * s));
        worldPosition.y = static_cast<float>(worldPosition.y + (position.x * s + position.y * c));
    } else {
        worldPosition.x += position.x;
        worldPosition.y += position.y;
    }
    dirty = false;
    return worldPosition;
}

void Positionable::setPosition(float x, float y) {
    position = Vector2(x, y);
    dirty = true;
}

void Positionable::setPosition(const Vector2& p) {
    position = p;
    dirty = true;
}

void Positionable::addPosition(const Vector2& delta) {
    position.x += delta.x;
    position.y += delta.y;
    dirty = true;
}

float Positionable::getRotation() {
    if (anchor && followAnchorRotation) return anchor->getRotation() + rotation;
    return rotation;
}

void Positionable::setRotation(float radians) {
    rotation = radians;
}

void Positionable::setAnchor(Positionable* newAnchor, bool followRotation) {
    anchor = newAnchor;
    followAnchorRotation = followRotation;
    dirty = true;
}

}  // namespace RozAva
