/*
 * Sends its message when ticked and also when cancelled, so clearing a queue does not swallow it.
 */
#include "game/flow/MessageSender.h"

#include "engine/core/Messenger.h"

MessageSender::MessageSender(const std::string& name) : name(name) {}

bool MessageSender::tick() {
    cancel();
    return true;
}

void MessageSender::cancel() {
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance()) messenger->sendMessage(name, nullptr, nullptr);
}
