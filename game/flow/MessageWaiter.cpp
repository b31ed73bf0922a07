/*
 * Joins the messenger at the first tick and leaves it when the awaited message arrives or the wait
 * is cancelled.
 */
#include "game/flow/MessageWaiter.h"

#include "engine/core/Messenger.h"

MessageWaiter::MessageWaiter(const std::string& name) : name(name) {}

bool MessageWaiter::tick() {
    // A message sent before the first tick is missed, as nothing listens until then.
    if (!registered && !done) {
        if (RozAva::Messenger* messenger = RozAva::Messenger::instance()) messenger->addListener(this);
        registered = true;
    }
    return done;
}

void MessageWaiter::cancel() {
    if (registered) {
        if (RozAva::Messenger* messenger = RozAva::Messenger::instance()) messenger->removeListener(this);
        registered = false;
    }
    done = true;
}

void MessageWaiter::handleMessage(const std::string& message, RozAva::MessageSource*,
                                  std::map<std::string, std::string>*) {
    if (!done && message == name) cancel();
}
