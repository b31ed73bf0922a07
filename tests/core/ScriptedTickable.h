#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Tickable.h"

// A tickable that finishes at its n-th tick and writes "tick X", "cancel X"
// and "delete X" to a shared journal.
class ScriptedTickable : public RozAva::Tickable {
public:
    ScriptedTickable(std::vector<std::string>& journal, std::string name, int ticksToFinish)
        : journal(journal), name(std::move(name)), ticksLeft(ticksToFinish) {}
    ~ScriptedTickable() override { journal.push_back("delete " + name); }

    bool tick() override {
        journal.push_back("tick " + name);
        if (onTick) onTick();
        return --ticksLeft <= 0;
    }
    void cancel() override { journal.push_back("cancel " + name); }

    std::function<void()> onTick;

private:
    std::vector<std::string>& journal;
    std::string name;
    int ticksLeft;
};
