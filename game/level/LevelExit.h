#pragma once

#include <string>
#include <vector>

#include "engine/core/Positionable.h"

// The level's exit: a world position, the radius within which it sucks, and
// the ball types it accepts (all of them while its filter is empty).
class LevelExit : public RozAva::Positionable {
public:
    LevelExit(float x, float y, float radius);
    LevelExit(const LevelExit& other) = default;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;

    // The point lies less than the radius from the exit.
    bool canSuck(const RozAva::Vector2& point);
    bool canSuck(const std::string& typeName) const;
    bool isSelective() const { return !filter.empty(); }
    // Type names split at commas and blanks.
    void setFilter(const std::string& text);
    const std::vector<std::string>& getFilter() const { return filter; }

    float radius;

private:
    std::vector<std::string> filter;
};
