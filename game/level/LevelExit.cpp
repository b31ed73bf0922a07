#include "game/level/LevelExit.h"

#include <algorithm>
#include <cmath>

#include "game/content/AttributeParsers.h"

LevelExit::LevelExit(float x, float y, float r) : radius(r) {
    setPosition(x, y);
}

std::unique_ptr<RozAva::Cloneable> LevelExit::clone(CopyMap* map) {
    return recorded(std::make_unique<LevelExit>(*this), map);
}

bool LevelExit::canSuck(const RozAva::Vector2& point) {
    // Asked for every ball on every update and for ball contacts near the
    // exit: squared lengths spare the root.
    const RozAva::Vector2& p = getPosition();
    const float dx = point.x - p.x, dy = point.y - p.y;
    return radius > 0.0f && dx * dx + dy * dy < radius * radius;
}

bool LevelExit::canSuck(const std::string& typeName) const {
    return filter.empty() || std::find(filter.begin(), filter.end(), typeName) != filter.end();
}

void LevelExit::setFilter(const std::string& text) {
    filter.clear();
    tokenize(text, ", ", filter);
}
