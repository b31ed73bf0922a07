#include "physics/MaterialFactory.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/XmlFileLoader.h"
#include "physics/Material.h"

std::unique_ptr<MaterialFactory> MaterialFactory::gInstance;

namespace {

// A missing attribute reads as 0; so does one that is not a finite number.
float number(const TiXmlElement* element, const char* name, const char* id) {
    const char* text = element->Attribute(name);
    if (!text) return 0.0f;
    float value = float(std::strtod(text, nullptr));
    if (std::isfinite(value)) return value;
    RozAva::debugLog("material '%s': %s \"%s\" is not a usable number; using 0\n", id, name, text);
    return 0.0f;
}

}  // namespace

void MaterialFactory::init(const char* path) {
    destroy();
    gInstance.reset(new MaterialFactory(path));
}

void MaterialFactory::destroy() {
    gInstance.reset();
}

MaterialFactory::MaterialFactory(const char* path) {
    read(path);
}

MaterialFactory::~MaterialFactory() = default;

void MaterialFactory::read(const char* path) {
    TiXmlDocument document;
    if (!Dez::XmlFileLoader::load(document, path)) {
        RozAva::debugLog("materials: cannot read %s (%s); no materials\n", path, document.ErrorDesc());
        return;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root) {
        RozAva::debugLog("materials: %s has no root element; no materials\n", path);
        return;
    }
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* id = e->Attribute("id");
        if (!id) {
            RozAva::debugLog("materials: a <%s> element in %s has no id; skipped\n", e->Value(), path);
            continue;
        }
        materials[id] = std::make_unique<ZezuZod::Material>(number(e, "friction", id), number(e, "bounce", id),
                                                            number(e, "bounceminvel", id), number(e, "stickiness", id));
    }
}

ZezuZod::Material* MaterialFactory::get(const std::string& id) {
    return materials[id].get();
}
