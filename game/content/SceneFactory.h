#pragma once

#include <string>

#include "engine/core/Cloneable.h"

namespace Dez {
class Scene;
}

// Hands out scenes by name. Scene files are not read yet: a scene comes with
// its resource group loaded, its camera and its physics world, and no objects.
class SceneFactory {
public:
    static void init();
    static SceneFactory* instance() { return gInstance; }
    static void destroy();

    // A new scene owned by the caller, who hands it back with releaseScene.
    Dez::Scene* getScene(const char* name, const char* folder);
    void releaseScene(Dez::Scene* scene);
    // A copy of a scene with all its objects, every copy entered in the map.
    Dez::Scene* cloneScene(Dez::Scene* scene, RozAva::Cloneable::CopyMap* map);

private:
    static SceneFactory* gInstance;
};
