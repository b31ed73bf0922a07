#include "support/HeadlessEnvironment.h"

#include <memory>

HeadlessEnvironment::HeadlessEnvironment(int width, int height)
    : graphics(width, height), previous(Dez::Environment::gInstance) {
    Dez::Environment::gInstance = this;
    for (int i = 0; i < 4; ++i) services->mice[i] = std::make_unique<Dez::Mouse>(i);
    services->mice[0]->setConnected(true);
    services->keyboard = std::make_unique<Dez::Keyboard>();
    services->keyboard->setConnected(true);
    auto store = std::make_unique<MemoryPersistenceLayer>();
    memoryStore = store.get();
    services->persistenceLayer = std::move(store);
    auto player = std::make_unique<RecordingSoundPlayer>();
    soundRecorder = player.get();
    services->soundPlayer = std::move(player);
    auto network = std::make_unique<RecordingNetworkInterface>();
    networkRecorder = network.get();
    services->networkInterface = std::move(network);
}

HeadlessEnvironment::~HeadlessEnvironment() {
    Dez::Environment::gInstance = previous;
}
