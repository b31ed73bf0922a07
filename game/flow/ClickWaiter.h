#pragma once

#include "engine/core/Tickable.h"
#include "engine/platform/MouseListener.h"

// Waits for any button press on any of pointers 0 to 3. It listens to the
// mice from its first tick until it is done, and never beyond its life.
class ClickWaiter : public RozAva::Tickable, public Dez::MouseListener {
public:
    ClickWaiter();
    ~ClickWaiter() override;

    bool tick() override;
    void cancel() override;

    void mouseMove(Dez::Mouse*) override {}
    void mouseButtonDown(Dez::Mouse* mouse, Dez::Mouse::Button button, int clickCount) override;
    void mouseButtonUp(Dez::Mouse*, Dez::Mouse::Button) override {}
    void mouseWheel(Dez::Mouse*, int) override {}
    void mouseEnter(Dez::Mouse*) override {}
    void mouseLeave(Dez::Mouse*) override {}

private:
    void unregister();

    bool registered = false;
    bool done = false;
};
