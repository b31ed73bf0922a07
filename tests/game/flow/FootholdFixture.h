#pragma once

#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/SceneObject.h"
#include "support/GameFlowFixture.h"

class Controller;
class MubBall;

// A scene object over a rectangle of surface pixels that writes down every
// pointer call it gets ("down 0 ..."), with the point it was given.
class PointerRecorder : public Dez::SceneObject {
public:
    PointerRecorder(const std::string& id, float x, float y, float w, float h);
    bool contains(const RozAva::Vector2& p, float) override;
    void mouseEnter(Dez::Mouse* mouse) override;
    void mouseLeave(Dez::Mouse* mouse) override;
    void mouseMove(Dez::Mouse* mouse, const RozAva::Vector2& p) override;
    void mouseDown(Dez::Mouse* mouse, const RozAva::Vector2& p, int button) override;
    void mouseUp(Dez::Mouse* mouse, const RozAva::Vector2& p, int button) override;

    std::vector<std::string> calls;
    std::vector<RozAva::Vector2> points;

private:
    float x, y, w, h;
};

// "Foothold" from the built game data with real balls and real ODE, played
// through the flow model, with the game's controller listening to the mice
// and the keyboard as after loading.
class FootholdFixture : public GameFlowFixture {
protected:
    FootholdFixture();
    ~FootholdFixture() override;

    // Runs updates until the opening camera flight has ended.
    void finishOpeningFlight();
    // A free ball resting on the ground, and where it shows on the surface.
    MubBall* freeBall();
    RozAva::Vector2 onScreen(const RozAva::Vector2& world);
    void moveMouse(float x, float y, int mouse = 0);

    Controller* controller;
    LevelModel* level = nullptr;
};
