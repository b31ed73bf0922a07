#pragma once

#include <memory>

#include "engine/core/Tickable.h"

namespace RozAva {

// An item of a tickable container: the container deletes it with the entry
// only when it was handed the item's ownership.
class HeldTickable {
public:
    explicit HeldTickable(std::unique_ptr<Tickable> owned) : item(owned.get()), owned(std::move(owned)) {}
    explicit HeldTickable(Tickable& borrowed) : item(&borrowed) {}

    Tickable* operator->() const { return item; }

private:
    Tickable* item;
    std::unique_ptr<Tickable> owned;
};

}  // namespace RozAva
