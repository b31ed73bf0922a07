#pragma once

#include <string>
#include <vector>

#include "physics/Body.h"

// Stands in for the game's ball: a body with one circle geom that remembers
// which bodies its contacts reached it from.
class TestBall : public ZezuZod::Body {
public:
    TestBall(const std::string& id, float radius, float mass, float x, float y);
    TestBall(const TestBall& other) = default;

    void handleNonStickyCollision(ZezuZod::Body* other, const RozAva::Vector2& pos,
                                  const RozAva::Vector2& normal) override;
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;

    bool touched(const ZezuZod::Body* other) const;

    std::vector<const ZezuZod::Body*> contacts;
};
