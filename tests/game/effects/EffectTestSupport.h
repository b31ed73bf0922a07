#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/TickClock.h"
#include "engine/resources/ResourceManager.h"
#include "game/effects/ParticleTemplate.h"
#include "game/flow/Rez.h"
#include "support/DataFolderEnvironment.h"
#include "support/FakeResourceLoader.h"

namespace effecttest {

// A data-folder environment with the images IMAGE_A and IMAGE_B, a fresh game
// object whose clock the test advances one update at a time (particles run on
// its reading of the update), and a fixed random sequence.
class EffectEnvironment : public DataFolderEnvironment {
public:
    EffectEnvironment() {
        write("list.xml",
              "<list><resources id='fx'><SetDefaults path='img/' idprefix='IMAGE_'/>"
              "<image id='A' path='a'/><image id='B' path='b'/></resources></list>");
        services->resourceManager = std::make_unique<Dez::ResourceManager>(&loader, nullptr, "", "");
        services->resourceManager->parseResourceFile("list.xml", nullptr);
        Rez::destroy();
        rez = Rez::instance();
        rez->getTickClock().takeReading();
        std::srand(1234);
    }
    ~EffectEnvironment() override {
        Rez::destroy();
        services->resourceManager.reset();  // before the loader it reads from
    }

    // One game update: the clock moves on by a step and takes its reading.
    void update(int count = 1) {
        for (int i = 0; i < count; ++i) rez->update();
    }
    float now() const { return rez->getGameTime(); }
    const RozAva::TickClock& clock() const { return rez->getTickClock(); }

    Rez* rez = nullptr;

private:
    FakeResourceLoader loader;
};

// A definition with every range collapsed to one value unless the test
// changes it: a particle that moves at `speed` along `direction` degrees and
// lives `lifespan` seconds.
inline std::unique_ptr<ParticleTemplate> definition(float direction = 0, float speed = 0, float lifespan = -1) {
    return std::make_unique<ParticleTemplate>(std::vector<std::string>{"IMAGE_A"}, direction, 0.0f, speed, speed,
                                              0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, false, false, 1.0f, false, 1.0f,
                                              0.0f, 0.0f, lifespan, lifespan);
}

}  // namespace effecttest
