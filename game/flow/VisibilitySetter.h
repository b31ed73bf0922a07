#pragma once

#include <string>

#include "engine/core/Tickable.h"

namespace Dez {
class Scene;
}

// Shows or hides the object of a scene with a given id, when it is there.
class VisibilitySetter : public RozAva::Tickable {
public:
    VisibilitySetter(Dez::Scene* scene, const std::string& id, bool visible);

    bool tick() override;
    void cancel() override;

private:
    Dez::Scene* scene;
    std::string id;
    bool visible;
};
