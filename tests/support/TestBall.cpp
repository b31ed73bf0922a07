#include "support/TestBall.h"

#include <algorithm>

TestBall::TestBall(const std::string& id, float radius, float mass, float x, float y) : Body(id, 1) {
    addCircleGeom(radius, mass, 0, 0, 0);
    setPosition(x, y);
}

void TestBall::handleNonStickyCollision(ZezuZod::Body* other, const RozAva::Vector2&, const RozAva::Vector2&) {
    contacts.push_back(other);
}

std::unique_ptr<RozAva::Cloneable> TestBall::clone(CopyMap* map) {
    auto copy = std::make_unique<TestBall>(*this);
    copy->contacts.clear();
    return recorded(std::move(copy), map);
}

bool TestBall::touched(const ZezuZod::Body* other) const {
    return std::find(contacts.begin(), contacts.end(), other) != contacts.end();
}
