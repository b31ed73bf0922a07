/*
 * Turns the arrival of a named message into a due time, which the end test compares with the game
 * clock. Until a message arrives, the due time is the largest float, so the test fails.
 */
#include "game/level/EndCriteriaMessage.h"

#include "engine/core/Messenger.h"

EndCriteriaMessage::EndCriteriaMessage(const RozAva::GameClock& clock, const std::string& name, float delay)
    : clock(clock), name(name), delay(delay) {
    listen();
}

EndCriteriaMessage::EndCriteriaMessage(const EndCriteriaMessage& other)
    : EndCriteria(other), RozAva::MessageListener(), clock(other.clock), name(other.name), delay(other.delay),
      triggerTime(other.triggerTime) {
    listen();
}

void EndCriteriaMessage::listen() {
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance()) messenger->addListener(this);
}

bool EndCriteriaMessage::isMet(LevelModel&) {
    return triggerTime < clock.getGameTime();
}

void EndCriteriaMessage::handleMessage(const std::string& message, RozAva::MessageSource*,
                                       std::map<std::string, std::string>*) {
    // A repeat moves the due time: with a delay of 2, arrivals at 10 and 11 give 13.
    if (message == name) triggerTime = clock.getGameTime() + delay;
}
