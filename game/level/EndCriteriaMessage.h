#pragma once

#include <limits>
#include <string>

#include "engine/core/GameClock.h"
#include "engine/core/MessageListener.h"
#include "game/level/EndCriteria.h"

// Met once the delay has passed since the named message last arrived.
class EndCriteriaMessage : public EndCriteria, public RozAva::MessageListener {
public:
    // Listens to the messenger from here on, and so does every copy.
    // The clock times the message's arrival.
    EndCriteriaMessage(const RozAva::GameClock& clock, const std::string& name, float delay);
    EndCriteriaMessage(const EndCriteriaMessage& other);
    EndCriteriaMessage& operator=(const EndCriteriaMessage&) = delete;

    bool isMet(LevelModel& level) override;
    std::unique_ptr<EndCriteria> clone() override { return std::make_unique<EndCriteriaMessage>(*this); }
    const char* getKind() const override { return "message"; }

    void handleMessage(const std::string& name, RozAva::MessageSource* source,
                       std::map<std::string, std::string>* params) override;

    float getTriggerTime() const { return triggerTime; }

private:
    void listen();

    const RozAva::GameClock& clock;
    std::string name;
    float delay;
    float triggerTime = std::numeric_limits<float>::max();
};
