/*
 * Runs and draws a clickable button whose look follows from a few flags: enabled, the holds,
 * pressed, mouseOver and down. The mouse handlers change the flags and send messages, and getImage
 * and getTextColor turn the same flags into a picture and a text colour at each draw. The size of
 * the current picture in turn sets the hit rectangle and the place of the label, which exists only
 * while a font is set. Handlers change state first and send last, because a listener may delete
 * the button.
 */
#include "engine/scene/ButtonGizmo.h"

#include <algorithm>

#include "engine/core/Messenger.h"
#include "engine/core/Rect.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Mouse.h"
#include "engine/scene/Camera.h"

namespace Dez {

namespace {

// The alpha is not clamped: bits above the lowest eight are shifted out, so callers must stay
// within 0 to 255.
uint32_t withAlphaByte(uint32_t argb, int alpha) {
    return (uint32_t(alpha) << 24) | (argb & 0x00FFFFFFu);
}

// A resting button without a look of its own for it is drawn at this share
// of its brightness.
constexpr uint32_t kRestingShade = 0x80;  // of 0xFF

// Alpha is kept and each colour channel is scaled with integer division: 0xFFFF4000 becomes
// 0xFF802000.
uint32_t shaded(uint32_t argb) {
    uint32_t out = argb & 0xFF000000u;
    for (int shift : {0, 8, 16}) out |= (((argb >> shift) & 0xFFu) * kRestingShade / 0xFFu) << shift;
    return out;
}

}  // namespace

// The fallbacks read members set earlier in the list, so they depend on the declaration order in
// the class. With only up and down given, the latched over look falls back to down, but the
// latched armed and disabled looks fall back to armed and disabled, and so to up.
ButtonGizmo::ButtonGizmo(const std::string& id, float depth, Image* up, Image* over, Image* armed, Image* disabled,
                         Image* down, Image* downOver, Image* downArmed, Image* downDisabled)
    : SceneObject(id, depth),
      upImage(up),
      downImage(down ? down : up),
      overImage(over ? over : up),
      downOverImage(downOver ? downOver : downImage),
      armedImage(armed ? armed : up),
      downArmedImage(downArmed ? downArmed : armedImage),
      disabledImage(disabled ? disabled : up),
      downDisabledImage(downDisabled ? downDisabled : disabledImage) {
    // A new button is enabled, not hovered and not latched, so this size is that of the up image.
    boundary = std::make_unique<RozAva::Rect>(0, 0, float(getWidth()) * secondaryScale.x,
                                              float(getHeight()) * secondaryScale.y, true);
}

// Members are copied by hand: one left out of this list starts at its default in the copy, as
// holds and params do. A new member that should survive cloning needs a line here.
ButtonGizmo::ButtonGizmo(const ButtonGizmo& other)
    : SceneObject(other),
      MessageSource(other),
      toggleable(other.toggleable),
      fireOnMouseDown(other.fireOnMouseDown),
      glow(other.glow),
      upImage(other.upImage),
      downImage(other.downImage),
      overImage(other.overImage),
      downOverImage(other.downOverImage),
      armedImage(other.armedImage),
      downArmedImage(other.downArmedImage),
      disabledImage(other.disabledImage),
      downDisabledImage(other.downDisabledImage),
      enterMessage(other.enterMessage),
      leaveMessage(other.leaveMessage),
      fireMessage(other.fireMessage),
      tooltip(other.tooltip),
      enabled(other.enabled),
      scale(other.scale),
      secondaryScale(other.secondaryScale),
      pressed(other.pressed),
      mouseOver(other.mouseOver),
      down(other.down),
      upColor(other.upColor),
      overColor(other.overColor),
      armedColor(other.armedColor),
      disabledColor(other.disabledColor),
      downColor(other.downColor),
      downOverColor(other.downOverColor),
      downArmedColor(other.downArmedColor),
      downDisabledColor(other.downDisabledColor),
      mouseEventsWhenDisabled(other.mouseEventsWhenDisabled),
      font(other.font),
      buttonText(other.buttonText),
      labelAlignH(other.labelAlignH),
      labelAlignV(other.labelAlignV),
      textInset(other.textInset),
      textScale(other.textScale) {
    // The label is anchored to its own button, so a copy builds another one and does not share it.
    if (font) makeLabel();
}

ButtonGizmo::~ButtonGizmo() = default;

std::unique_ptr<RozAva::Cloneable> ButtonGizmo::clone(CopyMap* map) {
    return recorded(std::make_unique<ButtonGizmo>(*this), map);
}

// --- look and size ----------------------------------------------------------------

Image* ButtonGizmo::getImage() const {
    // The order of the tests sets the priority: resting beats pressed, and pressed beats hovered.
    // A latched button that is held while the mouse is over it therefore shows downDisabledImage.
    // The result is null when neither the look nor its fallbacks were given.
    if (looksResting()) return down ? downDisabledImage : disabledImage;
    if (pressed && mouseOver) return down ? downArmedImage : armedImage;
    if (mouseOver) return down ? downOverImage : overImage;
    return down ? downImage : upImage;
}

// Keep these tests in the same order as in getImage, or the text and the picture would show
// different states.
uint32_t ButtonGizmo::getTextColor() const {
    if (looksResting()) return down ? downDisabledColor : disabledColor;
    if (pressed && mouseOver) return down ? downArmedColor : armedColor;
    if (mouseOver) return down ? downOverColor : overColor;
    return down ? downColor : upColor;
}

int ButtonGizmo::getWidth() const {
    // The result is cut to whole pixels: an image 101 wide at scale 0.5 gives 50. Without an image
    // only a rectangular boundary can supply a size; any other shape gives 0.
    if (Image* image = getImage()) return int(float(image->getWidth()) * scale.x);
    if (auto* rect = dynamic_cast<RozAva::Rect*>(boundary.get())) return int((rect->right - rect->left) * scale.x);
    return 0;
}

int ButtonGizmo::getHeight() const {
    if (Image* image = getImage()) return int(float(image->getHeight()) * scale.y);
    if (auto* rect = dynamic_cast<RozAva::Rect*>(boundary.get())) return int((rect->bottom - rect->top) * scale.y);
    return 0;
}

void ButtonGizmo::setScale(float sx, float sy) {
    scale = RozAva::Vector2(sx, sy);
    // The label takes a single factor, so it follows the horizontal scale; draw sets the complete
    // product before painting.
    if (label) label->setScale(sx);
    updateBoundary();
}

void ButtonGizmo::multiplyScale(float factor) {
    scale *= factor;
    if (label) label->setScale(scale.x);
    updateBoundary();
}

void ButtonGizmo::setSecondaryScale(float sx, float sy) {
    if (sx == secondaryScale.x && sy == secondaryScale.y) return;
    secondaryScale = RozAva::Vector2(sx, sy);
    updateBoundary();
}

// An image of 200 by 80 at scale 0.5 and secondary scale 1.5 gives a rectangle of 150 by 60. An
// existing rectangle is changed in place, which does not move the label; updateLabelPosition does
// that. Another kind of boundary is replaced through setBoundary, which places the label too.
void ButtonGizmo::updateBoundary() {
    const float w = float(getWidth()) * secondaryScale.x;
    const float h = float(getHeight()) * secondaryScale.y;
    if (auto* rect = dynamic_cast<RozAva::Rect*>(boundary.get())) {
        rect->set(0, 0, w, h, true);
    } else {
        setBoundary(std::make_unique<RozAva::Rect>(0, 0, w, h, true));
    }
}

void ButtonGizmo::setBoundary(std::unique_ptr<RozAva::Boundary> b) {
    // The new boundary goes in first because placeLabel may measure it through getWidth when the
    // button has no image.
    SceneObject::setBoundary(std::move(b));
    if (label) placeLabel();
}

void ButtonGizmo::makeOverImageDefault() {
    // The former up and down pictures are not kept, so the button cannot switch back by itself.
    // The hit rectangle stays as it was until updateBoundary is called.
    upImage = overImage;
    downImage = downOverImage;
}

void ButtonGizmo::setParams(const std::map<std::string, std::string>* value) {
    // Replaces the old parameters and does not merge them. The argument must not be the button's
    // own map, which is emptied before the copy.
    params.clear();
    if (value) params = *value;
}

void ButtonGizmo::setTextColor(uint32_t up, uint32_t over, uint32_t armed, uint32_t disabled, uint32_t downUp,
                               uint32_t downOver, uint32_t downArmed, uint32_t downDisabled) {
    upColor = up;
    overColor = over;
    armedColor = armed;
    disabledColor = disabled;
    downColor = downUp;
    downOverColor = downOver;
    downArmedColor = downArmed;
    downDisabledColor = downDisabled;
}

// --- text ---------------------------------------------------------------------------

void ButtonGizmo::makeLabel() {
    // buttonText is kept apart from the label, so a text set before the font appears as soon as
    // the label is made. The depth given here is provisional, as draw passes on the button's own.
    label = std::make_unique<LabelGizmo>("", font, 0.0f);
    label->setAlignment(LabelGizmo::ALIGN_CENTER, LabelGizmo::VALIGN_MIDDLE);
    label->setAnchor(this, true);
    label->setContext(context);
    label->setText(buttonText);
}

void ButtonGizmo::setFont(Font* value) {
    // The wrap width lives only in the label, so it has to be set again after a change of font.
    label.reset();
    font = value;
    if (font) makeLabel();
}

void ButtonGizmo::setText(const UString& value) {
    buttonText = value;
    if (label) label->setText(value);
}

UString ButtonGizmo::getText() const {
    return label ? label->getText() : UString();
}

int ButtonGizmo::getTextWidth() const {
    return buttonText.length() > 0 && font && label ? label->getWidth() : 0;
}

int ButtonGizmo::getTextHeight() const {
    return buttonText.length() > 0 && font && label ? label->getHeight() : 0;
}

void ButtonGizmo::setTextWrapWidth(int width) {
    if (label) label->setWrapWidth(width);
}

void ButtonGizmo::setTextAlignment(LabelGizmo::AlignmentH h, LabelGizmo::AlignmentV v, float inset) {
    if (!label) return;
    label->setAlignment(h, v);
    labelAlignH = h;
    labelAlignV = v;
    textInset = inset;
    placeLabel();
}

void ButtonGizmo::updateLabelPosition() {
    if (label) placeLabel();
}

// Callers check that a label exists. In a button 200 wide, a label 120 wide is centred at x = 40;
// the inset counts for left alignment only, and any other alignment starts at 0.
void ButtonGizmo::placeLabel() {
    float x = 0.0f;
    if (labelAlignH == LabelGizmo::ALIGN_LEFT) x = textInset;
    if (labelAlignH == LabelGizmo::ALIGN_CENTER) x = float(getWidth() - label->getWidth()) * 0.5f;
    const float y = labelAlignV == LabelGizmo::VALIGN_MIDDLE ? float(getHeight()) * 0.5f : 0.0f;
    label->setPosition(x, y);
}

// --- position and scene -------------------------------------------------------------

void ButtonGizmo::setPosition(float x, float y) {
    SceneObject::setPosition(x, y);
    // The label is anchored to the button and must be told that its anchor moved. Both overloads
    // do this, since either may be called.
    if (label) label->markPositionStale();
}

void ButtonGizmo::setPosition(const RozAva::Vector2& p) {
    SceneObject::setPosition(p);
    if (label) label->markPositionStale();
}

void ButtonGizmo::setContext(Context value) {
    SceneObject::setContext(value);
    if (label) label->setContext(value);
}

void ButtonGizmo::handleRemove(Scene* removed) {
    SceneObject::handleRemove(removed);
    // A button put back into a scene starts up, unhovered and unlatched. No leave message is sent
    // for the lost hover.
    pressed = false;
    mouseOver = false;
    down = false;
    holds.clear();
}

void ButtonGizmo::release(unsigned key) {
    // Removes one entry, so a key held twice must be released twice; an unknown key changes
    // nothing.
    auto found = std::find(holds.begin(), holds.end(), key);
    if (found != holds.end()) holds.erase(found);
}

bool ButtonGizmo::contains(const RozAva::Vector2& point, float) {
    // Tests enabled and not looksResting: a held button can still be hit.
    if (!enabled && !mouseEventsWhenDisabled) return false;
    return SceneObject::contains(point, 0.0f);
}

// --- input --------------------------------------------------------------------------
// None of the handlers reads the mouse: game code clicks buttons with a null one.

void ButtonGizmo::send(const std::string& message, std::map<std::string, std::string>* with) {
    RozAva::Messenger* messenger = RozAva::Messenger::instance();
    if (message.empty() || !messenger) return;
    // A listener may change or delete this button while the message goes
    // round, so the name and the parameters travel as copies and nothing of
    // the button is touched after this call.
    if (!with) {
        messenger->sendMessage(message, this, nullptr);
        return;
    }
    // Whatever a listener writes into the map lands in this copy and does not reach the next
    // click.
    std::map<std::string, std::string> paramsCopy = *with;
    messenger->sendMessage(message, this, &paramsCopy);
}

void ButtonGizmo::mouseEnter(Mouse*) {
    // Set even while the button is invisible, so that the hover look is right once it is shown;
    // only the message depends on visibility.
    mouseOver = true;
    if (visible) send(enterMessage, nullptr);
}

void ButtonGizmo::mouseLeave(Mouse*) {
    mouseOver = false;
    // Dropping the press here means that dragging off the button and back, then releasing, does
    // not click.
    pressed = false;
    if (visible) send(leaveMessage, nullptr);
}

void ButtonGizmo::mouseDown(Mouse*, const RozAva::Vector2&, int button) {
    if (button != Mouse::BUTTON_LEFT || !enabled || !visible) return;
    // Firing at once leaves pressed unset, so the release that follows ends at the first test of
    // mouseUp.
    if (fireOnMouseDown) {
        fire();
    } else {
        pressed = true;
    }
}

void ButtonGizmo::mouseUp(Mouse*, const RozAva::Vector2&, int button) {
    if (button != Mouse::BUTTON_LEFT || !enabled || !visible || !pressed) return;
    pressed = false;
    // Reached only when fireOnMouseDown was switched on between press and release; the press is
    // then ended without a click.
    if (fireOnMouseDown) return;
    // The latch flips before the message goes out, so a listener asking isDown sees the new state.
    if (toggleable) down = !down;
    send(fireMessage, &params);
}

// Visibility is not tested, so game code can fire a hidden button, but not a disabled one.
void ButtonGizmo::fire() {
    if (!enabled) return;
    if (toggleable) down = !down;
    send(fireMessage, &params);
}

// --- drawing --------------------------------------------------------------------------

// A resting button given no resting picture of its own would look as live
// as an enabled one, promising a click it does not take: it is drawn shaded.
bool ButtonGizmo::restsInTheLiveLook() const {
    if (!looksResting()) return false;
    const Image* resting = getImage();
    // Comparing pointers works because the constructor fills a missing disabled look with the up
    // image itself. A button without any images also matches, null against null, and so still gets
    // its text shaded.
    return resting == upImage || resting == downImage;
}

void ButtonGizmo::draw(Graphics* g, Camera* camera) {
    if (!visible) return;
    g->pushDebug("ButtonGizmo");
    const bool inWorld = context == CONTEXT_WORLD && camera;
    RozAva::Vector2 p = getPosition();
    if (inWorld) p = camera->worldToScreen(p, depth);

    g->pushTransform();
    if (inWorld) {
        // worldToScreen has brought the position into screen coordinates, but the picture's size
        // still needs the zoom.
        const float z = camera->getZoom();
        g->scale(z, z);
    }
    g->scale(scale.x, scale.y);
    g->scale(secondaryScale.x, secondaryScale.y);
    g->rotateRad(getRotation());
    g->translate(p.x, p.y);
    const bool shade = restsInTheLiveLook();
    if (Image* image = getImage()) {
        if (shade) {
            g->setColorizationEnabled(true);
            // White shaded is 0xFF808080, which halves the picture's brightness and leaves its
            // alpha alone.
            g->setColor(shaded(0xFFFFFFFFu));
        }
        g->drawImage(image);
        if (shade) g->setColorizationEnabled(false);
    }
    // A glow of 0.5 gives alpha 127, and one below 1/255 gives 0 and draws nothing. The value must
    // not exceed 1: 1.1 would give 280, which wraps to 24 in the alpha byte.
    const int glowAlpha = int(255.0f * glow);
    const bool glowing = glowAlpha != 0 && !looksResting();
    if (glowing) {
        g->setColorizationEnabled(true);
        g->setColor(withAlphaByte(0xFFFFFFFFu, glowAlpha));
        if (Image* over = down ? downOverImage : overImage) g->drawImage(over);
        g->setColorizationEnabled(false);
    }
    // Undone before the text, because the label is drawn with a position and scale of its own.
    g->popTransform();

    if (font && label && buttonText.length() > 0) {
        const float zl = label->getContext() == CONTEXT_WORLD && camera ? camera->getZoom() : 1.0f;
        // Since the button's transform is gone, its factors are multiplied in here: zoom 2, scale
        // 0.5, secondary scale 1.5 and text scale 1 give 1.5. This replaces the scale that
        // setScale passed on.
        label->setScale(zl * scale.x * secondaryScale.x * textScale);
        // The text sits at the button's depth, so it stays on the button
        // wherever the camera looks, and follows the button as it moves.
        label->setDepth(depth);
        label->markPositionStale();
        const uint32_t color = getTextColor();
        // A resting colour equal to the up or down colour counts as not chosen and is darkened
        // like the picture; a distinct one is used as given. With the default white the text
        // becomes 0xFF808080.
        label->setColor(shade && (color == upColor || color == downColor) ? shaded(color) : color);
        label->draw(g, camera);
        if (glowing) {
            // The second pass lays the over colour on the text just drawn, its own alpha replaced
            // by the glow's. The colour need not be restored, as each draw sets it again.
            label->setColor(withAlphaByte(down ? downOverColor : overColor, glowAlpha));
            label->draw(g, camera);
        }
    }
    g->popDebug();
}

}  // namespace Dez
