#pragma once

namespace RozAva {

// Something advanced once per update until it reports that it has finished.
class Tickable {
public:
    Tickable() = default;
    virtual ~Tickable() = default;

    // Returns true once finished.
    virtual bool tick() = 0;
    virtual void cancel() {}
};

}  // namespace RozAva
