#pragma once

#include <deque>
#include <memory>

#include "engine/platform/KeyboardListener.h"
#include "engine/platform/MouseListener.h"
#include "game/flow/InputEventHandler.h"
#include "game/level/MouseAccess.h"

class InputEvent;
class Model;

namespace Dez {
class SceneObject;
}

// Device callbacks only queue an event; update() replays the queue, so the
// game acts on input at one place in its update whatever the callback timing.
// The generic handling tracks the scene object under each of the four
// pointers and tells it of enter, leave, move, press and release.
class MubController : public Dez::KeyboardListener, public Dez::MouseListener, public InputEventHandler {
public:
    explicit MubController(Model* model);
    ~MubController() override;
    MubController(const MubController&) = delete;
    MubController& operator=(const MubController&) = delete;

    void keyUp(wchar_t character, Dez::Keyboard::Key key, Dez::Keyboard::Modifiers modifiers) override;
    void keyDown(wchar_t character, Dez::Keyboard::Key key, Dez::Keyboard::Modifiers modifiers) override;
    void handleInputEvent(InputEvent* event) override;
    virtual bool isPaused() const { return pauseDepth > 0; }
    virtual void pause();
    virtual void resume();
    virtual void update();
    virtual void updateFraction(float fraction);
    void mouseMove(Dez::Mouse* mouse) override;
    void mouseButtonDown(Dez::Mouse* mouse, Dez::Mouse::Button button, int clicks) override;
    void mouseButtonUp(Dez::Mouse* mouse, Dez::Mouse::Button button) override;
    void mouseWheel(Dez::Mouse* mouse, int delta) override;
    void mouseEnter(Dez::Mouse* mouse) override;
    void mouseLeave(Dez::Mouse* mouse) override;

    // Replays the first queued event only; false when none was queued.
    bool dispatchNextEvent();
    // Drops the queue unreplayed and forgets the objects under the pointers
    // without telling them.
    void clearInputEvents();
    void resetObjectsUnderMouse(bool notify);
    void setObjectUnderMouse(Dez::Mouse* mouse, Dez::SceneObject* object);
    Dez::SceneObject* getObjectUnderMouse(int mouse) const;
    // The object left its scene: no pointer may keep it.
    void sceneObjectRemoved(Dez::SceneObject* object);
    void handleMouseRemoved(Dez::Mouse* mouse);
    int getQueuedEventCount() const { return int(eventQueue.size()); }
    int getPauseDepth() const { return pauseDepth; }

protected:
    virtual void handleMoveEvent(InputEvent* event);
    virtual void handleUpEvent(InputEvent* event);
    virtual void handleDownEvent(InputEvent* event);
    virtual void handleEnterEvent(InputEvent* event);
    virtual void handleLeaveEvent(InputEvent* event);

    Model* model;

private:
    void queue(std::unique_ptr<InputEvent> event);
    std::unique_ptr<InputEvent> mouseEvent(int type, Dez::Mouse* mouse);
    void handleButtonEvent(InputEvent* event, bool down);
    // Tells the stored object of the mouse it was left and stores the new one.
    void changeObjectUnderMouse(Dez::Mouse* mouse, Dez::SceneObject* object);
    Dez::SceneObject*& slotOf(Dez::Mouse* mouse);

    Dez::SceneObject* objectsUnderMouse[kPointerCount] = {};
    // Events not yet replayed, oldest first.
    std::deque<std::unique_ptr<InputEvent>> eventQueue;
    int pauseDepth = 0;
    // Stands in for a mouse whose number is outside 0 to 3.
    Dez::SceneObject* noSlot = nullptr;
};
