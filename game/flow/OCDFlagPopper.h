#pragma once

#include "engine/core/Tickable.h"

class ImageDrawable;

// Pops up the flag of a level's harder goal: it grows past its size, springs
// back and settles at full size over 13 updates, with a sound at the start.
class OCDFlagPopper : public RozAva::Tickable {
public:
    static constexpr int kSteps = 13;

    explicit OCDFlagPopper(ImageDrawable* flag);

    bool tick() override;
    // Leaves the flag at its full size.
    void cancel() override;

private:
    ImageDrawable* flag;
    int step = 0;
};
