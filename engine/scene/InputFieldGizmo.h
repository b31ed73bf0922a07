#pragma once

#include <cstdint>
#include <string>

#include "engine/core/UString.h"
#include "engine/platform/KeyboardListener.h"
#include "engine/scene/SceneObject.h"

namespace Dez {

class Font;
class Image;
class Keyboard;

// A one-line text field. While it is in a scene it listens to keyboard 0:
// typed characters go in at the caret, Backspace, Delete and the arrow keys
// edit, Shift+Insert pastes. Only characters that the font can draw, that are
// not disallowed and are no control characters get in, typed or pasted, and
// the text never grows beyond the maximum length. It draws a three-slice
// background centred on its position, the text and a blinking caret.
class InputFieldGizmo : public SceneObject, public KeyboardListener {
public:
    // The length and inset of a field whose owner sets neither.
    static constexpr int kDefaultMaxLength = 16;  // characters
    static constexpr int kDefaultInset = 30;  // pixels of the unscaled field, as its width

    InputFieldGizmo(const std::string& id, Font* font, Image* bgImage, Image* caretImage, int width, float depth);
    // The copy keeps the limits and filter; it listens once added to a scene.
    InputFieldGizmo(const InputFieldGizmo& other);
    ~InputFieldGizmo() override;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void draw(Graphics* g, Camera* camera) override;
    void handleAdd(Scene* added) override;
    void handleRemove(Scene* removed) override;
    void keyUp(wchar_t ch, Keyboard::Key key, Keyboard::Modifiers mods) override;
    void keyDown(wchar_t ch, Keyboard::Key key, Keyboard::Modifiers mods) override;

    const UString& getText() const { return text; }
    // Cut to the maximum length; the caret goes to the end.
    void setText(const UString& value);
    void setMaxStringLength(int n);
    int getMaxStringLength() const { return maxLength; }
    void setInset(int n) { inset = n; }
    void setWidth(int n) { width = n; }
    void setTextColor(uint32_t argb) { textColor = argb; }
    // Characters that may not get into the text.
    void disallow(const UString& chars) { disallowed = chars; }
    int getCaret() const { return caret; }
    bool isListening() const { return keyboard != nullptr; }

private:
    bool accepts(wchar_t ch) const;
    void insertFiltered(const UString& incoming);
    void stopListening();

    UString text;
    Font* font;
    uint32_t textColor = 0xFFFFFFFFu;
    Image* bgImage;
    Image* caretImage;
    int width;
    int caret = 0;
    int maxLength = kDefaultMaxLength;
    int inset = kDefaultInset;
    UString disallowed;
    // The keyboard the field listens to while it is in a scene.
    Keyboard* keyboard = nullptr;
};

}  // namespace Dez
