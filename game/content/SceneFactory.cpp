/*
 * Builds scenes from XML files and lends out copies of them. The first request for a name loads
 * its resources, then reads the scene file into a template; requests are answered with a clone,
 * counted under the scene's name. A handle's deleter brings the clone back, and the last return
 * drops the template and its resource group. Elements are read in file order by the loader their
 * name selects, and bodies enter a table of ids that later buttons, hinges, sliders and motors
 * look into, so a body has to stand before what refers to it.
 */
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
#include "engine/core/HeightBoundary.h"
#include "engine/core/Rect.h"
#include "game/content/AttributeParsers.h"
#include "game/content/SafeName.h"
#include "game/content/SceneAttributes.h"
#include "game/content/Surface.h"
#include "game/effects/BaseParticleEffect.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/Water.h"
#include "physics/Body.h"
#include "physics/Hinge.h"
#include "physics/LinearForceField.h"
#include "physics/MaterialFactory.h"
#include "physics/Motor.h"
#include "physics/RadialForceField.h"
#include "physics/Slider.h"
#include "physics/StoppedJoint.h"
#include "physics/World.h"

// Owns the factory, so one that destroy() never took is still deleted with the program's static
// objects.
std::unique_ptr<SceneFactory> SceneFactory::gInstance;

namespace {

// More updates than two minutes of play would hold the loading up for no
// visible difference.
const int kMaxPreticks = 6000;  // updates
// Each copy of a tiled layer is a draw call every frame.
const float kMaxTileCount = 64.0f;
// Text and buttons larger than this would cover any screen many times over,
// and their sizes in pixels would no longer fit an int.
const float kMaxWidgetScale = 100.0f;

Dez::Environment* env() {
    return Dez::Environment::instance();
}

// Null as well when there is no environment, so callers need only this one check before they use
// either.
Dez::ResourceManager* resources() {
    return env() ? env()->getResourceManager() : nullptr;
}

// Without a resource manager the text is empty and the label or button is still built.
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
    // Worked in double so that a huge alpha stays exact enough for fmod. 1.5 gives 382, whose
    // remainder is 126; -0.5 gives -127, which the last line lifts to 129.
    const double scaled = std::trunc(double(alpha) * 255.0);
    const double low = std::fmod(scaled, 256.0);
    return uint8_t(int(low < 0 ? low + 256.0 : low));
}

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts matter since tolower is undefined for a negative char.
bool equalsIgnoringCase(const std::string& a, const char* b) {
    return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A copy of a cached animation, loading it first when needed.
std::unique_ptr<ImageAnimation> findAnimation(const std::string& name, const std::string& dir,
                                              bool tryDefaultFolder) {
    AnimationFactory* factory = AnimationFactory::instance();
    if (!factory) return nullptr;
    // The cache is asked by name alone, so the folder counts only for the first load of a name;
    // later callers get the cached animation whatever folder they pass.
    if (std::unique_ptr<ImageAnimation> cached = factory->getAnim(name)) return cached;
    return factory->loadAnim(name, dir.c_str(), tryDefaultFolder) ? factory->getAnim(name) : nullptr;
}

}  // namespace

// May be called again at any time. A null argument leaves the earlier value in place, so the clock
// and the effect host can arrive in separate calls. Layers read before a clock is known get no
// animation.
void SceneFactory::init(const RozAva::GameClock* clock, EffectHost* host) {
    // A second call keeps the factory and its templates.
    if (!gInstance) gInstance.reset(new SceneFactory());
    if (clock) gInstance->clock = clock;
    if (host) gInstance->effectHost = host;
}

// Handles still held afterwards stay usable; their deleter copes without a factory.
void SceneFactory::destroy() {
    gInstance.reset();
}

// Logs the count of each template still loaded, which shows the scenes that were not given back,
// then unloads it. The loop ends because each unload takes one entry out of the map.
SceneFactory::~SceneFactory() {
    RozAva::debugLog("----- destroying scene factory: -----\n");
    while (!templates.empty()) {
        // A copy, not a reference to the key: unloadSceneTemplate() erases the map entry and still
        // needs the name afterwards for the counts.
        const std::string name = templates.begin()->first;
        RozAva::debugLog("scene template '%s' refcount=%d\n", name.c_str(), refCounts[name]);
        unloadSceneTemplate(name);
    }
    RozAva::debugLog("-------------------------------------\n");
    templates.clear();
    refCounts.clear();
}

// --- the cache -------------------------------------------------------------------

SceneFactory::SceneHandle SceneFactory::getScene(const char* name, const char* dir) {
    const std::string sceneName = name ? name : "";
    const std::string folder = dir ? dir : ".";
    // The key is the name alone, so a cached scene is returned even when another folder is asked
    // for. Indexing makes an empty slot before the file is read, and hasTemplate() reports such a
    // slot as absent.
    std::unique_ptr<Dez::Scene>& slot = templates[sceneName];
    if (!slot) {
        // The name becomes part of two file paths, so it is tested before either is built. A
        // refused name still gets an empty template, so callers receive a scene and further
        // requests are served from the cache without another log line.
        if (isSafeLevelId(sceneName)) {
            // Resources come first because the element loaders look up images, fonts and strings
            // while the scene file is being read.
            loadResources(sceneName, folder);
            slot = loadSceneTemplate(sceneName, folder);
        } else {
            RozAva::debugLog("scene name \"%s\" refused: only letters, digits, '_', '-' and '.' may name a file\n",
                             sceneName.c_str());
            slot = std::make_unique<Dez::Scene>(sceneName, true);
        }
        // Zero marks a template with no copies out; cloneScene() below raises it to 1 for the
        // first caller.
        refCounts[sceneName] = 0;
    }
    RozAva::Cloneable::CopyMap map;
    return cloneScene(slot.get(), map);
}

// Clones first and remaps second: pointers between objects can only be redirected once the map
// knows every object's copy. The count goes up here and not in getScene(), so a clone made
// directly from a scene is counted too.
SceneFactory::SceneHandle SceneFactory::cloneScene(Dez::Scene* scene, RozAva::Cloneable::CopyMap& map) {
    SceneHandle copy(RozAva::Cloneable::typedClone(*scene, &map).release());
    copy->remap(map);
    ++refCounts[scene->getName()];
    return copy;
}

// Lowers the count, deletes the copy and, when the count reaches exactly 0, unloads the template.
// A name that has no count starts from 0 and drops to -1, which unloads nothing.
void SceneFactory::releaseScene(SceneHandle handle) {
    // Taken out of the handle first, so that its deleter does not hand it
    // back a second time.
    std::unique_ptr<Dez::Scene> scene(handle.release());
    if (!scene) {
        RozAva::debugLog("releaseScene: no scene to release\n");
        return;
    }
    // Copied because the scene that holds the name is deleted before the last use of it.
    const std::string name = scene->getName();
    const int count = --refCounts[name];
    // The copy goes before the template and its resource group, so that it does not outlive the
    // images and fonts it was built with.
    scene.reset();
    if (count == 0) unloadSceneTemplate(name);
}

// The deleter of SceneHandle, run when a handle is dropped or reset. With a factory the copy goes
// back through releaseScene() so that the count stays right; without one there is no count to keep
// and the copy is simply deleted.
void SceneFactory::SceneRelease::operator()(Dez::Scene* scene) const {
    if (SceneFactory* factory = instance()) {
        factory->releaseScene(SceneHandle(scene));
    } else {
        delete scene;
    }
}

// Reads dir/name.resrc and loads the group "scene_" plus the name. For "cave" in "levels" that is
// levels/cave.resrc and scene_cave. unloadSceneTemplate() builds the same group name, so the two
// must change together.
void SceneFactory::loadResources(const std::string& name, const std::string& dir) {
    Dez::ResourceManager* manager = resources();
    if (!manager) return;
    // env() needs no check here, since resources() would have been null without it.
    manager->parseResourceFile(dir + "/" + name + ".resrc", env()->getCryptoKey());
    manager->loadResourceGroup("scene_" + name);
}

// Forgets a template whatever its count, so callers have to know that no copy still depends on it.
// A name without a template only has its group unloaded and its count erased.
void SceneFactory::unloadSceneTemplate(const std::string& name) {
    if (Dez::ResourceManager* manager = resources()) manager->unloadResourceGroup("scene_" + name);
    auto found = templates.find(name);
    if (found != templates.end()) {
        // Moved out so that the map entry is already gone when the scene is destroyed at the end
        // of this block.
        std::unique_ptr<Dez::Scene> scene = std::move(found->second);
        templates.erase(found);
    }
    refCounts.erase(name);
}

// Uses find and not operator[], so asking about an unknown name gives 0 without adding an entry.
int SceneFactory::getRefCount(const std::string& name) const {
    auto found = refCounts.find(name);
    return found == refCounts.end() ? 0 : found->second;
}

// An entry may exist with an empty pointer while its file is being read, so both the entry and the
// pointer are checked.
bool SceneFactory::hasTemplate(const std::string& name) const {
    auto found = templates.find(name);
    return found != templates.end() && found->second;
}

// Walks the counts and not the templates, so a name that is counted but has no template is still
// printed, with a null pointer.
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
    // The state of one reading, handed to each loader. Its last member, the table of bodies by id,
    // starts empty and ends with this call, so an element cannot refer to a body of another scene
    // file.
    SceneFile file{name, dir, dir + "/" + name + ".scene", scene.get(), {}};
    TiXmlDocument document;
    TiXmlElement* root = Dez::XmlFileLoader::load(document, file.path) ? document.RootElement() : nullptr;
    // Covers both a file that did not load and a document without a root element. The empty scene
    // is returned instead of null because getScene() clones whatever it gets.
    if (!root) {
        const std::string problem = Dez::XmlFileLoader::problemOf(document);
        RozAva::debugLog("scene %s could not be read (%s); the scene is empty\n", file.path.c_str(), problem.c_str());
        RozAva::tellPlayer("the scene file %s could not be read: %s", file.path.c_str(), problem.c_str());
        return scene;
    }
    applyRootAttributes(root, file);
    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // Asked again before each element so that a long file can be left early. What was read so
        // far stays in the scene, which is returned as usual.
        if (env() && env()->isShuttingDown()) {
            RozAva::debugLog("aborting loadSceneTemplate '%s' due to shutdown\n", file.path.c_str());
            break;
        }
        // An element with no loader is passed over without a log line.
        if (ElementLoader loader = loaderFor(child->Value())) (this->*loader)(child, file);
    }
    return scene;
}

// Touches only what the file names, so the scene keeps its own bounds and background otherwise.
// The fallback of 0 matters for a bound that is present but not finite: it is set to 0.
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
    // Built once, on the first call. A new kind of element needs an entry here and a method with
    // the same two parameters; loadButton() takes a third, which is why loadRootButton() stands in
    // for it.
    static const std::map<std::string, ElementLoader> kLoaders = {
        {"SceneLayer", &SceneFactory::loadSceneLayer},
        {"label", &SceneFactory::loadLabel},
        {"button", &SceneFactory::loadRootButton},
        {"buttongroup", &SceneFactory::loadButtonGroup},
        {"particles", &SceneFactory::loadParticles},
        {"line", &SceneFactory::loadLine},
        {"rectangle", &SceneFactory::loadRootRectangle},
        {"circle", &SceneFactory::loadRootCircle},
        {"compositegeom", &SceneFactory::loadComposite},
        {"radialforcefield", &SceneFactory::loadRadialForceField},
        {"linearforcefield", &SceneFactory::loadLinearForceField},
        {"hinge", &SceneFactory::loadHinge},
        {"slider", &SceneFactory::loadSlider},
        {"motor", &SceneFactory::loadMotor},
    };
    // A null name is looked up as "", which has no entry, because a std::string cannot be made
    // from null.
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

    // Nothing is built before complete() has passed, so a skipped layer leaves no trace in the
    // scene.
    auto object = std::make_unique<Dez::SceneObject>(id, attributes.number("depth", 0.0f));
    auto owned = std::make_unique<ImageDrawable>(Dez::Environment::getImage(imageId), attributes.degrees("rotation"),
                                                 attributes.number("scalex", 1.0f), attributes.number("scaley", 1.0f),
                                                 alphaByte(attributes.number("alpha", 1.0f)),
                                                 attributes.rgb("colorize", 0xFFFFFFFFu));
    // The object owns the drawable from the next line on, while the animation and tiling settings
    // below still have to reach it.
    ImageDrawable* drawable = owned.get();
    object->setDrawable(std::move(owned));

    // A named animation may sit in the scene's own folder or with the shared
    // ones; an unnamed layer may be animated by a file named after its id
    // beside the scene.
    std::unique_ptr<ImageAnimation> animation;
    if (attributes.has("anim")) {
        // Here "anim" is looked for in the folder named after the scene, inside the scene's
        // folder, while the branch below looks in the scene's folder itself.
        animation = findAnimation(attributes.text("anim"), file.dir + "/" + file.name, true);
    } else if (isSafeName(id)) {
        // The id becomes a file name here, so ids with other characters are not tried, and neither
        // is an empty one.
        animation = findAnimation(id, file.dir, false);
    }
    // setAnimation() takes the clock by reference, so there has to be one. Only this copy is
    // dropped; the animation factory is not told.
    if (animation && !clock) {
        RozAva::debugLog("scene layer '%s' stays still: no clock to animate it on\n", id.c_str());
        animation.reset();
    } else if (animation) {
        animation->setIsLooping(attributes.flag("animloop", true));
        animation->setSpeed(attributes.number("animspeed", 1.0f));
        animation->setDelay(attributes.number("animdelay", 0.0f));
        drawable->setAnimation(std::move(animation), *clock);
    }

    object->setPosition(x, y);
    const bool tileX = attributes.flag("tilex", false);
    const bool tileY = attributes.flag("tiley", false);
    drawable->setTilingEnabled(tileX, tileY);
    // A count is read only for an axis that is tiled, and the drawable keeps its own default when
    // the attribute is absent. The -1 is therefore used just for a value that is not finite. A
    // count of 500 is cut to 64.
    if (tileX && attributes.has("tilecountx"))
        drawable->setTileCountX(attributes.limitedNumber("tilecountx", -1.0f, kMaxTileCount));
    if (tileY && attributes.has("tilecounty"))
        drawable->setTileCountY(attributes.limitedNumber("tilecounty", -1.0f, kMaxTileCount));
    if (attributes.text("context") == "screen") object->setContext(Dez::SceneObject::CONTEXT_SCREEN);
    file.scene->addObject(std::move(object));
}

// Needs an id, a font and a text key; the rest has defaults. The text attribute is a key for the
// string table and is not shown itself.
void SceneFactory::loadLabel(TiXmlElement* element, SceneFile& file) {
    SceneAttributes attributes(element, file.path);
    const std::string id = attributes.required("id");
    const std::string fontId = attributes.required("font");
    const std::string textKey = attributes.required("text");
    if (!attributes.complete()) return;

    const std::string align = attributes.text("align");
    const std::string alignV = attributes.text("alignv");
    // Case is ignored, and a missing or unknown word falls to the last choice: left here, middle
    // for the vertical alignment below.
    const auto h = equalsIgnoringCase(align, "right")    ? Dez::LabelGizmo::ALIGN_RIGHT
                   : equalsIgnoringCase(align, "center") ? Dez::LabelGizmo::ALIGN_CENTER
                                                         : Dez::LabelGizmo::ALIGN_LEFT;
    const auto v = equalsIgnoringCase(alignV, "top")      ? Dez::LabelGizmo::VALIGN_TOP
                   : equalsIgnoringCase(alignV, "bottom") ? Dez::LabelGizmo::VALIGN_BOTTOM
                                                          : Dez::LabelGizmo::VALIGN_MIDDLE;

    auto label = std::make_unique<Dez::LabelGizmo>(id, fontFor(fontId), attributes.number("depth", 0.0f));
    label->overlay = attributes.flag("overlay", false);
    label->setContext(attributes.flag("screenspace", false) ? Dez::SceneObject::CONTEXT_SCREEN
                                                            : Dez::SceneObject::CONTEXT_WORLD);
    label->setPosition(attributes.number("x", 0.0f), attributes.number("y", 0.0f));
    label->setText(stringFor(textKey));
    // The limit works on both sides of zero: 250 becomes 100 and -250 becomes -100.
    label->setScale(attributes.limitedNumber("scale", 1.0f, kMaxWidgetScale));
    label->setRotation(attributes.degrees("rotation"));
    label->setAlignment(h, v);
    label->setColor(attributes.rgb("colorize", 0xFFFFFFFFu));
    file.scene->addObject(std::move(label));
}

// A button directly under the root belongs to no group.
void SceneFactory::loadRootButton(TiXmlElement* element, SceneFile& file) {
    loadButton(element, file, nullptr);
}

// Shared by buttons under the root and buttons inside a group; group is null for the former.
// Either way the scene owns the button, and the group is only told about it.
void SceneFactory::loadButton(TiXmlElement* element, SceneFile& file, Dez::ButtonGroup* group) {
    SceneAttributes attributes(element, file.path);
    const std::string id = attributes.required("id");
    const float x = attributes.requiredNumber("x");
    const float y = attributes.requiredNumber("y");
    // Called for its check alone; the image is fetched through imageFor() once the element is
    // known to be complete.
    attributes.required("up");
    const bool withText = attributes.has("text");
    // The font is needed only when there is text to draw, so a button made of images may leave it
    // out.
    if (withText) attributes.required("font");
    if (!attributes.complete()) return;

    ZezuZod::Body* anchor = nullptr;
    if (attributes.has("anchor")) {
        // Only bodies read earlier in the file are found. An unknown id is not logged and leaves
        // the button without an anchor.
        auto found = file.bodiesById.find(attributes.text("anchor"));
        if (found != file.bodiesById.end()) anchor = found->second;
    }
    auto button = std::make_unique<Dez::ButtonGizmo>(
        id, attributes.number("depth", 0.0f), imageFor(attributes, "up"), imageFor(attributes, "over"),
        imageFor(attributes, "armed"), imageFor(attributes, "disabled"), imageFor(attributes, "down"),
        imageFor(attributes, "downover"), imageFor(attributes, "downarmed"), imageFor(attributes, "downdisabled"));
    button->setRotation(attributes.degrees("rotation"));
    button->fireMessage = attributes.text("onclick");
    button->enterMessage = attributes.text("onmouseenter");
    button->leaveMessage = attributes.text("onmouseexit");
    button->setAnchor(anchor, true);
    button->setPosition(x, y);
    button->setScale(attributes.limitedNumber("scalex", 1.0f, kMaxWidgetScale),
                     attributes.limitedNumber("scaley", 1.0f, kMaxWidgetScale));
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
    // Has to come before the button is moved into the scene, because button.get() is null after
    // that.
    if (group) group->add(button.get());
    // Comes after the "screenspace" choice, so either attribute is enough to put the button in
    // screen space.
    if (attributes.text("context") == "screen") button->setContext(Dez::SceneObject::CONTEXT_SCREEN);
    file.scene->addObject(std::move(button));
}

// Adds the group to the scene first and then reads its child buttons, each of which becomes a
// scene object of its own. Children with another element name are ignored without a log line.
void SceneFactory::loadButtonGroup(TiXmlElement* element, SceneFile& file) {
    SceneAttributes attributes(element, file.path);
    const std::string id = attributes.required("id");
    if (!attributes.complete()) return;

    auto made = std::make_unique<Dez::ButtonGroup>(id);
    // The raw pointer stays in use after the scene has taken the group, for setting up the child
    // buttons.
    Dez::ButtonGroup* group = made.get();
    float radius = 0.0f;
    float maxScale = 1.0f;
    // Both numbers or neither: one number alone is logged by numberPair() and the group keeps its
    // own settings.
    if (attributes.numberPair("osx", radius, maxScale)) group->setOsxParams(radius, maxScale);
    file.scene->addObject(std::move(made));
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Value(), "button") == 0) loadButton(child, file, group);
    }
}

// Makes the effect by name, places it, hands it to the scene and then runs it ahead by "pretick"
// updates, so that it is already under way when first seen.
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
    // The factory returns the general Effect type, and the position and the enabled flag set below
    // are reached through BaseParticleEffect. Another kind of effect is deleted on return, before
    // the scene has seen it.
    auto* effect = dynamic_cast<BaseParticleEffect*>(made.get());
    if (!effect) {
        attributes.log(("\"" + effectName + "\" is not a particle effect; the element is skipped").c_str());
        return;
    }
    if (attributes.has("pos")) effect->setPosition(attributes.vector("pos", RozAva::Vector2()));
    effect->enabled = attributes.flag("enabled", true);
    file.scene->addObject(std::move(made));

    // Ticking comes last so that the updates run with the position and the enabled flag from the
    // file. 9000 is cut to 6000 with a log line, and zero or a negative number runs no update.
    int preticks = attributes.integer("pretick", 0);
    if (preticks > kMaxPreticks) {
        attributes.log(("\"pretick\" is cut to " + std::to_string(kMaxPreticks)).c_str());
        preticks = kMaxPreticks;
    }
    for (int i = 0; i < preticks; ++i) effect->tick();
}

std::unique_ptr<ImageDrawable> SceneFactory::loadImageDrawable(const SceneAttributes& attributes,
                                                              Dez::SceneObject* object) {
    Dez::Image* image = imageFor(attributes, "image");
    // The object has to be anchored to its body before this call, as placeGeometryBody() does,
    // because its rotation and position are the starting point for the sums below.
    const float rotation = object->getRotation();
    if (attributes.has("imagepos")) {
        // Into the body's frame, so that the image shows at the given point
        // while the body stays where it was loaded.
        const RozAva::Vector2 target = attributes.vector("imagepos", RozAva::Vector2());
        const RozAva::Vector2 at = object->getPosition();
        const double dx = double(target.x) - double(at.x);
        const double dy = double(target.y) - double(at.y);
        // Turns the offset back by the body's rotation. With the body at (10, 5) turned by a
        // quarter circle and "imagepos" at (10, 8), the offset (0, 3) becomes (3, 0), which the
        // body's rotation turns into (0, 3) again on screen.
        const double c = std::cos(-double(rotation));
        const double s = std::sin(-double(rotation));
        object->addPosition(RozAva::Vector2(float(dx * c - dy * s), float(dx * s + dy * c)));
    }
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // One number alone does not scale the image evenly; it is logged and both scales stay at 1.
    if (!attributes.numberPair("imagescale", scaleX, scaleY)) scaleX = scaleY = 1.0f;
    // The object's rotation is taken off, so "imagerot" is the angle the image has at load: 0.5 on
    // a body turned by 0.2 is stored as 0.3. Both are in radians, unlike the "rotation" of a scene
    // layer, which is in degrees.
    return std::make_unique<ImageDrawable>(image, attributes.number("imagerot", 0.0f) - rotation, scaleX, scaleY, 255,
                                           0xFFFFFF);
}

// --- physics elements ----------------------------------------------------------------

namespace {

// Geometry gives a little under load, which keeps resting contacts calm.
const float kGeometrySoftCFM = 0.001f;
// The water's surface has a sample point about every this many world units.
const float kWaterSampleSpacing = 30.0f;
// A wider water gets its points farther apart: each point is ticked and drawn
// every frame.
const int kMaxWaterSegments = 2000;

// One segment per spacing of the width, at least one (a line of one point has
// no width to divide) and at most the cap, with a log line.
int waterSegments(float width, const SceneAttributes& attributes) {
    // Stays a double until the range is known, since a huge width would overflow an int. 100 units
    // give 3 segments; 20 units, or a negative width, give 1; 90000 units would give 3000 and are
    // held to 2000.
    const double wanted = std::trunc(double(width) / kWaterSampleSpacing);
    if (wanted < 1.0) return 1;
    if (wanted <= double(kMaxWaterSegments)) return int(wanted);
    char line[96];
    std::snprintf(line, sizeof line, "a water %g units wide gets %d surface segments", double(width), kMaxWaterSegments);
    attributes.log(line);
    return kMaxWaterSegments;
}

// Two bit masks: the category a body belongs to and the categories it collides with.
struct CollisionBits {
    unsigned long category;
    unsigned long collide;
};

// Static geometry collides with categories 1, 2, 8, 16 and 128, moving
// geometry also with static geometry (32), and static geometry without
// geometry collisions with neither kind of geometry.
const CollisionBits kStopSignBits = {0x100, 0x2};
const CollisionBits kNoDragBits = {0x800, 0x10};
const CollisionBits kStaticAloneBits = {0x40, 0x1B};
// 0x9B is 128 + 16 + 8 + 2 + 1. The mask 0x1B above is the same without 128, the category of
// moving geometry, and the moving mask below is 0x9B plus 32.
const CollisionBits kStaticBits = {0x20, 0x9B};
const CollisionBits kMovingBits = {0x80, 0xBB};

// Text of blanks alone gives an empty string: start reaches end in the first loop and the second
// does not run. The casts are needed because isspace is undefined for a negative char.
std::string trimmed(const std::string& text) {
    size_t start = 0;
    size_t end = text.size();
    while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(start, end - start);
}

// Exactly "force" is a plain force; anything else, or nothing, is gravity.
ZezuZod::ForceField::FieldType fieldTypeOf(const SceneAttributes& attributes) {
    return attributes.text("type") == "force" ? ZezuZod::ForceField::FIELD_FORCE : ZezuZod::ForceField::FIELD_GRAVITY;
}

// The tags of a line, rectangle or circle: "walkable" unless told, and a
// deadly or detaching surface hosts no sticking body.
void applyGeometryTags(ZezuZod::Body* body, const SceneAttributes& attributes) {
    // A "tag" attribute replaces the default: a body tagged only "a" is not walkable unless the
    // list says so as well.
    if (attributes.has("tag")) {
        SceneFactory::parseTags(body, attributes.text("tag").c_str());
    } else {
        body->addTag(Surface::WALKABLE);
    }
    // Reads the tags just added, so it has to stay below them.
    if (body->hasTag(Surface::DETACHING) || body->hasTag(Surface::DEADLY)) body->hostingAllowed = false;
}

// Takes "rock" when no material is named. A material that is not found does not stop the element;
// the body gets null and a log line says so.
void applyMaterial(ZezuZod::Body* body, const SceneAttributes& attributes) {
    const std::string id = attributes.text("material", "rock");
    MaterialFactory* materials = MaterialFactory::instance();
    ZezuZod::Material* material = materials ? materials->get(id) : nullptr;
    if (!material) attributes.log(("no material \"" + id + "\" is loaded; the body has none").c_str());
    body->setMaterial(material);
}

// Called before anything is built, because the code that adds bodies and joints uses the scene's
// world without checking it again.
ZezuZod::World* worldOf(Dez::Scene* scene, const SceneAttributes& attributes) {
    ZezuZod::World* world = scene->getSimulation();
    if (!world) attributes.log("the scene has no world; the element is skipped");
    return world;
}

// The field is the world's once added; the world logs a refusal, and a
// refused field goes here.
void addField(ZezuZod::World* world, std::unique_ptr<ZezuZod::ForceField> field, const SceneAttributes& attributes) {
    // Held in a local so that the pointer from c_str() lasts through the call. An absent id is
    // passed as null and an empty one as "".
    const std::string id = attributes.text("id");
    world->add(std::move(field), attributes.has("id") ? id.c_str() : nullptr);
}

// The stops of a hinge or slider: none unless given, and how hard they hold.
void readStops(ZezuZod::StoppedJoint* joint, const SceneAttributes& attributes) {
    // The infinite stops are fallbacks only. number() turns down infinity as a written value, so
    // leaving the attribute out is the way to have no stop on that side.
    joint->setLoStop(attributes.number("lostop", -INFINITY));
    joint->setHiStop(attributes.number("histop", INFINITY));
    joint->setBounce(attributes.number("bounce", 0.5f));
    joint->setStopERP(attributes.number("stoperp", 0.2f));
    joint->setStopCFM(attributes.number("stopcfm", 0.000001f));
}

}  // namespace

// Splits the list at commas, and each entry at its first '='. "walkable, speed = 3" adds walkable
// with a null value and speed with "3"; "a=b=c" gives a the value "b=c". "a=" gives an empty
// value, which is not the same as null. A null text adds nothing.
void SceneFactory::parseTags(ZezuZod::Body* body, const char* text) {
    std::vector<std::string> entries;
    tokenize(text ? text : "", ",", entries);
    for (const std::string& entry : entries) {
        const size_t equals = entry.find('=');
        const std::string name = trimmed(entry.substr(0, equals));
        // An entry of blanks alone names nothing.
        if (name.empty()) continue;
        if (equals == std::string::npos) {
            body->addTag(name, nullptr);
        } else {
            body->addTag(name, trimmed(entry.substr(equals + 1)).c_str());
        }
    }
}

// Has to run after the tags are added, since two of them decide the masks. A stop sign wins over
// no-drag, and both win over static or moving. noGeomCollisions matters only for a static body
// without either tag.
void SceneFactory::setIsStatic(ZezuZod::Body* body, bool isStatic, bool noGeomCollisions) {
    body->setIsStatic(isStatic);
    const CollisionBits& bits = body->hasTag(Surface::STOPSIGN) ? kStopSignBits
                                : body->hasTag(Surface::NODRAG) ? kNoDragBits
                                : !isStatic                     ? kMovingBits
                                : noGeomCollisions              ? kStaticAloneBits
                                                                : kStaticBits;
    body->setCategoryBits(bits.category);
    body->setCollideBits(bits.collide);
}

// Null for an unknown id and for a body that comes later in the file. What null means is up to the
// caller: a hinge accepts it, a motor is skipped.
ZezuZod::Body* SceneFactory::bodyNamed(const SceneFile& file, const std::string& id) {
    auto found = file.bodiesById.find(id);
    return found == file.bodiesById.end() ? nullptr : found->second;
}

// Makes a body that is always static and goes straight to the world. It does not pass through
// placeGeometryBody(), so it is not in the table of ids, and no joint or button can refer to it.
void SceneFactory::loadLine(TiXmlElement* element, SceneFile& file) {
    SceneAttributes attributes(element, file.path);
    attributes.required("anchor");
    attributes.required("normal");
    if (!attributes.complete()) return;
    ZezuZod::World* world = worldOf(file.scene, attributes);
    if (!world) return;

    auto body = std::make_unique<ZezuZod::Body>(attributes.text("id"), 1);
    applyGeometryTags(body.get(), attributes);
    applyMaterial(body.get(), attributes);
    setIsStatic(body.get(), true, false);
    // When the geometry is refused, the body is deleted on return and the world has never seen it.
    if (!body->addLineGeom(attributes.vector("anchor", RozAva::Vector2()),
                           attributes.vector("normal", RozAva::Vector2()))) {
        return;
    }
    body->stickingAllowed = false;
    world->add(std::move(body));
}

void SceneFactory::loadRootRectangle(TiXmlElement* element, SceneFile& file) {
    loadRectangle(element, file, nullptr);
}

void SceneFactory::loadRootCircle(TiXmlElement* element, SceneFile& file) {
    loadCircle(element, file, nullptr);
}

// Works in two ways. With a parent it adds one geom to that body and reads only size, place,
// rotation and mass, so tags, material and the static flag on a composite's child have no effect.
// Without a parent it builds a body of its own.
void SceneFactory::loadRectangle(TiXmlElement* element, SceneFile& file, ZezuZod::Body* parent) {
    SceneAttributes attributes(element, file.path);
    const float width = attributes.number("width", 0.0f);
    const float height = attributes.number("height", 0.0f);
    const float x = attributes.number("x", 0.0f);
    const float y = attributes.number("y", 0.0f);
    const float rotation = attributes.number("rotation", 0.0f);
    const float mass = attributes.number("mass", 0.0f);
    // The file gives no depth, so the longer side serves: 40 by 10 gets a depth of 40.
    const float depth = std::max(width, height);
    if (parent) {
        // The place and rotation go to the geom, as its offset within the parent. A static
        // parent's geoms take mass 1 whatever the file says.
        parent->addRectangleGeom(width, height, depth, parent->isStatic() ? 1.0f : mass, x, y, rotation);
        return;
    }
    if (!worldOf(file.scene, attributes)) return;
    // A rectangle moves unless told otherwise, whereas a circle and a composite are static by
    // default.
    const bool isStatic = attributes.flag("static", false);
    auto body = std::make_unique<ZezuZod::Body>(attributes.text("id"), 1);
    body->softCFM = kGeometrySoftCFM;
    applyGeometryTags(body.get(), attributes);
    applyMaterial(body.get(), attributes);
    setIsStatic(body.get(), isStatic, attributes.flag("nogeomcollisions", false));
    body->setPosition(x, y);
    // The geom sits at the body's origin because the body itself has already been placed at x and
    // y.
    if (!body->addRectangleGeom(width, height, depth, isStatic ? 1.0f : mass, 0, 0, 0)) return;
    body->setRotation(rotation);
    placeGeometryBody(std::move(body), attributes, file);
}

// Follows loadRectangle(), with a radius for the size. A circle's "rotation" is not read, so its
// geom is added with 0.
void SceneFactory::loadCircle(TiXmlElement* element, SceneFile& file, ZezuZod::Body* parent) {
    SceneAttributes attributes(element, file.path);
    const float radius = attributes.number("radius", 0.0f);
    const float x = attributes.number("x", 0.0f);
    const float y = attributes.number("y", 0.0f);
    const float mass = attributes.number("mass", 0.0f);
    if (parent) {
        parent->addCircleGeom(radius, parent->isStatic() ? 1.0f : mass, x, y, 0);
        return;
    }
    if (!worldOf(file.scene, attributes)) return;
    const bool isStatic = attributes.flag("static", true);
    auto body = std::make_unique<ZezuZod::Body>(attributes.text("id"), 1);
    body->softCFM = kGeometrySoftCFM;
    applyGeometryTags(body.get(), attributes);
    applyMaterial(body.get(), attributes);
    setIsStatic(body.get(), isStatic, attributes.flag("nogeomcollisions", false));
    body->setPosition(x, y);
    // A refusal ends the element here, and the body is deleted with its owner.
    if (!body->addCircleGeom(radius, isStatic ? 1.0f : mass, 0, 0, 0)) return;
    placeGeometryBody(std::move(body), attributes, file);
}

// Gathers child rectangles and circles into one body. The children go through the same loaders as
// free shapes, with this body as the parent.
void SceneFactory::loadComposite(TiXmlElement* element, SceneFile& file) {
    SceneAttributes attributes(element, file.path);
    if (!worldOf(file.scene, attributes)) return;
    int geomCount = 0;
    // Counted in a first pass because the body takes the number of geoms when it is made. Both
    // loops have to accept the same element names, or the number would not match.
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Value(), "rectangle") == 0 || std::strcmp(child->Value(), "circle") == 0) ++geomCount;
    }
    auto body = std::make_unique<ZezuZod::Body>(attributes.text("id"), geomCount);
    body->softCFM = kGeometrySoftCFM;
    // Unlike a single body, a deadly or detaching composite may still host.
    parseTags(body.get(), attributes.text("tag", Surface::WALKABLE).c_str());
    // Comes after the tags, which choose the collision masks, and before the children, which ask
    // the parent whether it is static.
    setIsStatic(body.get(), attributes.flag("static", true), attributes.flag("nogeomcollisions", false));
    body->setPosition(attributes.number("x", 0.0f), attributes.number("y", 0.0f));
    body->setRotation(attributes.number("rotation", 0.0f));
    applyMaterial(body.get(), attributes);
    // The static flag is set already, so a static composite's geoms weigh 1 each.
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Value(), "rectangle") == 0) loadRectangle(child, file, body.get());
        if (std::strcmp(child->Value(), "circle") == 0) loadCircle(child, file, body.get());
    }
    placeGeometryBody(std::move(body), attributes, file);
}

// Takes the body: it enters the world and the file's table of ids, with the
// object of its image, or is deleted when the world refuses it.
void SceneFactory::placeGeometryBody(std::unique_ptr<ZezuZod::Body> owned, const SceneAttributes& attributes,
                                     SceneFile& file) {
    // Kept because the owner is moved away below while the body is still needed for the table and
    // the image.
    ZezuZod::Body* body = owned.get();
    body->setConstantRotationSpeed(attributes.number("rotspeed", 0.0f));
    body->collisionsEnabled = attributes.flag("collide", true);
    body->setContactEnabled(attributes.flag("contacts", true));
    body->stickingAllowed = false;
    if (file.scene->getSimulation()->add(std::move(owned))) return;
    // A later body with the same id takes over the entry, so references that follow it get the
    // newer body.
    if (attributes.has("id")) file.bodiesById[attributes.text("id")] = body;
    if (!attributes.has("image")) return;
    auto object = std::make_unique<Dez::SceneObject>(attributes.text("id"), 0.0f);
    // Anchored before the drawable is made, since loadImageDrawable() measures from the object's
    // position and rotation.
    object->setAnchor(body, true);
    object->setDrawable(loadImageDrawable(attributes, object.get()));
    file.scene->addObject(std::move(object));
}

// Only the centre is required. Each number left out is 0, so a field with a centre alone has no
// radius, force or dampening.
void SceneFactory::loadRadialForceField(TiXmlElement* element, SceneFile& file) {
    SceneAttributes attributes(element, file.path);
    attributes.required("center");
    if (!attributes.complete()) return;
    ZezuZod::World* world = worldOf(file.scene, attributes);
    if (!world) return;
    auto field = std::make_unique<ZezuZod::RadialForceField>(
        fieldTypeOf(attributes), attributes.vector("center", RozAva::Vector2()), attributes.number("radius", 0.0f),
        attributes.number("forceatcenter", 0.0f), attributes.number("forceatedge", 0.0f),
        attributes.number("dampeningfactor", 0.0f), attributes.number("rotationaldampeningfactor", 0.0f));
    field->antigravAffected = attributes.flag("antigrav", true);
    addField(world, std::move(field), attributes);
}

void SceneFactory::loadLinearForceField(TiXmlElement* element, SceneFile& file) {
    // A reader made for this one question. Water has its own required attributes, so its loader
    // starts with a fresh reader and the checks below do not apply to it.
    if (SceneAttributes(element, file.path).flag("water", false)) {
        loadWater(element, file);
        return;
    }
    SceneAttributes attributes(element, file.path);
    attributes.required("force");
    const float width = attributes.number("width", 0.0f);
    // The centre is required only for a field with an area. A width of 0, or none, means no area,
    // and then "height" is not read either.
    if (width != 0.0f) attributes.required("center");
    if (!attributes.complete()) return;
    ZezuZod::World* world = worldOf(file.scene, attributes);
    if (!world) return;

    // Stays null for a field without an area, and the null is what the field is given. The
    // rectangle lives only until this method returns.
    std::unique_ptr<RozAva::Rect> area;
    if (width != 0.0f) {
        const RozAva::Vector2 center = attributes.vector("center", RozAva::Vector2());
        area = std::make_unique<RozAva::Rect>(center.x, center.y, width, attributes.number("height", 0.0f), true);
    }
    auto field = std::make_unique<ZezuZod::LinearForceField>(
        fieldTypeOf(attributes), attributes.vector("force", RozAva::Vector2()),
        attributes.number("dampeningfactor", 0.0f), attributes.number("rotationaldampeningfactor", 0.0f), area.get());
    field->enabled = attributes.flag("enabled", true);
    field->antigravAffected = attributes.flag("antigrav", true);
    field->setGeomOnly(attributes.flag("geomonly", false));
    addField(world, std::move(field), attributes);
}

// Unlike the other force fields, water is a scene object and is added to the scene instead of to
// its world, so the world is not looked up here.
void SceneFactory::loadWater(TiXmlElement* element, SceneFile& file) {
    SceneAttributes attributes(element, file.path);
    attributes.required("force");
    attributes.required("center");
    if (!attributes.complete()) return;
    const RozAva::Vector2 center = attributes.vector("center", RozAva::Vector2());
    const float width = attributes.number("width", 0.0f);
    const float height = attributes.number("height", 0.0f);
    const int segments = waterSegments(width, attributes);
    // The edges are half the size away from the centre. A centre of (100, 20), width 90 and height
    // 10 give 25 and 15 for y, 55 and 145 for x, and 3 segments.
    RozAva::HeightBoundary surface(center.y + height / 2, center.y - height / 2, center.x - width / 2,
                                   center.x + width / 2, segments);
    auto water = std::make_unique<Water>(
        attributes.text("id"), fieldTypeOf(attributes), attributes.vector("force", RozAva::Vector2()),
        attributes.number("dampeningfactor", 0.0f), attributes.number("rotationaldampeningfactor", 0.0f), &surface,
        attributes.argb("color", 0), attributes.flag("antigrav", true), attributes.number("depth", 0.0001f),
        effectHost);
    // Set before the scene takes the water, because the local pointer is empty after the move.
    water->setEnabled(attributes.flag("enabled", true));
    file.scene->addObject(std::move(water));
}

// The world logs a refusal; a refused joint goes here.
void SceneFactory::addJoint(std::unique_ptr<ZezuZod::Joint> joint, const SceneAttributes& attributes, SceneFile& file) {
    // Callers have to make sure with worldOf() that there is a world, since the next line uses it
    // unchecked. The id follows the same rule as in addField(): null when absent.
    const std::string id = attributes.text("id");
    file.scene->getSimulation()->add(std::move(joint), attributes.has("id") ? id.c_str() : nullptr);
}

void SceneFactory::loadHinge(TiXmlElement* element, SceneFile& file) {
    SceneAttributes attributes(element, file.path);
    attributes.required("anchor");
    // The attributes are checked first, so an element with a missing attribute in a scene without
    // a world logs one line and not two.
    if (!attributes.complete() || !worldOf(file.scene, attributes)) return;
    // An absent or unknown id, or one of a later element, holds to the world.
    auto hinge = std::make_unique<ZezuZod::Hinge>(attributes.vector("anchor", RozAva::Vector2()),
                                                  bodyNamed(file, attributes.text("body1")),
                                                  bodyNamed(file, attributes.text("body2")));
    // The stops are set while the hinge is still owned here, before addJoint() gives it away.
    readStops(hinge.get(), attributes);
    addJoint(std::move(hinge), attributes, file);
}

// Needs its first body, while the second may be left open. Stops are read as for a hinge.
void SceneFactory::loadSlider(TiXmlElement* element, SceneFile& file) {
    SceneAttributes attributes(element, file.path);
    const std::string firstId = attributes.required("body1");
    const std::string secondId = attributes.required("body2");
    attributes.required("axis");
    if (!attributes.complete() || !worldOf(file.scene, attributes)) return;
    ZezuZod::Body* first = bodyNamed(file, firstId);
    if (!first) {
        attributes.log(("no earlier body \"" + firstId + "\" for \"body1\"; the slider is skipped").c_str());
        return;
    }
    // "body2" has to be present but may be empty, which gives no second body. An id that is not
    // found gives null as well, without the log line that a missing first body gets.
    ZezuZod::Body* second = secondId.empty() ? nullptr : bodyNamed(file, secondId);
    auto slider = std::make_unique<ZezuZod::Slider>(attributes.vector("axis", RozAva::Vector2()), first, second);
    readStops(slider.get(), attributes);
    addJoint(std::move(slider), attributes, file);
}

// Drives one body. Speed and force limit have no defaults, so leaving either out skips the motor,
// and so does a body that is not found.
void SceneFactory::loadMotor(TiXmlElement* element, SceneFile& file) {
    SceneAttributes attributes(element, file.path);
    const std::string bodyId = attributes.required("body");
    const float speed = attributes.requiredNumber("speed");
    const float maxForce = attributes.requiredNumber("maxforce");
    if (!attributes.complete() || !worldOf(file.scene, attributes)) return;
    ZezuZod::Body* body = bodyNamed(file, bodyId);
    if (!body) {
        attributes.log(("no earlier body \"" + bodyId + "\"; the motor is skipped").c_str());
        return;
    }
    auto motor = std::make_unique<ZezuZod::Motor>(body);
    motor->setMaxForce(maxForce);
    motor->setRotationSpeed(speed);
    addJoint(std::move(motor), attributes, file);
}
