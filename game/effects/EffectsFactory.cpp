/*
 * Turns the effects file into templates once, at construction, and afterwards makes effects from
 * them by name. Each known element under the root becomes a template, its particle children become
 * definitions, and their sine offsets are added to those. Faulty input is logged and then replaced
 * by a default or skipped, so one bad entry does not stop the rest from loading. The init function
 * must run before instance() returns anything but null, and the clock passed to it goes on to each
 * effect made.
 */
#include "game/effects/EffectsFactory.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/XmlFileLoader.h"
#include "engine/scene/SceneObject.h"
#include "game/content/AttributeParsers.h"
#include "game/effects/AmbientParticleEffectTemplate.h"
#include "game/effects/Effect.h"
#include "game/effects/ParticleTemplate.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/effects/SimpleParticleEffectTemplate.h"

std::unique_ptr<EffectsFactory> EffectsFactory::gInstance;

namespace {

// Each effect allocates its ring at once; no effect of the game comes near this.
const int kMaxParticlesCap = 100000;
const char* const kListSeparators = ", ";

// Just the exact text "true" counts; "True", "1" and a missing attribute all give false.
bool flag(const TiXmlElement* e, const char* name) {
    const char* text = e->Attribute(name);
    return text && std::strcmp(text, "true") == 0;
}

// What the log lines say about where a value came from.
std::string where(const TiXmlElement* e) {
    // Climbs until the parent is the root element, whose own parent is the document and not an
    // element. From an <axialsinoffset> it goes up to the <particle> and then to the effect
    // element, which bears the name.
    const TiXmlElement* effect = e;
    while (effect->Parent() && effect->Parent()->ToElement() && effect->Parent()->Parent() &&
           effect->Parent()->Parent()->ToElement())
        effect = effect->Parent()->ToElement();
    const char* name = effect->Attribute("name");
    return std::string("effect '") + (name ? name : "?") + "', <" + e->Value() + "> at line " +
           std::to_string(e->Row());
}

// The fallback serves a missing attribute or a value that is not finite, such as "inf" or "nan".
// Text that does not start with a number reads as 0, and anything after a leading number is
// ignored.
float number(const TiXmlElement* e, const char* name, float fallback) {
    const char* text = e->Attribute(name);
    if (!text) return fallback;
    float value = float(std::strtod(text, nullptr));
    if (std::isfinite(value)) return value;
    RozAva::debugLog("effects: %s: %s \"%s\" is not a finite number; using %g\n", where(e).c_str(), name, text,
                     double(fallback));
    return fallback;
}

// One number sets both ends, two or more set the minimum and maximum.
void range(const TiXmlElement* e, const char* name, float fallback, float& min, float& max) {
    // Both ends are set before anything can return, so callers may pass uninitialised variables.
    min = max = fallback;
    const char* text = e->Attribute(name);
    if (!text) return;
    std::vector<float> values;
    tokenizeFloat(text, kListSeparators, values);
    if (values.empty()) {
        RozAva::debugLog("effects: %s: %s \"%s\" holds no number; using %g\n", where(e).c_str(), name, text,
                         double(fallback));
        return;
    }
    // "2, 5" gives 2 to 5, while "3" gives 3 to 3, a fixed value.
    min = values[0];
    max = values.size() > 1 ? values[1] : values[0];
}

// Exactly two numbers are needed (more are ignored); false when missing or short.
bool pair(const TiXmlElement* e, const char* name, float& a, float& b) {
    // On failure a and b stay untouched, so a caller must not read them unless it has set them
    // itself. A missing attribute is not logged here, a short one is.
    const char* text = e->Attribute(name);
    if (!text) return false;
    std::vector<float> values;
    tokenizeFloat(text, kListSeparators, values);
    if (values.size() < 2) {
        RozAva::debugLog("effects: %s: %s \"%s\" needs two numbers\n", where(e).c_str(), name, text);
        return false;
    }
    a = values[0];
    b = values[1];
    return true;
}

}  // namespace

void EffectsFactory::init(const char* path, const RozAva::TickClock& clock) {
    // The old factory goes before the new one is built, so instance() is null while the file
    // loads. Pointers to the old factory or its templates are invalid from here on.
    destroy();
    // The constructor is private, which rules out std::make_unique.
    gInstance.reset(new EffectsFactory(path, clock));
}

void EffectsFactory::destroy() {
    gInstance.reset();
}

// Defined here because the header just declares EffectTemplate, and deleting the templates in the
// map needs the complete type.
EffectsFactory::~EffectsFactory() = default;

EffectsFactory::EffectsFactory(const char* filePath, const RozAva::TickClock& clock)
    : path(filePath ? filePath : ""), clock(clock) {
    TiXmlDocument document;
    // A failed load still leaves a usable factory: its map is empty, so create() logs and returns
    // null.
    if (!Dez::XmlFileLoader::load(document, path)) {
        RozAva::debugLog("effects: cannot read %s (%s); no effects\n", path.c_str(), document.ErrorDesc());
        return;
    }
    TiXmlElement* root = document.RootElement();
    if (!root) {
        RozAva::debugLog("effects: %s has no root element; no effects\n", path.c_str());
        return;
    }
    // Elements with other names are passed over without a log line.
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Value(), "particleeffect") == 0) loadSimpleParticleEffectTemplate(e);
        else if (std::strcmp(e->Value(), "ambientparticleeffect") == 0) loadAmbientParticleEffectTemplate(e);
    }
}

int EffectsFactory::readMaxParticles(TiXmlElement* e, const char* name) {
    const char* text = e->Attribute("maxparticles");
    // A missing or non-numeric attribute gives 0, a ring that keeps no particles. The value stays
    // a long until it has been checked, so a huge number cannot wrap when narrowed to int: 250000
    // becomes 100000 and -5 becomes 0.
    long count = text ? std::strtol(text, nullptr, 10) : 0;
    if (count < 0 || count > kMaxParticlesCap) {
        long kept = count < 0 ? 0 : kMaxParticlesCap;
        RozAva::debugLog("effects: effect '%s': maxparticles %ld is outside 0 to %d; using %ld\n", name, count,
                         kMaxParticlesCap, kept);
        count = kept;
    }
    return int(count);
}

void EffectsFactory::loadSimpleParticleEffectTemplate(TiXmlElement* e) {
    const char* name = e->Attribute("name");
    if (!name) {
        RozAva::debugLog("effects: a <particleeffect> at line %d of %s has no name; skipped\n", e->Row(), path.c_str());
        return;
    }
    // Without a rate attribute the rate is 0.
    enter(std::make_unique<SimpleParticleEffectTemplate>(name, readMaxParticles(e, name), number(e, "rate", 0.0f)),
          e);
}

void EffectsFactory::loadAmbientParticleEffectTemplate(TiXmlElement* e) {
    const char* name = e->Attribute("name");
    if (!name) {
        RozAva::debugLog("effects: an <ambientparticleeffect> at line %d of %s has no name; skipped\n", e->Row(),
                         path.c_str());
        return;
    }
    // Without a margin attribute the scene bounds grow by 150 world units.
    enter(std::make_unique<AmbientParticleEffectTemplate>(name, readMaxParticles(e, name),
                                                          number(e, "margin", 150.0f)),
          e);
}

void EffectsFactory::enter(std::unique_ptr<AbstractParticleEffectTemplate> tpl, TiXmlElement* e) {
    for (TiXmlElement* p = e->FirstChildElement("particle"); p; p = p->NextSiblingElement("particle")) {
        // A rejected particle is left out, but the template is entered all the same, even with no
        // definitions at all.
        if (std::unique_ptr<ParticleTemplate> definition = loadParticleTemplate(p))
            tpl->addParticleDefinition(std::move(definition));
    }
    const std::string name = tpl->getName();
    // Replacing a template deletes the earlier one. This happens just during construction, before
    // any effect can have been made from it.
    templates[name] = std::move(tpl);  // the last definition of a name wins
}

std::unique_ptr<ParticleTemplate> EffectsFactory::loadParticleTemplate(TiXmlElement* e) {
    std::vector<std::string> images;
    // One attribute may list several images, and the definition receives the whole list.
    if (const char* text = e->Attribute("image")) tokenize(text, kListSeparators, images);
    if (images.empty()) {
        RozAva::debugLog("effects: %s has no image; skipped\n", where(e).c_str());
        return nullptr;
    }
    float speedMin, speedMax, rotSpeedMin, rotSpeedMax, rotationMin, rotationMax, scaleMin, scaleMax, lifeMin, lifeMax;
    range(e, "speed", 0.0f, speedMin, speedMax);
    range(e, "rotspeed", 0.0f, rotSpeedMin, rotSpeedMax);
    range(e, "rotation", 0.0f, rotationMin, rotationMax);
    range(e, "scale", 1.0f, scaleMin, scaleMax);
    range(e, "lifespan", -1.0f, lifeMin, lifeMax);
    float accelerationX = 0.0f, accelerationY = 0.0f;
    // Acceleration is optional: a missing or short pair means none on either axis.
    if (!pair(e, "acceleration", accelerationX, accelerationY)) accelerationX = accelerationY = 0.0f;
    // Most of these arguments are floats passed by position, so the compiler will not notice two
    // that are swapped.
    auto definition = std::make_unique<ParticleTemplate>(
        images, number(e, "movedir", 0.0f), number(e, "movedirvar", 0.0f), speedMin, speedMax, rotSpeedMin,
        rotSpeedMax, rotationMin, rotationMax, scaleMin, scaleMax, flag(e, "directed"), flag(e, "additive"),
        number(e, "finalscale", 1.0f), flag(e, "fade"), number(e, "dampening", 1.0f), accelerationX, accelerationY,
        lifeMin, lifeMax);
    // A faulty offset is skipped on its own and the particle keeps the others.
    for (TiXmlElement* o = e->FirstChildElement("axialsinoffset"); o; o = o->NextSiblingElement("axialsinoffset"))
        loadAxialSinOffset(definition.get(), o);
    return definition;
}

void EffectsFactory::loadAxialSinOffset(ParticleTemplate* particle, TiXmlElement* e) {
    float amp[2], freq[2], phase[2];
    const char* axis = e->Attribute("axis");
    // The tests stop at the first failure, so the arrays are read below just when all three pairs
    // were filled.
    if (!axis || !pair(e, "amp", amp[0], amp[1]) || !pair(e, "freq", freq[0], freq[1]) ||
        !pair(e, "phaseshift", phase[0], phase[1])) {
        RozAva::debugLog("effects: %s needs amp, freq and phaseshift pairs and an axis; skipped\n", where(e).c_str());
        return;
    }
    // Any axis value other than "y" selects x.
    particle->addAxialSinOffset(amp[0], amp[1], freq[0], freq[1], phase[0], phase[1], std::strcmp(axis, "y") == 0);
}

std::unique_ptr<Effect> EffectsFactory::create(const std::string& instanceName, const std::string& templateName,
                                               float depth) {
    auto found = templates.find(templateName);
    if (found == templates.end()) {
        RozAva::debugLog("effects: no effect named '%s'\n", templateName.c_str());
        return nullptr;
    }
    return found->second->createInstance(instanceName, depth, clock);
}

std::unique_ptr<SimpleParticleEffect> EffectsFactory::createSimple(const std::string& instanceName,
                                                                   const std::string& templateName, float depth) {
    std::unique_ptr<Effect> made = create(instanceName, templateName, depth);
    // The first pointer keeps ownership during the cast, so an effect of another kind is deleted
    // on return. Casting null gives null, which covers a missing template too.
    auto* simple = dynamic_cast<SimpleParticleEffect*>(made.get());
    if (!simple) return nullptr;
    // Ownership is given up just after the cast has succeeded, so exactly one pointer owns the
    // effect.
    made.release();
    return std::unique_ptr<SimpleParticleEffect>(simple);
}

std::unique_ptr<SimpleParticleEffect> EffectsFactory::createAttached(const std::string& templateName, float depth,
                                                                     Dez::SceneObject* anchor) {
    std::unique_ptr<SimpleParticleEffect> effect = createSimple("", templateName, depth);
    if (!effect) return nullptr;
    // The effect gets an empty id and is not added to a scene here; the caller owns it.
    effect->setTransient(true);
    effect->setAnchor(anchor, true);
    return effect;
}

int EffectsFactory::reportMissing(std::initializer_list<const char*> names) const {
    int missing = 0;
    for (const char* name : names) {
        // A name listed twice is logged and counted twice.
        if (hasTemplate(name)) continue;
        RozAva::debugLog("effects: %s defines no effect named '%s'\n", path.c_str(), name);
        ++missing;
    }
    return missing;
}
