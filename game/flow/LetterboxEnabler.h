#pragma once

#include "engine/core/Tickable.h"

class Model;

// Brings the letterbox bands of the model's level in or out.
class LetterboxEnabler : public RozAva::Tickable {
public:
    LetterboxEnabler(Model* model, bool on, bool atOnce);

    bool tick() override;
    void cancel() override;

private:
    Model* model;
    bool on;
    bool atOnce;
};
