#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/UString.h"
#include "engine/scene/SceneObject.h"

namespace Dez {
class Font;
class Image;
}  // namespace Dez
class ImageAnimation;

enum AlignmentH { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2 };
// Where the block of lines stands against the anchor: below it, centred on
// it, or above it.
enum AlignmentV { VALIGN_TOP = 0, VALIGN_MIDDLE = 1, VALIGN_BOTTOM = 2 };

// The game's own text label (movie text, the loading screen, counters,
// dialogs, floating texts): a text broken into lines at blanks, at "|" and at
// a wrap width, drawn as an aligned block in a bitmap font, optionally moved,
// faded and tinted by a keyframe animation on the application clock.
class LabelGizmo : public Dez::SceneObject {
public:
    // A null font lays out and draws nothing.
    LabelGizmo(const std::string& id, Dez::Font* font, float depth, float rotationDegrees);
    // Copies the look and breaks the text again; the animation goes on in the
    // same phase. Scale and rotation start afresh.
    LabelGizmo(const LabelGizmo& other);
    ~LabelGizmo() override;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    // Draws with the anchor at a point in surface pixels.
    void draw(Dez::Graphics* g, float x, float y);

    // An equal text changes nothing; a new one is broken into lines again.
    void setText(const Dez::UString& value);
    const Dez::UString& getText() const { return text; }
    // Takes effect at the next setText that changes the text.
    void setWrapWidth(int width) { wrapWidth = width; }
    void setAlignment(AlignmentH h, AlignmentV v);
    void setColor(uint32_t argb) { color = argb; }
    Dez::Font* getFont() const { return font; }
    void multiplyScale(float factor) { scale *= factor; }
    // The animation starts now on the application clock.
    void setAnimation(std::unique_ptr<ImageAnimation> value);
    // An image drawn under the block of lines, stretched to reach the given
    // padding (the font's pixels) beyond it on each side, moved, scaled and
    // faded with the letters but in its own colours: what stands behind the
    // label then never shows between its letters. Null draws none.
    void setPlate(Dez::Image* image, float paddingX, float paddingY);
    Dez::Image* getPlate() const { return plate; }

    // The widest line in the font's pixels, 0 without lines.
    int getWidth() const;
    int getHeight() const;
    const std::vector<Dez::UString>& getLines() const { return lines; }

    float scale = 1.0f;

private:
    void breakLines();
    std::vector<Dez::UString> tokens() const;
    void animate(Dez::Graphics* g, float now);
    // The letters' colour: the label's or the animation's, at its alpha.
    void tint(Dez::Graphics* g, float now);
    float alphaAt(float now) const;
    void drawPlate(Dez::Graphics* g, float now);
    float firstLineOffset() const;

    Dez::UString text;
    std::vector<Dez::UString> lines;
    Dez::Font* font;
    uint32_t color = 0xFFFFFFFFu;
    int wrapWidth = -1;
    AlignmentH alignH = ALIGN_LEFT;
    AlignmentV alignV = VALIGN_TOP;
    std::unique_ptr<ImageAnimation> animation;
    float animationStart = 0.0f;
    float lastDrawTime = 0.0f;
    float rotationDegrees;
    Dez::Image* plate = nullptr;
    float platePaddingX = 0.0f;
    float platePaddingY = 0.0f;
};
