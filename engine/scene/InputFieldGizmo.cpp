/*
 * Edits and draws a one-line text field with a caret. The field listens to the first keyboard
 * while it is in a scene; keyDown() moves the caret, erases, or hands typed and pasted text to
 * insertFiltered(), which applies accepts() and the length limit. Edits keep the caret between 0
 * and the text's length, which erasing, inserting and the caret's drawn position rely on. draw()
 * places everything around the field's centre.
 */
#include "engine/scene/InputFieldGizmo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clipboard.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Keyboard.h"
#include "engine/scene/Camera.h"

namespace Dez {

namespace {

bool isControl(wchar_t ch) {
    return ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
}

// Shift+Insert or Control+V, whatever the lock keys say.
bool isPaste(Keyboard::Key key, Keyboard::Modifiers mods) {
    // The match is exact, so Control+Shift+V isn't a paste.
    const Keyboard::Modifiers held = Keyboard::heldModifiers(mods);
    return (key == Keyboard::KEY_INSERT && held == Keyboard::MOD_SHIFT) ||
           (key == Keyboard::KEY_V && held == Keyboard::MOD_CONTROL);
}

}  // namespace

InputFieldGizmo::InputFieldGizmo(const std::string& id, Font* font, Image* bgImage, Image* caretImage, int width,
                                 float depth)
    : SceneObject(id, depth), font(font), bgImage(bgImage), caretImage(caretImage), width(width) {}

InputFieldGizmo::InputFieldGizmo(const InputFieldGizmo& other)
    : SceneObject(other),
      KeyboardListener(other),
      font(other.font),
      textColor(other.textColor),
      bgImage(other.bgImage),
      caretImage(other.caretImage),
      width(other.width),
      caret(other.caret),
      maxLength(other.maxLength),
      inset(other.inset),
      disallowed(other.disallowed) {
    // Runs once maxLength is set, since the text is cut by it, and leaves the caret at the end.
    // The keyboard isn't taken over: the copy registers itself when it enters a scene.
    setText(other.text);
}

InputFieldGizmo::~InputFieldGizmo() {
    // A field deleted while still in a scene must not stay a listener.
    stopListening();
}

std::unique_ptr<RozAva::Cloneable> InputFieldGizmo::clone(CopyMap* map) {
    return recorded(std::make_unique<InputFieldGizmo>(*this), map);
}

void InputFieldGizmo::setText(const UString& value) {
    // Only the length is limited here; accepts() isn't asked.
    text = value.substr(0, std::max(0, maxLength));
    caret = text.length();
}

void InputFieldGizmo::setMaxStringLength(int n) {
    maxLength = std::max(0, n);
    if (text.length() > maxLength) text = text.substr(0, maxLength);
    // A caret at 8 in a text cut to 5 moves to 5.
    caret = std::min(caret, text.length());
}

// --- keyboard ----------------------------------------------------------------------

void InputFieldGizmo::handleAdd(Scene* added) {
    SceneObject::handleAdd(added);
    Environment* environment = Environment::instance();
    // A field that is listening already must not register twice.
    if (keyboard || !environment || environment->getKeyboardCount() < 1) return;
    keyboard = environment->getKeyboard(0);
    if (keyboard) keyboard->addListener(this);
}

void InputFieldGizmo::handleRemove(Scene* removed) {
    SceneObject::handleRemove(removed);
    stopListening();
}

void InputFieldGizmo::stopListening() {
    if (keyboard) keyboard->removeListener(this);
    // Forgetting the keyboard makes a second call do nothing, as when a removed field is destroyed
    // later.
    keyboard = nullptr;
}

bool InputFieldGizmo::accepts(wchar_t ch) const {
    // Without a font no character is accepted.
    return !isControl(ch) && font && font->hasChar(ch) && disallowed.findChar(ch, 0, false) < 0;
}

// Typed and pasted text pass the same filter, so a pasted separator or
// control character cannot get into a name that is later stored in a record.
void InputFieldGizmo::insertFiltered(const UString& incoming) {
    // Refused characters use up no room. With limit 5, text abc and caret 1, inserting x, tab, y,
    // z gives axybc and caret 3: the tab is refused and z no longer fits.
    for (int i = 0; i < incoming.length() && text.length() < maxLength; ++i) {
        const wchar_t ch = incoming[i];
        if (!accepts(ch)) continue;
        text.insert(caret, ch);
        ++caret;
    }
}

void InputFieldGizmo::keyDown(wchar_t ch, Keyboard::Key key, Keyboard::Modifiers mods) {
    if (isPaste(key, mods)) {
        insertFiltered(UString(RozAva::getClipboardText().c_str()));
        return;
    }
    switch (key) {
        case Keyboard::KEY_BACKSPACE:
            if (caret > 0) {
                text.erase(caret - 1, 1);
                --caret;
            }
            break;
        case Keyboard::KEY_LEFT:
            if (caret > 0) --caret;
            break;
        case Keyboard::KEY_RIGHT:
            if (caret < text.length()) ++caret;
            break;
        case Keyboard::KEY_DELETE:
            // Takes the character after the caret, so the caret stays put, unlike with backspace.
            if (caret < text.length()) text.erase(caret, 1);
            break;
        case Keyboard::KEY_CHARACTER: {
            // A key combination meant as a shortcut would otherwise leave its letter in the text.
            if (Keyboard::isShortcut(mods)) break;
            wchar_t typed[2] = {ch, 0};
            insertFiltered(UString(typed));
            break;
        }
        default:
            break;
    }
}

void InputFieldGizmo::keyUp(wchar_t, Keyboard::Key, Keyboard::Modifiers) {}

// --- drawing ----------------------------------------------------------------------------

void InputFieldGizmo::draw(Graphics* g, Camera* camera) {
    if (!visible) return;
    g->pushDebug("InputFieldGizmo");
    RozAva::Vector2 p = getPosition();
    if (context == CONTEXT_WORLD && camera) p = camera->worldToScreen(p, depth);

    g->setColorizationEnabled(true);
    g->pushTransform();
    g->rotateRad(getRotation());
    g->translate(p.x, p.y);

    // Three pixels are the least that give each third a column of its own.
    if (bgImage && bgImage->getWidth() >= 3) {
        const int h = bgImage->getHeight();
        const float c = float(bgImage->getWidth()) / 3.0f;
        // With a width of 100 and an image 30 wide, c is 10 and the caps are centred 45 to either
        // side, covering 40 to 50. The gap of 80 then needs a scale of 8, raised to 8.8 below, so
        // the middle reaches 4 over each cap.
        const float half = (float(width) - c) / 2.0f;
        g->pushTransform();
        g->preTranslate(-half, 0.0f);
        g->drawImage(bgImage, 0, 0, int(c), h);
        g->popTransform();
        g->pushTransform();
        g->preTranslate(half, 0.0f);
        g->drawImage(bgImage, int(2.0f * c), 0, int(c), h);
        g->popTransform();
        g->pushTransform();
        // A little wider than the gap, so that the middle overlaps both caps.
        g->preScale((float(width) - 2.0f * c) / c * 1.1f, 1.0f);
        g->drawImage(bgImage, int(c), 0, int(c), h);
        g->popTransform();
    }

    // Measured from the centre: width 100 and inset 5 start the text at -45.
    const float textLeft = float(inset - width / 2);
    if (font) {
        g->pushTransform();
        g->setColor(textColor);
        g->preTranslate(textLeft, 0.0f);
        font->drawString(g, text, 1.0f);
        g->popTransform();
    }

    const float t = Environment::instance() ? Environment::instance()->getTime() : 0.0f;
    // The caret blinks twice a second, shown for the first quarter second of each half: t = 10.6
    // gives 0.6, then 0.1, and shows it; 10.3 hides it.
    float f = t - std::floor(t);
    if (f > 0.5f) f -= 0.5f;
    if (f < 0.25f && caretImage) {
        // Measuring the text before the caret gives its place afresh on each draw, so edits have
        // no pixel position to keep up to date.
        const int before = font ? font->getStringWidth(text.substr(0, caret)) : 0;
        g->pushTransform();
        g->preTranslate(textLeft + float(before), 0.0f);
        g->drawImage(caretImage);
        g->popTransform();
    }

    g->popTransform();
    g->setColorizationEnabled(false);
    g->popDebug();
}

}  // namespace Dez
