#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

class AbstractParticleEffectTemplate;
class Effect;
class EffectTemplate;
class ParticleTemplate;
class SimpleParticleEffect;
class TiXmlElement;

namespace Dez {
class SceneObject;
}

namespace RozAva {
class TickClock;
}

// The particle-effect templates of the effects file by name; effects are
// made from them by name, their particles running on the clock the factory
// was made with, which outlives them.
class EffectsFactory {
public:
    static std::unique_ptr<EffectsFactory> gInstance;
    static EffectsFactory* instance() { return gInstance.get(); }
    // Reads the effects file; a file that cannot be read leaves no templates.
    static void init(const char* path, const RozAva::TickClock& clock);
    static void destroy();

    // A new effect from the named template with the given scene-object id
    // and depth; null, with a log line, when no template bears that name.
    std::unique_ptr<Effect> create(const std::string& instanceName, const std::string& templateName, float depth);
    // The same, kept only when it is a simple particle effect: null when the
    // template is missing (logged) or makes another kind of effect.
    std::unique_ptr<SimpleParticleEffect> createSimple(const std::string& instanceName, const std::string& templateName,
                                                       float depth);
    // A new simple particle effect from the named template that follows
    // anchor as a transient part of it; null when the template is missing
    // (logged) or makes another kind of effect.
    std::unique_ptr<SimpleParticleEffect> createAttached(const std::string& templateName, float depth, Dez::SceneObject* anchor);
    bool hasTemplate(const std::string& name) const { return templates.count(name) != 0; }
    // Logs each of the names that no template bears; returns how many.
    int reportMissing(std::initializer_list<const char*> names) const;
    const RozAva::TickClock& getClock() const { return clock; }

    virtual ~EffectsFactory();

private:
    EffectsFactory(const char* path, const RozAva::TickClock& clock);
    EffectsFactory(const EffectsFactory&) = delete;
    EffectsFactory& operator=(const EffectsFactory&) = delete;

    void loadSimpleParticleEffectTemplate(TiXmlElement* element);
    void loadAmbientParticleEffectTemplate(TiXmlElement* element);
    // Null (logged) for a particle without images.
    std::unique_ptr<ParticleTemplate> loadParticleTemplate(TiXmlElement* element);
    void loadAxialSinOffset(ParticleTemplate* particle, TiXmlElement* element);
    // Reads the definitions of a template and enters it under its name.
    void enter(std::unique_ptr<AbstractParticleEffectTemplate> tpl, TiXmlElement* element);
    // The ring size of a template element, within what an effect may hold.
    int readMaxParticles(TiXmlElement* element, const char* name);

    std::string path;
    const RozAva::TickClock& clock;
    std::map<std::string, std::unique_ptr<EffectTemplate>> templates;
};
