#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/TickClock.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/level/LevelModel.h"
#include "physics/Body.h"
#include "physics/LinearForceField.h"
#include "physics/World.h"
#include "support/BallTestSupport.h"
#include "support/GameFlowFixture.h"

// A level being played on a scene of its own, with the sounds and images its
// rules use, geometry made here with the physics layer's tags and bits, and a
// ball type that walks, climbs and makes strands.
class LevelFixture : public GameFlowFixture {
protected:
    void SetUp() override {
        env.write("level.xml",
                  "<list><resources id='level'><SetDefaults path='sounds/' idprefix='SOUND_'/>"
                  "<sound id='GLOBAL_STRAND_BREAK' path='strand_break'/><sound id='GLOBAL_EARTHQUAKE' path='quake'/>"
                  "<sound id='GLOBAL_SHATTER' path='shatter'/><sound id='BALL_HIT' path='hit'/>"
                  "<sound id='BALL_DEATH' path='death'/><sound id='BALL_SAME' path='same'/>"
                  "<sound id='BALL_DIFF' path='diff'/>"
                  "<SetDefaults path='images/' idprefix='IMAGE_'/><image id='SPLAT' path='splat'/>"
                  "<image id='PIECE' path='piece'/></resources></list>");
        resources->parseResourceFile("level.xml", nullptr);
        resources->loadResourceGroup("level");
        BallFactory::init(rez->getTickClock());
        balltest::giveStrand(*type, BallTemplate::STRAND_SPRING, 50, 400, 400, 1, 2, 1000);
        type->walkspeed = 0.05f;
        type->climbspeed = 0.9f;
        type->setSplatImageIds({"IMAGE_SPLAT"});
        type->distantsounds = false;
        type->setSoundIds(MubBall::SOUND_COLLIDEGEOM, {"SOUND_BALL_HIT"});
        type->setSoundIds(MubBall::SOUND_DEATH, {"SOUND_BALL_DEATH"});
        type->setSoundIds(MubBall::SOUND_COLLIDESAME, {"SOUND_BALL_SAME"});
        type->setSoundIds(MubBall::SOUND_COLLIDEDIFF, {"SOUND_BALL_DIFF"});
        level = playLevel("Yard");
        ASSERT_NE(level, nullptr);
        world = level->getScene()->getSimulation();
        ASSERT_NE(world, nullptr);
    }
    void TearDown() override {
        Rez::destroy();
        BallFactory::destroy();
    }

    void addGravity() {
        world->add(std::make_unique<ZezuZod::LinearForceField>(ZezuZod::ForceField::FIELD_GRAVITY,
                                                               RozAva::Vector2(0, -10), 0.5f, 0.0f, nullptr),
                   "gravity");
    }
    // A box of geometry with the bits the scene loader gives: static geometry
    // 0x20 touching 0x9B, moving geometry 0x80 touching 0xBB. Tags are
    // "name" or "name=value", separated by commas.
    ZezuZod::Body* box(const std::string& id, float x, float y, float w, float h, const std::string& tags,
                       bool isStatic = true) {
        auto* body = new ZezuZod::Body(id, 1);
        body->addRectangleGeom(w, h, std::max(w, h), isStatic ? 1.0f : 20.0f, 0, 0, 0);
        size_t start = 0;
        while (start < tags.size()) {
            size_t end = tags.find(',', start);
            if (end == std::string::npos) end = tags.size();
            const std::string entry = tags.substr(start, end - start);
            const size_t eq = entry.find('=');
            if (eq == std::string::npos) {
                body->addTag(entry);
            } else {
                body->addTag(entry.substr(0, eq), entry.substr(eq + 1).c_str());
            }
            start = end + 1;
        }
        body->setIsStatic(isStatic);
        body->setCategoryBits(isStatic ? 0x20 : 0x80);
        body->setCollideBits(isStatic ? 0x9B : 0xBB);
        body->setPosition(x, y);
        world->add(std::unique_ptr<ZezuZod::Body>(body));
        return body;
    }
    // The ball runs on the game's clock unless given another.
    MubBall* ballAt(float x, float y, BallTemplate* t = nullptr, const RozAva::TickClock* clock = nullptr) {
        auto* ball = new MubBall("", t ? t : type.get(), clock ? *clock : rez->getTickClock());
        ball->setPosition(x, y);
        level->add(std::unique_ptr<MubBall>(ball));
        return ball;
    }
    MubStrand* join(MubBall* a, MubBall* b) {
        auto* strand = new MubStrand(a->getTemplate(), a, b);
        level->add(std::unique_ptr<MubStrand>(strand));
        return strand;
    }
    bool played(const std::string& call) const {
        const auto& calls = const_cast<LevelFixture*>(this)->env.sounds().calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    int countPlayed(const std::string& call) {
        const auto& calls = env.sounds().calls;
        return int(std::count(calls.begin(), calls.end(), call));
    }
    void settle(int n) {
        for (int i = 0; i < n; ++i) updates(1);
    }

    std::unique_ptr<BallTemplate> type = balltest::makeType("Plain");
    // A second type a test may make; like the first it outlives the level's balls.
    std::unique_ptr<BallTemplate> otherType;
    LevelModel* level = nullptr;
    ZezuZod::World* world = nullptr;
};
