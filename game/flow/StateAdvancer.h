#pragma once

#include "engine/core/Tickable.h"

class Model;

// Enters the next queued flow state when the series queue reaches it.
class StateAdvancer : public RozAva::Tickable {
public:
    explicit StateAdvancer(Model* model);

    bool tick() override;
    void cancel() override;

private:
    Model* model;
};
