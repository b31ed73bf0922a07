#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MessageListener.h"
#include "engine/scene/SceneObject.h"
#include "game/flow/MomBrain.h"

namespace Dez {
class ButtonGizmo;
class DroplistGizmo;
class Image;
}  // namespace Dez

// The question character: a full-screen overlay that shows a splash, then a
// window with a list of questions; a picked question makes it think for a
// moment and answer piece by piece through the flow's movie queue, one click
// per piece. Its buttons, list and fade object are its own and join and leave
// the scene with it.
class MomGizmo : public Dez::SceneObject, public RozAva::MessageListener {
public:
    enum MomState { STATE_SPLASH = 0, STATE_CHOOSING = 1, STATE_THINKING = 2, STATE_ANSWERING = 3 };

    explicit MomGizmo(const std::string& id);
    ~MomGizmo() override;

    // Never copied into level copies or undo points.
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;
    // The splash fade; runs every update, paused or not.
    bool tick() override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    void handleAdd(Dez::Scene* added) override;
    void handleRemove(Dez::Scene* removed) override;
    // A press anywhere outside the list's entries closes the list.
    void mouseDown(Dez::Mouse* mouse, const RozAva::Vector2& p, int button) override;
    void handleMessage(const std::string& name, RozAva::MessageSource* source,
                       std::map<std::string, std::string>* params) override;

    // Starts thinking about the selected question; without a selection it
    // opens the list of questions (the ask button's press).
    void ask();
    void reset(bool refresh);
    void updateDroplist();
    void updateVisibility();
    void queueTextAnims();
    void addLensFlare(float dx, float dy);
    void updateBlink();

    int getMomState() const { return momState; }
    Dez::DroplistGizmo* getQuestionList() const { return questionList.get(); }
    Dez::ButtonGizmo* getCloseButton() const { return closeButton.get(); }
    Dez::ButtonGizmo* getAskButton() const { return askButton.get(); }
    Dez::SceneObject* getFadeObject() const { return fadeObject.get(); }
    float getAnswerTime() const { return answerTime; }

private:
    float baseZoom() const;
    std::vector<Dez::SceneObject*> parts() const;
    void addPart(Dez::SceneObject* part);
    void removePart(Dez::SceneObject* part);

    int momState = STATE_SPLASH;
    MomBrain brain;
    Dez::Image* windowImage;
    Dez::Image* splashImage;
    Dez::Image* eyelidImage;
    Dez::Image* brandImage;
    std::unique_ptr<Dez::ButtonGizmo> closeButton;
    std::unique_ptr<Dez::ButtonGizmo> askButton;
    std::unique_ptr<Dez::DroplistGizmo> questionList;
    std::unique_ptr<Dez::SceneObject> fadeObject;
    Dez::Image* loadingImage;
    float blinkStart = -1.0f;
    float blinkEnd = -1.0f;
    float splashStart = -1.0f;
    float answerTime = 0.0f;
};
