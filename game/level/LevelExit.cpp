#include "game/level/LevelExit.h"

#include <algorithm>
#include <cmath>

#include "game/content/AttributeParsers.h"

LevelExit::LevelExit(float x, float y, float r) : radius(r) {
    setPosition(x, y);
}

RozAva::Cloneable* LevelExit::clone(CopyMap* map) {
    LevelExit* copy = new LevelExit(*this);
    if (map) (*map)[this] = copy;
    return copy;
}

bool LevelExit::canSuck(const RozAva::Vector2& point) {
    const RozAva::Vector2& p = getPosition();
    return std::hypot(point.x - p.x, point.y - p.y) < radius;
}

bool LevelExit::canSuck(const std::string& typeName) const {
    return filter.empty() || std::find(filter.begin(), filter.end(), typeName) != filter.end();
}

void LevelExit::setFilter(const std::string& text) {
    filter.clear();
    tokenize(text, ", ", filter);
}
