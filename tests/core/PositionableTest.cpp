#include "engine/core/Positionable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using RozAva::Cloneable;
using RozAva::Positionable;
using RozAva::Vector2;

namespace {

const float kHalfPi = 1.5707964f;

class NotPositionable : public Cloneable {
public:
    std::unique_ptr<Cloneable> clone(CopyMap*) override { return std::make_unique<NotPositionable>(); }
    void remap(CopyMap&) override {}
};

void expectAt(Positionable& p, float x, float y) {
    const Vector2& at = p.getPosition();
    EXPECT_NEAR(at.x, x, 1e-5f);
    EXPECT_NEAR(at.y, y, 1e-5f);
}

}  // namespace

TEST(PositionableTest, WithoutAnchorReportsLocalPositionAndRotation) {
    Positionable p;
    expectAt(p, 0, 0);
    p.setPosition(3, 4);
    p.addPosition(Vector2(1, -1));
    expectAt(p, 4, 3);
    p.setPosition(Vector2(-2, 5));
    expectAt(p, -2, 5);
    p.setRotation(0.5f);
    EXPECT_FLOAT_EQ(p.getRotation(), 0.5f);
}

TEST(PositionableTest, AnchoredOffsetTurnsWithAnchorWhenFollowingRotation) {
    Positionable anchor;
    anchor.setPosition(10, 0);
    anchor.setRotation(kHalfPi);
    Positionable child;
    child.setPosition(2, 0);
    child.setRotation(0.25f);

    child.setAnchor(&anchor, true);
    expectAt(child, 10, 2);
    EXPECT_FLOAT_EQ(child.getRotation(), kHalfPi + 0.25f);

    child.setAnchor(&anchor, false);
    expectAt(child, 12, 0);
    EXPECT_FLOAT_EQ(child.getRotation(), 0.25f);
}

TEST(PositionableTest, WorldPositionIsCachedUntilMarkedDirty) {
    Positionable anchor;
    Positionable child;
    child.setAnchor(&anchor, true);
    child.setPosition(1, 1);
    expectAt(child, 1, 1);

    anchor.setPosition(5, 5);
    expectAt(child, 1, 1);

    // setRotation leaves the cache alone; a position change refreshes it.
    child.setRotation(1.0f);
    expectAt(child, 1, 1);
    child.addPosition(Vector2(0, 0));
    expectAt(child, 6, 6);
}

TEST(PositionableTest, CloneCopiesLocalStateAndEntersCopyInMap) {
    Positionable anchor;
    anchor.setPosition(100, 0);
    Positionable original;
    original.setPosition(1, 2);
    original.setRotation(0.5f);
    original.setAnchor(&anchor, false);

    Cloneable::CopyMap map;
    std::unique_ptr<Cloneable> copy(original.clone(&map));
    auto* p = dynamic_cast<Positionable*>(copy.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(map.at(&original), copy.get());
    expectAt(*p, 101, 2);
    EXPECT_FLOAT_EQ(p->getRotation(), 0.5f);

    std::unique_ptr<Cloneable> unmapped(original.clone(nullptr));
    EXPECT_NE(unmapped.get(), nullptr);
}

TEST(PositionableTest, RemapPointsAnchorAtItsCopyOrAtNothing) {
    Positionable anchor;
    anchor.setPosition(7, 0);
    Positionable child;
    child.setPosition(1, 0);
    child.setAnchor(&anchor, false);

    {  // The anchor was copied along: the copy follows the anchor's copy.
        Cloneable::CopyMap map;
        std::unique_ptr<Cloneable> anchorCopy(anchor.clone(&map));
        static_cast<Positionable*>(anchorCopy.get())->setPosition(20, 0);
        std::unique_ptr<Cloneable> childCopy(child.clone(&map));
        childCopy->remap(map);
        expectAt(*static_cast<Positionable*>(childCopy.get()), 21, 0);
    }
    {  // The anchor was not copied: the copy ends up unanchored.
        Cloneable::CopyMap map;
        std::unique_ptr<Cloneable> childCopy(child.clone(&map));
        childCopy->remap(map);
        expectAt(*static_cast<Positionable*>(childCopy.get()), 1, 0);
        EXPECT_EQ(map.count(&anchor), 1u);
        EXPECT_EQ(map[&anchor], nullptr);
    }
    {  // The anchor's copy is no positionable.
        Cloneable::CopyMap map;
        NotPositionable stranger;
        map[&anchor] = &stranger;
        std::unique_ptr<Cloneable> childCopy(child.clone(&map));
        childCopy->remap(map);
        expectAt(*static_cast<Positionable*>(childCopy.get()), 1, 0);
    }
}
