#pragma once

#include <memory>
#include <string>

class Effect;

namespace RozAva {
class TickClock;
}

// A named recipe for an effect.
class EffectTemplate {
public:
    explicit EffectTemplate(const std::string& name) : name(name) {}
    EffectTemplate(const EffectTemplate&) = delete;
    EffectTemplate& operator=(const EffectTemplate&) = delete;
    virtual ~EffectTemplate() = default;
    // A new effect whose particles run on the clock.
    virtual std::unique_ptr<Effect> createInstance(const std::string& instanceName, float depth, const RozAva::TickClock& clock) = 0;

    const std::string& getName() const { return name; }

private:
    std::string name;
};
