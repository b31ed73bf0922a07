#pragma once

#include "engine/core/Tickable.h"
#include "engine/platform/MouseListener.h"

// Cancels another tickable: at once when a queue reaches it, or, once its
// creator has made it a listener of a mouse, on a press (or a release).
class TickableCanceller : public RozAva::Tickable, public Dez::MouseListener {
public:
    TickableCanceller(RozAva::Tickable* target, bool onPress);
    // Leaves every pointer it may have been added to.
    ~TickableCanceller() override;

    bool tick() override;
    // Cancels the target once; later calls leave it alone, as it may be gone.
    void cancel() override;

    void mouseMove(Dez::Mouse*) override {}
    void mouseButtonDown(Dez::Mouse* mouse, Dez::Mouse::Button button, int clickCount) override;
    void mouseButtonUp(Dez::Mouse* mouse, Dez::Mouse::Button button) override;
    void mouseWheel(Dez::Mouse*, int) override {}
    void mouseEnter(Dez::Mouse*) override {}
    void mouseLeave(Dez::Mouse*) override {}

private:
    RozAva::Tickable* target;
    bool onPress;
    bool done = false;
};
