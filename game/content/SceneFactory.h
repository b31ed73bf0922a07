#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Cloneable.h"

class EffectHost;
class ImageDrawable;
class SceneAttributes;
class TiXmlElement;

namespace RozAva {
class GameClock;
}

namespace Dez {
class ButtonGroup;
class Scene;
class SceneObject;
}  // namespace Dez

namespace ZezuZod {
class Body;
class Joint;
}

// Turns scene files into scenes. Each file is read once into a template kept
// under the scene's name (the folder is not part of the key), and every
// caller gets its own clone; the clones out are counted per name, and when
// the last one comes back the template and the scene's resource group
// "scene_<name>" are unloaded, so the next request reads both again.
//
// A scene file "<dir>/<name>.scene" is an XML document whose root element
// gives the bounds and background and whose children each create objects:
// "SceneLayer", "label", "button", "buttongroup" and "particles" make scene
// objects; "line", "rectangle", "circle" and "compositegeom" make geometry
// bodies in the scene's world, "radialforcefield" and "linearforcefield" its
// force fields (or a water), and "hinge", "slider" and "motor" its joints.
// Elements of any other name are skipped. Geometry positions are world units
// and its rotations radians.
class SceneFactory {
public:
    static std::unique_ptr<SceneFactory> gInstance;
    static SceneFactory* instance() { return gInstance.get(); }
    // The scenes made from now on run their layers' animations on the clock
    // and let their water throw drops through the host, each when given; both
    // outlive the factory. Layers loaded without a clock stay still.
    static void init(const RozAva::GameClock* clock = nullptr, EffectHost* host = nullptr);
    static void destroy();

    // Hands a clone back to the factory that runs when it goes, or deletes it
    // when none runs (scenes built by hand in tests and tools).
    struct SceneRelease {
        void operator()(Dez::Scene* scene) const;
    };
    // A clone handed out: whoever holds it hands it back by letting it go.
    using SceneHandle = std::unique_ptr<Dez::Scene, SceneRelease>;

    // A new clone of the named scene, loading its resource list
    // "<dir>/<name>.resrc" and its file on first use. A file that cannot be
    // read, or a name that may not become a path, gives an empty scene.
    SceneHandle getScene(const char* name, const char* dir);
    // Clones a template or a clone through the map (so that other copied
    // objects can be remapped to the new scene's objects) and counts it.
    SceneHandle cloneScene(Dez::Scene* scene, RozAva::Cloneable::CopyMap& map);
    // Deletes a clone now and unloads the template when it was the last one
    // out.
    void releaseScene(SceneHandle scene);
    void dump();

    // The image a geometry element may carry, for the object that follows its
    // body: placed at "imagepos" (default: where the object is), turned to
    // "imagerot" radians in the world and scaled by "imagescale".
    static std::unique_ptr<ImageDrawable> loadImageDrawable(const SceneAttributes& attributes,
                                                            Dez::SceneObject* object);

    // Adds the tags of a tag text: entries split at commas, each a name or
    // "name = value", blanks around both dropped; a later entry of the same
    // name replaces the earlier value.
    static void parseTags(ZezuZod::Body* body, const char* text);
    // Sets the body's static flag and the category and collide bits its tags
    // and that flag call for.
    static void setIsStatic(ZezuZod::Body* body, bool isStatic, bool noGeomCollisions);

    int getRefCount(const std::string& name) const;
    bool hasTemplate(const std::string& name) const;

    virtual ~SceneFactory();

private:
    // What the element loaders of one file share.
    struct SceneFile {
        std::string name;
        std::string dir;
        std::string path;
        Dez::Scene* scene;
        // Bodies of the file's geometry elements by id, for anchors and joints.
        std::map<std::string, ZezuZod::Body*> bodiesById;
    };
    using ElementLoader = void (SceneFactory::*)(TiXmlElement* element, SceneFile& file);

    SceneFactory() = default;
    const RozAva::GameClock* clock = nullptr;
    EffectHost* effectHost = nullptr;
    SceneFactory(const SceneFactory&) = delete;
    SceneFactory& operator=(const SceneFactory&) = delete;

    void loadResources(const std::string& name, const std::string& dir);
    std::unique_ptr<Dez::Scene> loadSceneTemplate(const std::string& name, const std::string& dir);
    void unloadSceneTemplate(const std::string& name);
    static void applyRootAttributes(TiXmlElement* root, SceneFile& file);
    static ElementLoader loaderFor(const char* elementName);

    void loadSceneLayer(TiXmlElement* element, SceneFile& file);
    void loadLabel(TiXmlElement* element, SceneFile& file);
    void loadRootButton(TiXmlElement* element, SceneFile& file);
    void loadButton(TiXmlElement* element, SceneFile& file, Dez::ButtonGroup* group);
    void loadButtonGroup(TiXmlElement* element, SceneFile& file);
    void loadParticles(TiXmlElement* element, SceneFile& file);

    // Physics elements.
    void loadLine(TiXmlElement* element, SceneFile& file);
    void loadRootRectangle(TiXmlElement* element, SceneFile& file);
    void loadRootCircle(TiXmlElement* element, SceneFile& file);
    // At the root (parent null) a body of its own; inside a composite one
    // geom of the parent's body.
    void loadRectangle(TiXmlElement* element, SceneFile& file, ZezuZod::Body* parent);
    void loadCircle(TiXmlElement* element, SceneFile& file, ZezuZod::Body* parent);
    void loadComposite(TiXmlElement* element, SceneFile& file);
    void loadRadialForceField(TiXmlElement* element, SceneFile& file);
    void loadLinearForceField(TiXmlElement* element, SceneFile& file);
    void loadWater(TiXmlElement* element, SceneFile& file);
    void loadHinge(TiXmlElement* element, SceneFile& file);
    void loadSlider(TiXmlElement* element, SceneFile& file);
    void loadMotor(TiXmlElement* element, SceneFile& file);
    // What a single geometry body and a composite share after their geoms.
    void placeGeometryBody(std::unique_ptr<ZezuZod::Body> body, const SceneAttributes& attributes, SceneFile& file);
    static void addJoint(std::unique_ptr<ZezuZod::Joint> joint, const SceneAttributes& attributes, SceneFile& file);
    static ZezuZod::Body* bodyNamed(const SceneFile& file, const std::string& id);

    std::map<std::string, std::unique_ptr<Dez::Scene>> templates;
    std::map<std::string, int> refCounts;
};
