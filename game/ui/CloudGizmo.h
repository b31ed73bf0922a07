#pragma once

#include <memory>
#include <string>

#include "engine/core/UString.h"
#include "engine/core/Vector2.h"
#include "engine/scene/SceneObject.h"

namespace Dez {
class Image;
class LabelGizmo;
}  // namespace Dez

// A player's tower in the corporation level's sky: a cloud at the tower's
// height with the player's name. It enters beside the screen, drifts back into
// view and to its height, swells and shows the height and ball lines under
// the pointer, can be dragged like a damped spring, and leaves sideways when
// hidden.
class CloudGizmo : public Dez::SceneObject {
public:
    static constexpr float kDepth = -50.0f;  // scene depth, world units

    CloudGizmo(const std::string& sceneId, const std::string& playerId, const Dez::UString& name,
               const Dez::UString& height, const Dez::UString& heightMax, const Dez::UString& ballCount,
               const Dez::UString& attachedCount, const Dez::UString& modified, const std::string& countryCode);
    ~CloudGizmo() override;

    void updateStats(const Dez::UString& height, const Dez::UString& ballCount, const Dez::UString& attachedCount,
                     const Dez::UString& modified);
    void updateText();
    // Starts leaving, unless dragged or already leaving.
    void hide();
    void releaseDrag(int mouseIndex);

    void handleAdd(Dez::Scene* added) override;
    bool tick() override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    bool contains(const RozAva::Vector2& point, float margin) override;
    void mouseEnter(Dez::Mouse* mouse) override;
    void mouseLeave(Dez::Mouse* mouse) override;
    void mouseDown(Dez::Mouse* mouse, const RozAva::Vector2& p, int button) override;
    void mouseUp(Dez::Mouse* mouse, const RozAva::Vector2& p, int button) override;
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;

    const std::string& getPlayerId() const { return playerId; }
    const Dez::UString& getPlayerName() const { return playerName; }
    const Dez::UString& getHeightText() const { return heightText; }
    const Dez::UString& getHeightMax() const { return heightMax; }
    const Dez::UString& getModified() const { return modified; }
    bool isHiding() const { return hiding; }
    bool isMouseOver() const { return mouseOver; }
    int getDragMouse() const { return dragMouse; }
    float getLabelFade() const { return labelFade; }
    float getTargetY() const { return targetY; }
    const RozAva::Vector2& getVelocity() const { return velocity; }
    float getDamping() const { return damping; }
    float getDrift() const { return drift; }
    Dez::Image* getCloudImage() const { return cloudImage; }
    Dez::Image* getFlagImage() const { return flagImage; }
    Dez::LabelGizmo* getNameLabel() const { return nameLabel.get(); }
    Dez::LabelGizmo* getHeightLabel() const { return heightLabel.get(); }
    Dez::LabelGizmo* getBallsLabel() const { return ballsLabel.get(); }

private:
    CloudGizmo(const CloudGizmo& other);
    static Dez::Image* chooseCloudImage();
    static Dez::Image* findFlag(const std::string& countryCode);
    // The pointer holds no ball and has none under it in the level.
    static bool pointerIsFree(Dez::Mouse* mouse);
    int cloudWidth() const;
    Dez::Camera* sceneCamera() const;
    void tickFree(Dez::Camera* camera);
    void tickDragged(Dez::Camera* camera);

    std::string playerId;
    Dez::UString playerName;
    Dez::UString heightText;
    Dez::UString heightMax;
    Dez::UString ballCountText;
    Dez::UString attachedCountText;
    Dez::UString modified;
    Dez::Image* cloudImage = nullptr;
    Dez::Image* flagImage = nullptr;
    std::unique_ptr<Dez::LabelGizmo> nameLabel;
    std::unique_ptr<Dez::LabelGizmo> heightLabel;
    std::unique_ptr<Dez::LabelGizmo> ballsLabel;
    bool hiding = false;
    bool mouseOver = false;
    int dragMouse = -1;
    float labelFade = 0.0f;
    float damping = 0.0f;
    float drift = 0.0f;
    float targetY = 0.0f;
    RozAva::Vector2 velocity;
};

// Orders clouds by their modification text, earliest first.
bool cloudCompareFunc(CloudGizmo* a, CloudGizmo* b);
