#pragma once

#include <string>

#include "game/level/EndCriteria.h"
#include "physics/CollisionListener.h"

class LevelModel;

// Met once two named bodies of the level's world have touched and the delay
// has passed since their first contact.
class EndCriteriaCollision : public EndCriteria, public ZezuZod::CollisionListener {
public:
    EndCriteriaCollision(const std::string& firstId, const std::string& secondId, float delay);
    ~EndCriteriaCollision() override;

    // Listens to the world of its level.
    void init(LevelModel& level) override;
    bool isMet(LevelModel& level) override;
    // Keeps the start time; the copy listens to no world until its init.
    std::unique_ptr<EndCriteria> clone() override;
    const char* getKind() const override { return "collision"; }

    bool handleCollision(ZezuZod::World* world, ZezuZod::Body* a, ZezuZod::Body* b, const RozAva::Vector2& position,
                         const RozAva::Vector2& normal, float depth) override;
    void handleCollisionsComplete(ZezuZod::World*) override {}

    float getStartTime() const { return startTime; }

private:
    void stopListening();

    std::string firstId;
    std::string secondId;
    float delay;
    float startTime = -1.0f;
    LevelModel* level = nullptr;
    ZezuZod::World* world = nullptr;
};
