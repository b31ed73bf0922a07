#include "game/content/SceneFactory.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/platform/XmlFileLoader.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/ButtonGroup.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/ImageAnimation.h"
#include "game/animation/ImageDrawable.h"
#include "game/content/SafeName.h"
#include "game/content/SceneAttributes.h"
#include "game/effects/BaseParticleEffect.h"
#include "game/effects/EffectsFactory.h"
#include "physics/Body.h"

SceneFactory* SceneFactory::gInstance = nullptr;

namespace {

// More updates than two minutes of play would hold the loading up for no
// visible difference.
const int kMaxPreticks = 6000;

Dez::Environment* env() {
    return Dez::Environment::instance();
}

Dez::ResourceManager* resources() {
    return env() ? env()->getResourceManager() : nullptr;
}

Dez::UString stringFor(const std::string& key) {
    Dez::ResourceManager* manager = resources();
    return manager ? manager->getString(key) : Dez::UString();
}

Dez::Font* fontFor(const std::string& id) {
    Dez::ResourceManager* manager = resources();
    return manager ? manager->getFont(id) : nullptr;
}

// An absent attribute gives no image; a present one whatever the resources hold.
Dez::Image* imageFor(const SceneAttributes& attributes, const char* name) {
    return attributes.has(name) ? Dez::Environment::getImage(attributes.text(name)) : nullptr;
}

// "alpha" 1 is 255 and 0.5 is 127: the low 8 bits of the product truncated
// toward zero, taken as a remainder so that no value overflows an integer.
uint8_t alphaByte(float alpha) {
    const double scaled = std::trunc(double(alpha) * 255.0);
    const double low = std::fmod(scaled, 256.0);
    return uint8_t(int(low < 0 ? low + 256.0 : low));
}

bool equalsIgnoringCase(const std::string& a, const char* b) {
    return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A copy of a cached animation, loading it first when needed.
ImageAnimation* findAnimation(const std::string& name, const std::string& dir, bool tryDefaultFolder) {
    AnimationFactory* factory = AnimationFactory::instance();
    if (!factory) return nullptr;
    if (ImageAnimation* cached = factory->getAnim(name)) return cached;
    return factory->loadAnim(name, dir.c_str(), tryDefaultFolder) ? factory->getAnim(name) : nullptr;
}

}  // namespace

void SceneFactory::init() {
    // A second call keeps the factory and its templates.
    if (!gInstance) gInstance = new SceneFactory();
}

void SceneFactory::destroy() {
    delete gInstance;
    gInstance = nullptr;
}

SceneFactory::~SceneFactory() {
    RozAva::debugLog("----- destroying scene factory: -----\n");
    while (!templates.empty()) {
        const std::string name = templates.begin()->first;
        RozAva::debugLog("scene template '%s' refcount=%d\n", name.c_str(), refCounts[name]);
        unloadSceneTemplate(name);
    }
    RozAva::debugLog("-------------------------------------\n");
    templates.clear();
    refCounts.clear();
}

// --- the cache -------------------------------------------------------------------

Dez::Scene* SceneFactory::getScene(const char* name, const char* dir) {
    const std::string sceneName = name ? name : "";
    const std::string folder = dir ? dir : ".";
    std::unique_ptr<Dez::Scene>& slot = templates[sceneName];
    if (!slot) {
        if (isSafeLevelId(sceneName)) {
            loadResources(sceneName, folder);
            slot = loadSceneTemplate(sceneName, folder);
        } else {
            RozAva::debugLog("scene name \"%s\" refused: only letters, digits, '_', '-' and '.' may name a file\n",
                             sceneName.c_str());
            slot = std::make_unique<Dez::Scene>(sceneName, true);
        }
        refCounts[sceneName] = 0;
    }
    RozAva::Cloneable::CopyMap map;
    return cloneScene(slot.get(), map);
}

Dez::Scene* SceneFactory::cloneScene(Dez::Scene* scene, RozAva::Cloneable::CopyMap& map) {
    Dez::Scene* copy = scene->clone(&map);
    copy->remap(map);
    ++refCounts[scene->getName()];
    return copy;
}

void SceneFactory::releaseScene(Dez::Scene* scene) {
    if (!scene) {
        RozAva::debugLog("releaseScene: no scene to release\n");
        return;
    }
    const std::string name = scene->getName();
    const int count = --refCounts[name];
    delete scene;
    if (count == 0) unloadSceneTemplate(name);
}

void SceneFactory::loadResources(const std::string& name, const std::string& dir) {
    Dez::ResourceManager* manager = resources();
    if (!manager) return;
    manager->parseResourceFile(dir + "/" + name + ".resrc", env()->getCryptoKey());
    manager->loadResourceGroup("scene_" + name);
}

void SceneFactory::unloadSceneTemplate(const std::string& name) {
    if (Dez::ResourceManager* manager = resources()) manager->unloadResourceGroup("scene_" + name);
    auto found = templates.find(name);
    if (found != templates.end()) {
        std::unique_ptr<Dez::Scene> scene = std::move(found->second);
        templates.erase(found);
    }
    refCounts.erase(name);
}

int SceneFactory::getRefCount(const std::string& name) const {
    auto found = refCounts.find(name);
    return found == refCounts.end() ? 0 : found->second;
}

bool SceneFactory::hasTemplate(const std::string& name) const {
    auto found = templates.find(name);
    return found != templates.end() && found->second;
}

void SceneFactory::dump() {
    std::printf("------------------- SceneFactory --------------------\n");
    for (const auto& [name, count] : refCounts) {
        auto found = templates.find(name);
        const void* scene = found == templates.end() ? nullptr : found->second.get();
        std::printf("%s: temp=%p refcount=%d\n", name.c_str(), scene, count);
    }
}

// --- reading a file --------------------------------------------------------------

std::unique_ptr<Dez::Scene> SceneFactory::loadSceneTemplate(const std::string& name, const std::string& dir) {
    auto scene = std::make_unique<Dez::Scene>(name, true);
    SceneFile file{name, dir, dir + "/" + name + ".scene", scene.get(), {}};
    TiXmlDocument document;
    TiXmlElement* root = Dez::XmlFileLoader::load(document, file.path) ? document.RootElement() : nullptr;
    if (!root) {
        RozAva::debugLog("scene %s could not be read (%s); the scene is empty\n", file.path.c_str(),
                         document.Error() ? document.ErrorDesc() : "no root element");
        return scene;
    }
    applyRootAttributes(root, file);
    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (env() && env()->isShuttingDown()) {
            RozAva::debugLog("aborting loadSceneTemplate '%s' due to shutdown\n", file.path.c_str());
            break;
        }
        if (ElementLoader loader = loaderFor(child->Value())) (this->*loader)(child, file);
    }
    return scene;
}

void SceneFactory::applyRootAttributes(TiXmlElement* root, SceneFile& file) {
    SceneAttributes attributes(root, file.path);
    Dez::Scene* scene = file.scene;
    if (attributes.has("minx")) scene->setBoundsMinX(attributes.number("minx", 0.0f));
    if (attributes.has("miny")) scene->setBoundsMinY(attributes.number("miny", 0.0f));
    if (attributes.has("maxx")) scene->setBoundsMaxX(attributes.number("maxx", 0.0f));
    if (attributes.has("maxy")) scene->setBoundsMaxY(attributes.number("maxy", 0.0f));
    if (attributes.has("backgroundcolor")) scene->setBackgroundColor(attributes.rgb("backgroundcolor", 0));
}

// Element names are compared exactly, with case.
SceneFactory::ElementLoader SceneFactory::loaderFor(const char* elementName) {
    static const std::map<std::string, ElementLoader> kLoaders = {
        {"SceneLayer", &SceneFactory::loadSceneLayer},
        {"label", &SceneFactory::loadLabel},
        {"button", &SceneFactory::loadRootButton},
        {"buttongroup", &SceneFactory::loadButtonGroup},
        {"particles", &SceneFactory::loadParticles},
    };
    auto found = kLoaders.find(elementName ? elementName : "");
    return found == kLoaders.end() ? nullptr : found->second;
}

// --- elements --------------------------------------------------------------------

void SceneFactory::loadSceneLayer(TiXmlElement* element, SceneFile& file) {
    SceneAttributes attributes(element, file.path);
    const std::string id = attributes.text("id");
    const std::string imageId = attributes.required("image");
    const float x = attributes.requiredNumber("x");
    const float y = attributes.requiredNumber("y");
    if (!attributes.complete()) return;

    auto object = std::make_unique<Dez::SceneObject>(id, attributes.number("depth", 0.0f));
    auto* drawable = new ImageDrawable(Dez::Environment::getImage(imageId), attributes.degrees("rotation"),
                                       attributes.number("scalex", 1.0f), attributes.number("scaley", 1.0f),
                                       alphaByte(attributes.number("alpha", 1.0f)),
                                       attributes.rgb("colorize", 0xFFFFFFFFu));
    object->setDrawable(drawable, true);

    // A named animation may sit in the scene's own folder or with the shared
    // ones; an unnamed layer may be animated by a file named after its id
    // beside the scene.
    ImageAnimation* animation = nullptr;
    if (attributes.has("anim")) {
        animation = findAnimation(attributes.text("anim"), file.dir + "/" + file.name, true);
    } else if (isSafeName(id)) {
        animation = findAnimation(id, file.dir, false);
    }
    if (animation) {
        animation->setIsLooping(attributes.flag("animloop", true));
        animation->setSpeed(attributes.number("animspeed", 1.0f));
        animation->setDelay(attributes.number("animdelay", 0.0f));
        drawable->setAnimation(animation);
    }

    object->setPosition(x, y);
    const bool tileX = attributes.flag("tilex", false);
    const bool tileY = attributes.flag("tiley", false);
    drawable->setTilingEnabled(tileX, tileY);
    if (tileX && attributes.has("tilecountx")) drawable->setTileCountX(attributes.number("tilecountx", -1.0f));
    if (tileY && attributes.has("tilecounty")) drawable->setTileCountY(attributes.number("tilecounty", -1.0f));
    if (attributes.text("context") == "screen") object->setContext(Dez::SceneObject::CONTEXT_SCREEN);
    file.scene->addObject(object.release());
}

void SceneFactory::loadLabel(TiXmlElement* element, SceneFile& file) {
    SceneAttributes attributes(element, file.path);
    const std::string id = attributes.required("id");
    const std::string fontId = attributes.required("font");
    const std::string textKey = attributes.required("text");
    if (!attributes.complete()) return;

    const std::string align = attributes.text("align");
    const std::string alignV = attributes.text("alignv");
    const auto h = equalsIgnoringCase(align, "right")    ? Dez::LabelGizmo::ALIGN_RIGHT
                   : equalsIgnoringCase(align, "center") ? Dez::LabelGizmo::ALIGN_CENTER
                                                         : Dez::LabelGizmo::ALIGN_LEFT;
    const auto v = equalsIgnoringCase(alignV, "top")      ? Dez::LabelGizmo::VALIGN_TOP
                   : equalsIgnoringCase(alignV, "bottom") ? Dez::LabelGizmo::VALIGN_BOTTOM
                                                          : Dez::LabelGizmo::VALIGN_MIDDLE;

    auto* label = new Dez::LabelGizmo(id, fontFor(fontId), attributes.number("depth", 0.0f));
    label->overlay = attributes.flag("overlay", false);
    label->setContext(attributes.flag("screenspace", false) ? Dez::SceneObject::CONTEXT_SCREEN
                                                            : Dez::SceneObject::CONTEXT_WORLD);
    label->setPosition(attributes.number("x", 0.0f), attributes.number("y", 0.0f));
    label->setText(stringFor(textKey));
    label->setScale(attributes.number("scale", 1.0f));
    label->setRotation(attributes.degrees("rotation"));
    label->setAlignment(h, v);
    label->setColor(attributes.rgb("colorize", 0xFFFFFFFFu));
    file.scene->addObject(label);
}

void SceneFactory::loadRootButton(TiXmlElement* element, SceneFile& file) {
    loadButton(element, file, nullptr);
}

void SceneFactory::loadButton(TiXmlElement* element, SceneFile& file, Dez::ButtonGroup* group) {
    SceneAttributes attributes(element, file.path);
    const std::string id = attributes.required("id");
    const float x = attributes.requiredNumber("x");
    const float y = attributes.requiredNumber("y");
    attributes.required("up");
    const bool withText = attributes.has("text");
    if (withText) attributes.required("font");
    if (!attributes.complete()) return;

    ZezuZod::Body* anchor = nullptr;
    if (attributes.has("anchor")) {
        auto found = file.bodiesById.find(attributes.text("anchor"));
        if (found != file.bodiesById.end()) anchor = found->second;
    }
    auto* button = new Dez::ButtonGizmo(id, attributes.number("depth", 0.0f), imageFor(attributes, "up"),
                                        imageFor(attributes, "over"), imageFor(attributes, "armed"),
                                        imageFor(attributes, "disabled"), imageFor(attributes, "down"),
                                        imageFor(attributes, "downover"), imageFor(attributes, "downarmed"),
                                        imageFor(attributes, "downdisabled"));
    button->setRotation(attributes.degrees("rotation"));
    button->fireMessage = attributes.text("onclick");
    button->enterMessage = attributes.text("onmouseenter");
    button->leaveMessage = attributes.text("onmouseexit");
    button->setAnchor(anchor, true);
    button->setPosition(x, y);
    button->setScale(attributes.number("scalex", 1.0f), attributes.number("scaley", 1.0f));
    button->setVisible(attributes.flag("visible", true));
    button->overlay = attributes.flag("overlay", false);
    button->toggleable = attributes.flag("latch", false);
    button->setContext(attributes.flag("screenspace", false) ? Dez::SceneObject::CONTEXT_SCREEN
                                                             : Dez::SceneObject::CONTEXT_WORLD);
    if (attributes.has("tooltip")) button->tooltip = stringFor(attributes.text("tooltip"));
    if (withText) {
        button->setText(stringFor(attributes.text("text")));
        button->setFont(fontFor(attributes.text("font")));
        // A missing colour falls back along the chain of related states.
        const uint32_t up = attributes.argb("textcolorup", 0xFFFFFFFFu);
        const uint32_t upOver = attributes.argb("textcolorupover", up);
        const uint32_t upArmed = attributes.argb("textcoloruparmed", upOver);
        const uint32_t upDisabled = attributes.argb("textcolorupdisabled", up);
        const uint32_t down = attributes.argb("textcolordown", upOver);
        const uint32_t downOver = attributes.argb("textcolordownover", upOver);
        const uint32_t downArmed = attributes.argb("textcolordownarmed", upArmed);
        const uint32_t downDisabled = attributes.argb("textcolordowndisabled", upDisabled);
        button->setTextColor(up, upOver, upArmed, upDisabled, down, downOver, downArmed, downDisabled);
    }
    if (group) group->add(button);
    if (attributes.text("context") == "screen") button->setContext(Dez::SceneObject::CONTEXT_SCREEN);
    file.scene->addObject(button);
}

void SceneFactory::loadButtonGroup(TiXmlElement* element, SceneFile& file) {
    SceneAttributes attributes(element, file.path);
    const std::string id = attributes.required("id");
    if (!attributes.complete()) return;

    auto* group = new Dez::ButtonGroup(id);
    float radius = 0.0f;
    float maxScale = 1.0f;
    if (attributes.numberPair("osx", radius, maxScale)) group->setOsxParams(radius, maxScale);
    file.scene->addObject(group);
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Value(), "button") == 0) loadButton(child, file, group);
    }
}

void SceneFactory::loadParticles(TiXmlElement* element, SceneFile& file) {
    SceneAttributes attributes(element, file.path);
    const std::string effectName = attributes.required("effect");
    if (!attributes.complete()) return;
    EffectsFactory* effects = EffectsFactory::instance();
    if (!effects) {
        attributes.log("no effects file is loaded; the element is skipped");
        return;
    }
    // An unknown name is logged by the effects factory.
    std::unique_ptr<Effect> made(
        effects->create(attributes.text("id"), effectName, attributes.number("depth", 0.0f)));
    if (!made) return;
    auto* effect = dynamic_cast<BaseParticleEffect*>(made.get());
    if (!effect) {
        attributes.log(("\"" + effectName + "\" is not a particle effect; the element is skipped").c_str());
        return;
    }
    made.release();
    if (attributes.has("pos")) effect->setPosition(attributes.vector("pos", RozAva::Vector2()));
    effect->enabled = attributes.flag("enabled", true);
    file.scene->addObject(effect);

    int preticks = attributes.integer("pretick", 0);
    if (preticks > kMaxPreticks) {
        attributes.log(("\"pretick\" is cut to " + std::to_string(kMaxPreticks)).c_str());
        preticks = kMaxPreticks;
    }
    for (int i = 0; i < preticks; ++i) effect->tick();
}

ImageDrawable* SceneFactory::loadImageDrawable(const SceneAttributes& attributes, Dez::SceneObject* object) {
    Dez::Image* image = imageFor(attributes, "image");
    const float rotation = object->getRotation();
    if (attributes.has("imagepos")) {
        // Into the body's frame, so that the image shows at the given point
        // while the body stays where it was loaded.
        const RozAva::Vector2 target = attributes.vector("imagepos", RozAva::Vector2());
        const RozAva::Vector2 at = object->getPosition();
        const double dx = double(target.x) - double(at.x);
        const double dy = double(target.y) - double(at.y);
        const double c = std::cos(-double(rotation));
        const double s = std::sin(-double(rotation));
        object->addPosition(RozAva::Vector2(float(dx * c - dy * s), float(dx * s + dy * c)));
    }
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (!attributes.numberPair("imagescale", scaleX, scaleY)) scaleX = scaleY = 1.0f;
    return new ImageDrawable(image, attributes.number("imagerot", 0.0f) - rotation, scaleX, scaleY, 255, 0xFFFFFF);
}
