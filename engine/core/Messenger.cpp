#include "engine/core/Messenger.h"

#include <algorithm>

#include "engine/core/MessageListener.h"

namespace RozAva {

std::unique_ptr<Messenger> Messenger::gInstance;

void Messenger::init() {
    gInstance = std::make_unique<Messenger>();
}

void Messenger::destroy() {
    gInstance.reset();
}

void Messenger::addListener(MessageListener* listener) {
    listeners.push_back(listener);
}

void Messenger::removeListener(MessageListener* listener) {
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found == listeners.end()) return;
    const int removed = static_cast<int>(found - listeners.begin());
    listeners.erase(found);
    // Listeners above the removed one slide down by one: follow them, so that
    // every listener not yet served is still served exactly once.
    for (int* position : deliveries) {
        if (removed < *position) --*position;
    }
}

void Messenger::sendMessage(std::string name, MessageSource* source,
                            std::map<std::string, std::string>* params) {
    int position = static_cast<int>(listeners.size()) - 1;
    deliveries.push_back(&position);
    for (; position >= 0; --position) {
        if (position >= static_cast<int>(listeners.size())) continue;
        listeners[position]->handleMessage(name, source, params);
    }
    deliveries.pop_back();
}

}  // namespace RozAva
