#pragma once

namespace Dez {

class SceneObject;

// Hears of every object put into or taken out of one scene.
class SceneListener {
public:
    virtual ~SceneListener() = default;
    virtual void objectAdded(SceneObject* object) = 0;
    virtual void objectRemoved(SceneObject* object) = 0;
};

}  // namespace Dez
