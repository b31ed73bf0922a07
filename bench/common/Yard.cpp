#include "common/Yard.h"

#include "engine/resources/ResourceManager.h"
#include "game/balls/MubBall.h"

namespace {

constexpr int kSettleUpdates = 400;
constexpr int kWalkers = 5;

}  // namespace

Yard::Yard(int balls) {
    env.resources().parseResourceFile("properties/resources.xml", nullptr);
    for (const char* group : {"bootstrap", "init", "common"}) env.resources().loadResourceGroup(group);
    rez = Rez::instance();
    rez->init();
    LevelSandbox::Options options;
    options.lattice = balls;
    options.drop = kWalkers;
    options.updates = kSettleUpdates;
    options.every = kSettleUpdates + 1;  // no report
    options.quiet = true;
    sandbox = std::make_unique<LevelSandbox>(options);
    ready = sandbox->start();
    if (!ready) return;
    sandbox->buildLattice();
    sandbox->dropBalls();
    for (int i = 0; i < kSettleUpdates; ++i) rez->update();
}

Yard::~Yard() {
    sandbox.reset();
    Rez::destroy();
}

void Yard::beginUpdate() {
    rez->countUpdate();
    rez->getTickClock().takeReading();
}
