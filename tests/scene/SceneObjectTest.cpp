/*
 * Checks scene objects with test drawables that write their calls into a shared journal, so that
 * draws, ticks and deletions can be compared in order as strings. The central rule is ownership:
 * an object deletes a drawable it was given and leaves one it was lent, while a copy owns its own
 * clones. Each journal is declared before the drawables that use it, because they still write to
 * it while being destroyed. Hit testing is checked apart, with a boundary and no drawable.
 */
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Drawable.h"
#include "scene/SceneTestSupport.h"
#include "support/HeadlessEnvironment.h"

namespace {

using Dez::SceneObject;
using RozAva::Vector2;
using scenetest::Journal;

// Journals its draws, ticks, clones and deletion.
class JournalDrawable : public Dez::Drawable {
public:
    JournalDrawable(Journal& journal, std::string name) : journal(journal), name(std::move(name)) {}
    ~JournalDrawable() override { journal.push_back("delete " + name); }
    // Graphics and camera are not touched, so the tests can pass null for both.
    void draw(Dez::Graphics*, Dez::Camera*, SceneObject* owner, bool screenSpace) override {
        journal.push_back("draw " + name + " of " + owner->id + (screenSpace ? " on screen" : " in world"));
    }
    bool tick() override {
        journal.push_back("tick " + name);
        return finished;
    }
    // The clone writes to the same journal and is told apart by the added quote mark. Its finished
    // flag starts out false again.
    std::unique_ptr<Dez::Drawable> clone() override { return std::make_unique<JournalDrawable>(journal, name + "'"); }

    Journal& journal;
    std::string name;
    // Handed back by tick, so a test can choose what the object's own tick returns.
    bool finished = false;
};

using Lines = std::vector<std::string>;

TEST(SceneObjectTest, DrawsAndTicksThroughItsDrawable) {
    HeadlessEnvironment env;
    Journal journal;
    JournalDrawable drawable(journal, "d");
    SceneObject obj("o", 0);
    EXPECT_FALSE(obj.tick());
    obj.draw(nullptr, nullptr);  // nothing to draw with
    obj.lendDrawable(&drawable);
    obj.draw(nullptr, nullptr);
    obj.setContext(SceneObject::CONTEXT_SCREEN);
    obj.draw(nullptr, nullptr);
    obj.setVisible(false);
    obj.draw(nullptr, nullptr);
    // The object is hidden at this point and still ticks its drawable; visibility holds back
    // drawing only.
    EXPECT_FALSE(obj.tick());
    drawable.finished = true;
    EXPECT_TRUE(obj.tick());
    EXPECT_EQ(journal, (Lines{"draw d of o in world", "draw d of o on screen", "tick d", "tick d"}));
}

TEST(SceneObjectTest, CopiesOwnTheirDrawableAndBoundary) {
    Journal journal;
    auto shared = std::make_unique<JournalDrawable>(journal, "shared");
    {
        SceneObject source("src", 3);
        source.lendDrawable(shared.get());
        source.setBoundary(std::make_unique<RozAva::Rect>(0, 0, 10, 10, true));
        source.overlay = true;
        source.setTransient(true);
        source.setContext(SceneObject::CONTEXT_SCREEN);
        source.setPosition(4, 5);
        source.setRotation(0.25f);

        RozAva::Cloneable::CopyMap map;
        std::unique_ptr<SceneObject> copy = RozAva::Cloneable::typedClone(source, &map);
        EXPECT_EQ(map[&source], copy.get());
        EXPECT_EQ(copy->id, "src");
        EXPECT_EQ(copy->getDepth(), 3.0f);
        EXPECT_TRUE(copy->overlay);
        EXPECT_TRUE(copy->isTransient());
        EXPECT_EQ(copy->getContext(), SceneObject::CONTEXT_SCREEN);
        EXPECT_EQ(copy->getPosition().x, 4.0f);
        EXPECT_EQ(copy->getRotation(), 0.25f);
        EXPECT_EQ(copy->getScene(), nullptr);
        ASSERT_NE(copy->getDrawable(), nullptr);
        EXPECT_NE(copy->getDrawable(), shared.get());
        EXPECT_NE(copy->getBoundary(), source.getBoundary());
        // Relative to the copy at (4, 5) the point is (4, 4). Undoing the turn of 0.25 gives about
        // (4.87, 2.89), inside the half size of 5, so this needs the copied position, rotation and
        // boundary together.
        EXPECT_TRUE(copy->contains(Vector2(8, 9), 0));
    }
    // The copy deleted its clone; the source left the drawable it did not own.
    EXPECT_EQ(journal, Lines{"delete shared'"});
}

TEST(SceneObjectTest, AnOwnedDrawableGoesWithTheObjectOrItsReplacementAndALentOneNever) {
    Journal journal;
    JournalDrawable lent(journal, "lent");
    {
        SceneObject obj("o", 0);
        obj.setDrawable(std::make_unique<JournalDrawable>(journal, "first"));
        // Lending replaces the owned drawable, which is deleted at once and not when the object
        // goes.
        obj.lendDrawable(&lent);
        EXPECT_EQ(journal, Lines{"delete first"});
        // The lent drawable is replaced here without being deleted, so the journal does not grow.
        obj.setDrawable(std::make_unique<JournalDrawable>(journal, "last"));
        EXPECT_EQ(journal, Lines{"delete first"});
        obj.lendDrawable(obj.getDrawable());  // lending it its own drawable leaves it owned
        EXPECT_EQ(journal, Lines{"delete first"});
    }
    // Read while lent is still alive, since its own destructor will add an entry at the end of the
    // test.
    EXPECT_EQ(journal, (Lines{"delete first", "delete last"}));
}

TEST(SceneObjectTest, HitTestsInTheObjectsOwnFrame) {
    SceneObject obj("o", 0);
    EXPECT_FALSE(obj.contains(Vector2(0, 0), 100));  // no boundary, no hit
    // Centred on the object, so it reaches 50 to each side along its length and 10 across.
    obj.setBoundary(std::make_unique<RozAva::Rect>(0, 0, 100, 20, true));
    obj.setPosition(50, 50);
    struct Case {
        float rotation;
        Vector2 p;
        float margin;
        bool hit;
    };
    // (50, 65) lies 15 from the centre across the boundary: outside the 10, but a margin of 5
    // reaches it exactly, and the edge counts as a hit. After a quarter turn (50, 99) lies 49
    // along the length and hits, while (99, 50) lies 49 across it and misses.
    const Case cases[] = {
        {0, {99, 59}, 0, true},          {0, {50, 65}, 0, false}, {0, {50, 65}, 5, true},
        {1.5707964f, {50, 99}, 0, true},  // turned a quarter: long side upright
        {1.5707964f, {99, 50}, 0, false},
    };
    for (const Case& c : cases) {
        obj.setRotation(c.rotation);
        EXPECT_EQ(obj.contains(c.p, c.margin), c.hit) << c.rotation << " " << c.p.x << "," << c.p.y;
    }
}

}  // namespace
