// A structure of our own ball types in a bare world under gravity: it stands,
// and a load too heavy for it breaks a strand after 51 overloaded updates.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "game/balls/BallFactory.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "physics/LinearForceField.h"
#include "physics/MaterialFactory.h"
#include "physics/World.h"
#include "support/BallTestSupport.h"
#include "support/LogCapture.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

namespace {

using RozAva::Vector2;

// The fixture builds a small bridge and lets the world's own step move it, so gravity, strand
// forces and breaking act together. Two anchors stand 240 apart with two builders between them and
// a third above, joined by seven strands. The factories are set up before the first ball is
// created, and the balls are attached after the strands are in place. The world owns the balls and
// strands, while the fixture keeps raw pointers to watch them. One test checks that the bridge
// settles, the other that an added load breaks a strand at the right update.
class MubStructureTest : public testing::Test {
protected:
    void SetUp() override {
        BallFactory::init(balltest::stillClock());
        MaterialFactory::init("properties/materials.xml");
        world.add(std::make_unique<ZezuZod::LinearForceField>(ZezuZod::ForceField::FIELD_GRAVITY, Vector2(0, -10.0f),
                                                              4.0f, 0.0f, nullptr),
                  "gravity");
        MubBall* leftAnchor = ball("Anchor", 0, 0);
        MubBall* rightAnchor = ball("Anchor", 240, 0);
        MubBall* left = ball("Builder", 80, 0);
        MubBall* right = ball("Builder", 160, 0);
        top = ball("Builder", 120, 60);
        // The first entry names std::pair and so settles the type for the plain braces after it.
        // The longest strands run from the anchors to the top ball, about 134 units each.
        for (auto [a, b] : {std::pair{leftAnchor, left}, {left, right}, {right, rightAnchor}, {left, top}, {right, top},
                            {leftAnchor, top}, {rightAnchor, top}})
            strand(a, b);
        for (MubBall* b : {left, right, top}) b->setState(MubBall::attached);
    }
    void TearDown() override {
        // This drops the pointers only; the strands themselves belong to the world.
        strands.clear();
        MaterialFactory::destroy();
    }

    MubBall* ball(const char* type, float x, float y) {
        std::unique_ptr<MubBall> ownedB = BallFactory::instance()->create(type, x, y, 0, 0);
        MubBall* b = ownedB.get();
        EXPECT_NE(b, nullptr) << type;
        world.add(std::move(ownedB));
        return b;
    }
    MubStrand* strand(MubBall* a, MubBall* b) {
        // Each strand gets the Builder type's limits whatever balls it joins, so the one holding
        // the heavy ball is no stronger than the rest.
        auto* s = new MubStrand(BallFactory::instance()->getTemplate("Builder"), a, b);
        world.add(std::unique_ptr<MubStrand>(s));
        strands.push_back(s);
        return s;
    }
    // One NaN soon spreads through connected balls, so a single bad position is enough to fail the
    // whole structure.
    bool allFinite() {
        for (int i = 0; i < world.getBodyCount(); ++i) {
            const Vector2 p = world.getBody(i)->getPosition();
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        }
        return true;
    }

    ResourceFolderEnvironment env{BuildPaths::gameDir()};
    // The ball factory goes with the test, after the world whose balls point
    // at its types: members go in the reverse of their order here.
    struct BallFactoryOwner {
        ~BallFactoryOwner() { BallFactory::destroy(); }
    } ballFactoryOwner;
    ZezuZod::World world;
    std::vector<MubStrand*> strands;
    MubBall* top = nullptr;
};

TEST_F(MubStructureTest, BuildersStrungBetweenTwoAnchorsStandAThousandUpdates) {
    LogCapture log;
    for (int i = 0; i < 1000; ++i) world.step(1, true);
    EXPECT_TRUE(allFinite());
    for (MubStrand* s : strands) EXPECT_FALSE(s->broken);
    EXPECT_FALSE(log.contains("left the finite numbers"));
    // It sags and comes to rest.
    EXPECT_GT(top->getPosition().y, 0.0f);
    // The top ball started at 60, so it must have sunk, but not down to the level of the anchors.
    EXPECT_LT(top->getPosition().y, 60.0f);
    const Vector2 v = top->getVelocity();
    EXPECT_LT(std::hypot(v.x, v.y), 0.01f);
}

TEST_F(MubStructureTest, AHeavyBallHungOnItBreaksAStrandAfterFiftyOneOverloadedUpdates) {
    auto heavyType = balltest::makeType("Heavy", MubBall::SHAPE_CIRCLE, 40, 40, 4000);
    auto* heavy = new MubBall("", heavyType.get(), balltest::stillClock());
    // It hangs 80 below the top ball, which starts at y 60.
    heavy->setPosition(120, -20);
    world.add(std::unique_ptr<MubBall>(heavy));
    strand(top, heavy);
    heavy->setState(MubBall::attached);

    // Maps each strand to the update in which its present run of overloads began.
    std::map<MubStrand*, int> runStart;
    MubStrand* firstBroken = nullptr;
    for (int update = 1; update <= 400 && !firstBroken; ++update) {
        world.step(1, true);
        for (MubStrand* s : strands) {
            // A count of 0 ends a run and a count of 1 starts one, so an earlier run that was
            // interrupted can't be taken for the one that breaks the strand.
            if (s->overloadCount == 0) runStart.erase(s);
            if (s->overloadCount == 1) runStart[s] = update;
            if (!s->broken) continue;
            firstBroken = s;
            ASSERT_EQ(runStart.count(s), 1u);
            // Both ends of the run count: one that starts at update 10 breaks the strand at update
            // 60, and 60 - 10 + 1 = 51.
            EXPECT_EQ(update - runStart[s] + 1, 51);
        }
    }
    ASSERT_NE(firstBroken, nullptr);
    EXPECT_TRUE(allFinite());
}

}  // namespace
