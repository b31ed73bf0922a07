#pragma once

#include <deque>
#include <memory>

#include "engine/core/HeldTickable.h"
#include "engine/core/Tickable.h"

namespace RozAva {

// Runs its items one after another; items finishing together all run in the
// same tick.
class TickableQueue : public Tickable {
public:
    TickableQueue() = default;
    ~TickableQueue() override;
    TickableQueue(const TickableQueue&) = delete;
    TickableQueue& operator=(const TickableQueue&) = delete;

    bool tick() override;
    void cancel() override;

    // The queue deletes the item once it has finished or been cancelled.
    void add(std::unique_ptr<Tickable> item);
    // The caller keeps the item and must keep it alive while it is queued.
    void addUnowned(Tickable& item);
    bool isEmpty() const { return items.empty(); }

private:
    std::deque<HeldTickable> items;
};

}  // namespace RozAva
