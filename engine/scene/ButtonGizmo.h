#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MessageSource.h"
#include "engine/core/UString.h"
#include "engine/core/Vector2.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/SceneObject.h"

namespace Dez {

class Font;
class Image;

// A clickable image with up, over, armed and disabled looks, each also in a
// latched ("down") variant, an optional text, and enter, leave and fire
// messages sent through the messenger with the button as their source. Only
// the left button clicks; the mouse passed to the handlers may be null.
class ButtonGizmo : public SceneObject, public RozAva::MessageSource {
public:
    // Missing images fall back to the nearest given one, in the end to up.
    ButtonGizmo(const std::string& id, float depth, Image* up, Image* over, Image* armed, Image* disabled, Image* down,
                Image* downOver, Image* downArmed, Image* downDisabled);
    // Copies everything but the parameters; a copy with a font gets a new label.
    ButtonGizmo(const ButtonGizmo& other);
    ~ButtonGizmo() override;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void setPosition(float x, float y) override;
    void setPosition(const RozAva::Vector2& p) override;
    void setContext(Context value) override;
    void draw(Graphics* g, Camera* camera) override;
    void handleRemove(Scene* removed) override;
    // The margin is ignored; a disabled button is hit only when it allows it.
    bool contains(const RozAva::Vector2& point, float margin) override;
    void mouseEnter(Mouse* mouse) override;
    void mouseLeave(Mouse* mouse) override;
    void mouseDown(Mouse* mouse, const RozAva::Vector2& p, int button) override;
    void mouseUp(Mouse* mouse, const RozAva::Vector2& p, int button) override;
    // Also places the text label against the new boundary.
    void setBoundary(std::unique_ptr<RozAva::Boundary> b) override;

    // Flips the latch of a toggleable button and sends the fire message.
    void fire();
    void setEnabled(bool value) { enabled = value; }
    bool isEnabled() const { return enabled; }
    // A panel that takes every click holds the buttons it covers, each hold
    // under its own key: a held button is drawn as a disabled one while any
    // hold has it, and does what its enabled state says, which stays the
    // game's. Leaving its scene lets go of every hold.
    void hold(unsigned key) { holds.push_back(key); }
    void release(unsigned key);
    bool isHeld() const { return !holds.empty(); }
    const std::vector<unsigned>& getHolds() const { return holds; }
    // Disabled or held.
    bool looksResting() const { return !enabled || isHeld(); }
    void setIsDown(bool value) { down = value; }
    bool isDown() const { return down; }
    bool isPressed() const { return pressed; }
    bool isMouseOver() const { return mouseOver; }
    void allowMouseEventsWhenDisabled(bool value) { mouseEventsWhenDisabled = value; }
    // A copy of the map; null leaves the button without parameters.
    void setParams(const std::map<std::string, std::string>* value);
    // The label's colour in the button's present state.
    uint32_t getTextColor() const;
    void setTextColor(uint32_t up, uint32_t over, uint32_t armed, uint32_t disabled, uint32_t down, uint32_t downOver,
                      uint32_t downArmed, uint32_t downDisabled);
    void setTextScale(float value) { textScale = value; }
    float getTextScale() const { return textScale; }

    Image* getImage() const;
    // At the button's scale, without the group magnification.
    int getWidth() const;
    int getHeight() const;
    void setScale(float sx, float sy);
    void multiplyScale(float factor);
    const RozAva::Vector2& getScale() const { return scale; }
    void setSecondaryScale(float sx, float sy);
    const RozAva::Vector2& getSecondaryScale() const { return secondaryScale; }
    // Fits the centred hit rectangle to the image at both scales.
    void updateBoundary();
    void makeOverImageDefault();

    void setFont(Font* value);
    Font* getFont() const { return font; }
    void setText(const UString& value);
    UString getText() const;
    int getTextWidth() const;
    int getTextHeight() const;
    // The next three need a font (and so a label) first.
    void setTextWrapWidth(int width);
    void setTextAlignment(LabelGizmo::AlignmentH h, LabelGizmo::AlignmentV v, float inset);
    void updateLabelPosition();

    // A toggleable button flips its latch at each click.
    bool toggleable = false;
    bool fireOnMouseDown = false;
    // Alpha (0 to 1) of the over image drawn on top; set by a button group.
    float glow = 0.0f;
    Image* upImage;
    Image* downImage;
    Image* overImage;
    Image* downOverImage;
    Image* armedImage;
    Image* downArmedImage;
    Image* disabledImage;
    Image* downDisabledImage;
    std::string enterMessage;
    std::string leaveMessage;
    std::string fireMessage;
    std::map<std::string, std::string> params;
    UString tooltip;

private:
    void send(const std::string& message, std::map<std::string, std::string>* with);
    bool restsInTheLiveLook() const;
    void makeLabel();
    void placeLabel();

    bool enabled = true;
    // Not copied: a copy stands behind no panel.
    std::vector<unsigned> holds;
    RozAva::Vector2 scale{1.0f, 1.0f};
    RozAva::Vector2 secondaryScale{1.0f, 1.0f};
    bool pressed = false;
    bool mouseOver = false;
    bool down = false;
    uint32_t upColor = 0xFFFFFFFFu;
    uint32_t overColor = 0xFFFFFFFFu;
    uint32_t armedColor = 0xFFFFFFFFu;
    uint32_t disabledColor = 0xFFFFFFFFu;
    uint32_t downColor = 0xFFFFFFFFu;
    uint32_t downOverColor = 0xFFFFFFFFu;
    uint32_t downArmedColor = 0xFFFFFFFFu;
    uint32_t downDisabledColor = 0xFFFFFFFFu;
    bool mouseEventsWhenDisabled = false;
    Font* font = nullptr;
    UString buttonText;
    std::unique_ptr<LabelGizmo> label;
    LabelGizmo::AlignmentH labelAlignH = LabelGizmo::ALIGN_CENTER;
    LabelGizmo::AlignmentV labelAlignV = LabelGizmo::VALIGN_MIDDLE;
    float textInset = 0.0f;
    float textScale = 1.0f;
};

}  // namespace Dez
