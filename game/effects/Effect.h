#pragma once

#include <string>

#include "engine/scene/SceneObject.h"

class EffectTemplate;

// A scene object made from an effect template (or built in code, without one).
class Effect : public Dez::SceneObject {
public:
    Effect(const std::string& id, float depth, EffectTemplate* tpl) : SceneObject(id, depth), effectTemplate(tpl) {}
    Effect(const Effect& other) = default;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override = 0;
    void remap(CopyMap& map) override { SceneObject::remap(map); }
    bool tick() override = 0;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override = 0;

    EffectTemplate* getTemplate() const { return effectTemplate; }

private:
    EffectTemplate* effectTemplate;  // not owned
};
