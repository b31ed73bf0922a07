#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/HeldTickable.h"
#include "engine/core/Tickable.h"

namespace RozAva {

// Runs its items side by side; finished when none is left.
class TickableSet : public Tickable {
public:
    TickableSet() = default;
    ~TickableSet() override;
    TickableSet(const TickableSet&) = delete;
    TickableSet& operator=(const TickableSet&) = delete;

    bool tick() override;
    void cancel() override;

    // The set deletes the item once it has finished or been cancelled.
    void add(std::unique_ptr<Tickable> item);
    // The caller keeps the item and must keep it alive while it is in the set.
    void addUnowned(Tickable& item);

private:
    std::vector<HeldTickable> items;
};

}  // namespace RozAva
