#pragma once

#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/SceneObject.h"

// The exit pipe: the polyline of axis-aligned world points that captured
// balls travel along, from the exit out of the level, and whether it is
// active (open) while the exit sucks.
class Pipe : public Dez::SceneObject {
public:
    explicit Pipe(const std::string& type);
    Pipe(const Pipe& other) = default;

    Pipe* clone(CopyMap* map) override;

    void add(const RozAva::Vector2& point) { points.push_back(point); }
    const std::vector<RozAva::Vector2>& getPoints() const { return points; }
    const std::string& getType() const { return type; }

    // Activating records the game time of the activation.
    void setActive(bool on);
    bool isActive() const { return active; }
    float getActivationTime() const { return activationTime; }

private:
    std::string type;
    std::vector<RozAva::Vector2> points;
    bool active = false;
    float activationTime = -1.0f;
};
