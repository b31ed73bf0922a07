#include "engine/core/TickableSet.h"

#include <utility>

namespace RozAva {

TickableSet::~TickableSet() {
    while (!items.empty()) items.pop_back();
}

bool TickableSet::tick() {
    // Walk backwards over the items present at the start, so erasing the
    // current one leaves the rest in place and items added now wait a tick.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(items.size())) continue;
        if (!items[i]->tick()) continue;
        HeldTickable finished = std::move(items[i]);
        items.erase(items.begin() + i);
    }
    return items.empty();
}

void TickableSet::cancel() {
    for (std::size_t i = 0; i < items.size(); ++i) items[i]->cancel();
    std::vector<HeldTickable> cancelled;
    cancelled.swap(items);
    // Deleted first to last, each after every item has had its cancel.
    for (HeldTickable& item : cancelled) HeldTickable done = std::move(item);
}

void TickableSet::add(std::unique_ptr<Tickable> item) {
    items.emplace_back(std::move(item));
}

void TickableSet::addUnowned(Tickable& item) {
    items.emplace_back(item);
}

}  // namespace RozAva
