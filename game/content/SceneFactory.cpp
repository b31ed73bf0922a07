#include "game/content/SceneFactory.h"

#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"

SceneFactory* SceneFactory::gInstance = nullptr;

void SceneFactory::init() {
    if (!gInstance) gInstance = new SceneFactory();
}

void SceneFactory::destroy() {
    delete gInstance;
    gInstance = nullptr;
}

Dez::Scene* SceneFactory::getScene(const char* name, const char* folder) {
    Dez::Environment* env = Dez::Environment::instance();
    Dez::ResourceManager* resources = env->getResourceManager();
    const std::string list = std::string(folder) + "/" + name + ".resrc";
    if (resources && resources->parseResourceFile(list, env->getCryptoKey())) {
        resources->loadResourceGroup(std::string("scene_") + name);
    }
    return new Dez::Scene(name, true);
}

void SceneFactory::releaseScene(Dez::Scene* scene) {
    delete scene;
}

Dez::Scene* SceneFactory::cloneScene(Dez::Scene* scene, RozAva::Cloneable::CopyMap* map) {
    Dez::Scene* copy = scene->clone(map);
    copy->remap(*map);
    return copy;
}
