#include "support/HeadlessEnvironment.h"

HeadlessEnvironment::HeadlessEnvironment(int width, int height)
    : graphics(width, height), previous(Dez::Environment::gInstance) {
    Dez::Environment::gInstance = this;
    for (int i = 0; i < 4; ++i) mice[i] = new Dez::Mouse(i);
    mice[0]->setConnected(true);
    persistenceLayer = &memoryStore;
    soundPlayer = &soundRecorder;
}

HeadlessEnvironment::~HeadlessEnvironment() {
    persistenceLayer = nullptr;
    soundPlayer = nullptr;
    resourceManager = nullptr;
    for (Dez::Mouse*& m : mice) {
        delete m;
        m = nullptr;
    }
    Dez::Environment::gInstance = previous;
}
