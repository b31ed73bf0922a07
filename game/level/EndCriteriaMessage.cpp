#include "game/level/EndCriteriaMessage.h"

#include "engine/core/Messenger.h"
#include "game/flow/Rez.h"

EndCriteriaMessage::EndCriteriaMessage(const std::string& name, float delay) : name(name), delay(delay) {
    listen();
}

EndCriteriaMessage::EndCriteriaMessage(const EndCriteriaMessage& other)
    : EndCriteria(other), RozAva::MessageListener(), name(other.name), delay(other.delay),
      triggerTime(other.triggerTime) {
    listen();
}

void EndCriteriaMessage::listen() {
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance()) messenger->addListener(this);
}

bool EndCriteriaMessage::isMet() {
    return triggerTime < Rez::instance()->getGameTime();
}

void EndCriteriaMessage::handleMessage(const std::string& message, RozAva::MessageSource*,
                                       std::map<std::string, std::string>*) {
    if (message == name) triggerTime = Rez::instance()->getGameTime() + delay;
}
