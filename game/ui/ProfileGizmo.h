#pragma once

#include <string>

#include "engine/core/UString.h"
#include "engine/scene/ButtonGizmo.h"

class PlayerProfile;

// The button of one profile slot: the profile's name and island icon in its
// small look, and under the pointer the large look with the collected ball
// count and the time played; an empty slot offers a new profile.
class ProfileGizmo : public Dez::ButtonGizmo {
public:
    ProfileGizmo(int profileIndex, const std::string& id);
    ~ProfileGizmo() override = default;

    // A profile button is never copied with its scene.
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap*) override { return nullptr; }
    void remap(CopyMap&) override {}
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    void handleAdd(Dez::Scene* added) override;
    void handleRemove(Dez::Scene* removed) override;
    void mouseEnter(Dez::Mouse* mouse) override;
    void mouseLeave(Dez::Mouse* mouse) override;
    virtual void drawMouseOver(Dez::Graphics* g, Dez::Camera* camera);
    virtual void drawNormal(Dez::Graphics* g, Dez::Camera* camera);

    void setProfileIndex(int index);
    int getProfileIndex() const { return profileIndex; }
    // Takes the images, icon and texts from the slot's profile.
    void update();

    // Whole hours, minutes and seconds, "%02d:%02d:%02d".
    static Dez::UString formatPlayTime(float seconds);

    Dez::Image* getIslandIcon() const { return islandIcon; }
    const Dez::UString& getNameText() const { return nameText; }
    const Dez::UString& getBallCountText() const { return ballCountText; }
    const Dez::UString& getTimePlayedText() const { return timePlayedText; }

private:
    PlayerProfile* profile() const;
    void setImages(Dez::Image* up, Dez::Image* over);
    static Dez::Image* iconFor(const PlayerProfile& profile);
    // The anchor point of the looks in surface pixels.
    RozAva::Vector2 screenPosition(Dez::Camera* camera);
    void beginLook(Dez::Graphics* g, Dez::Camera* camera, float a, bool withImage);
    // The name's text scale, reduced so the name keeps within a share of the image.
    float nameScale(float preferred, float share) const;

    int profileIndex;
    bool mouseOver = false;
    Dez::Font* font;
    Dez::Image* islandIcon = nullptr;
    Dez::UString nameText;
    Dez::UString ballCountText;
    Dez::UString ballCountLabel;
    Dez::UString timePlayedText;
    Dez::UString timePlayedLabel;
    Dez::UString newProfileText;
};
