#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/UString.h"
#include "engine/scene/SceneObject.h"

namespace Dez {

class Font;

// A text in a bitmap font. Placeholders {0} to {9} are filled from numbered
// parameters; the text breaks into lines at blanks, at "|" and at the wrap
// width; the lines are drawn aligned around the label's point at a fixed size,
// whatever the camera zoom.
class LabelGizmo : public SceneObject {
public:
    enum AlignmentH { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2 };
    enum AlignmentV { VALIGN_TOP = 0, VALIGN_MIDDLE = 1, VALIGN_BOTTOM = 2 };

    LabelGizmo(const std::string& id, Font* font, float depth);
    // Copies the look and the raw text; the copy starts without parameters.
    LabelGizmo(const LabelGizmo& other);
    ~LabelGizmo() override = default;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void draw(Graphics* g, Camera* camera) override;
    // Draws at a point in surface pixels.
    void draw(Graphics* g, float x, float y);

    void setText(const UString& value);
    // The text with its parameters filled in.
    const UString& getText();
    void setParam(int n, const UString& value);
    UString getParam(int n) const;
    // In drawn pixels; 0 or less means no wrapping.
    void setWrapWidth(int width);
    void setAlignment(AlignmentH h, AlignmentV v);
    void setColor(uint32_t argb) { color = argb; }
    uint32_t getColor() const { return color; }
    // Takes effect at the next layout.
    void setScale(float value) { scale = value; }
    void multiplyScale(float factor) { scale *= factor; }
    float getScale() const { return scale; }
    Font* getFont() const { return font; }

    int getWidth() const;
    int getHeight() const;
    int getLineCount() const { return int(lines.size()); }
    const std::vector<UString>& getLines() const { return lines; }

private:
    void updateText();
    void fillInParams();
    std::vector<UString> splitWords() const;
    int widestLine() const;

    UString text;
    UString rawText;
    std::map<int, UString> params;
    std::vector<UString> lines;
    Font* font;
    uint32_t color = 0xFFFFFFFFu;
    int wrapWidth = -1;
    AlignmentH alignH = ALIGN_LEFT;
    AlignmentV alignV = VALIGN_TOP;
    float scale = 1.0f;
};

}  // namespace Dez
