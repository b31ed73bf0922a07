#include "engine/core/TickableQueue.h"

#include <utility>

namespace RozAva {

TickableQueue::~TickableQueue() {
    while (!items.empty()) items.pop_front();
}

bool TickableQueue::tick() {
    while (!items.empty()) {
        if (!items.front()->tick()) return false;
        // Out of the queue before it is deleted, so its destructor sees a
        // queue without it.
        HeldTickable finished = std::move(items.front());
        items.pop_front();
    }
    return true;
}

void TickableQueue::cancel() {
    // Every pending step gets its cancel before any of them is deleted.
    std::deque<HeldTickable> cancelled;
    while (!items.empty()) {
        cancelled.push_back(std::move(items.front()));
        items.pop_front();
        cancelled.back()->cancel();
    }
    while (!cancelled.empty()) cancelled.pop_front();
}

void TickableQueue::add(std::unique_ptr<Tickable> item) {
    items.emplace_back(std::move(item));
}

void TickableQueue::addUnowned(Tickable& item) {
    items.emplace_back(item);
}

}  // namespace RozAva
