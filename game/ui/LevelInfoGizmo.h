#pragma once

#include <memory>
#include <string>

#include "engine/scene/SceneObject.h"
#include "game/ui/PopIn.h"

class IslandLevelMarker;

namespace Dez {
class LabelGizmo;
}

// The pop-up over a level's button on an island map: the level's name and
// the player's best figure for it (balls collected, else moves), or that the
// level was skipped. Its id is "lig_" + the level id.
class LevelInfoGizmo : public Dez::SceneObject {
public:
    LevelInfoGizmo(const std::string& id, IslandLevelMarker* levelMarker);
    ~LevelInfoGizmo() override;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    bool tick() override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    void handleAdd(Dez::Scene* added) override;
    void handleRemove(Dez::Scene* removed) override;

    // Shows the pop-up with the current profile's figures for the level.
    void show();
    void hide() { popIn.setShown(false); }
    bool isShown() const { return popIn.isShown(); }
    float getAnimTime() const { return popIn.getTime(); }
    IslandLevelMarker* getLevelMarker() const { return levelMarker; }
    Dez::LabelGizmo* getNameLabel() const { return nameLabel.get(); }
    Dez::LabelGizmo* getFigureLabel() const { return figureLabel.get(); }
    Dez::LabelGizmo* getCaptionLabel() const { return captionLabel.get(); }

private:
    LevelInfoGizmo(const LevelInfoGizmo& other);
    void showFigure(int figure, const char* captionKey);
    void drawLabel(Dez::Graphics* g, Dez::Camera* camera, Dez::LabelGizmo* label, float scale);

    IslandLevelMarker* levelMarker;
    PopIn popIn;
    std::unique_ptr<Dez::LabelGizmo> nameLabel;
    std::unique_ptr<Dez::LabelGizmo> figureLabel;
    std::unique_ptr<Dez::LabelGizmo> captionLabel;
};
