/*
 * Lays out and draws a bitmap-font text in stages: fillInParams turns the raw text into the shown
 * text, splitWords cuts that into words and bars, and updateText packs these into lines. Changing
 * the text, a parameter or the wrap width runs the layout at once, while alignment, colour and
 * scale are merely stored. Drawing and the size getters use the lines of the last layout, but at
 * the current scale. Without a font the sizes are 0 and nothing is drawn.
 */
#include "engine/scene/LabelGizmo.h"

#include <algorithm>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/Camera.h"

namespace Dez {

namespace {

const UString kBar(L"|");

}  // namespace

LabelGizmo::LabelGizmo(const std::string& id, Font* font, float depth) : SceneObject(id, depth), font(font) {}

LabelGizmo::LabelGizmo(const LabelGizmo& other)
    : SceneObject(other),
      rawText(other.rawText),
      font(other.font),
      color(other.color),
      wrapWidth(other.wrapWidth),
      alignH(other.alignH),
      alignV(other.alignV),
      scale(other.scale) {
    // The lines are rebuilt, not copied; with no parameters yet, a placeholder such as {0} shows
    // as written until setParam fills it.
    updateText();
}

std::unique_ptr<RozAva::Cloneable> LabelGizmo::clone(CopyMap* map) {
    return recorded(std::make_unique<LabelGizmo>(*this), map);
}

void LabelGizmo::setText(const UString& value) {
    // An equal text returns before the layout, so a scale changed in the meantime is not taken up
    // by this call.
    if (value == rawText) return;
    rawText = value;
    updateText();
}

const UString& LabelGizmo::getText() {
    // This rebuilds the lines too, so references to elements of getLines() do not survive the
    // call.
    updateText();
    return text;
}

void LabelGizmo::setParam(int n, const UString& value) {
    params[n] = value;
    updateText();
}

UString LabelGizmo::getParam(int n) const {
    auto found = params.find(n);
    return found == params.end() ? UString() : found->second;
}

void LabelGizmo::setWrapWidth(int width) {
    wrapWidth = width;
    updateText();
}

// No layout is needed: only draw reads the alignment.
void LabelGizmo::setAlignment(AlignmentH h, AlignmentV v) {
    alignH = h;
    alignV = v;
}

int LabelGizmo::widestLine() const {
    int widest = 0;
    if (!font) return 0;
    for (const UString& line : lines) widest = std::max(widest, font->getStringWidth(line));
    return widest;
}

int LabelGizmo::getWidth() const {
    return int(float(widestLine()) * scale);
}

int LabelGizmo::getHeight() const {
    if (!font) return 0;
    // The first line counts with the font height, each further one with the line spacing: height
    // 20, spacing 24, three lines and scale 0.5 give (20 + 48) * 0.5 = 34.
    return int(float(font->getHeight() + (getLineCount() - 1) * font->getLineSpacing()) * scale);
}

// --- layout -------------------------------------------------------------------

void LabelGizmo::fillInParams() {
    text.clear();
    const int length = rawText.length();
    int b = 0;
    while (b < length) {
        const int i = rawText.findChar(L'{', b, false);
        if (i < 0) break;
        if (i > b) text.append(rawText.substr(b, i - b));
        // A placeholder is exactly one digit between braces. With parameter 1 set to "3",
        // "{1}/{12}" becomes "3/{12}". A digit without a parameter also stays as written.
        if (i + 2 < length && rawText[i + 1] >= L'0' && rawText[i + 1] <= L'9' && rawText[i + 2] == L'}') {
            auto param = params.find(int(rawText[i + 1] - L'0'));
            if (param != params.end()) {
                // The scan goes on in rawText, so braces inside a value are not filled in turn.
                text.append(param->second);
                b = i + 3;
                continue;
            }
        }
        // Only the brace is consumed, so in "{{1}" the placeholder behind it is still found.
        text.append(UString(L"{"));
        b = i + 1;
    }
    if (b < length) text.append(rawText.substr(b, length - b));
}

// Runs of non-separators become words, and each "|" a word of its own; an
// escaped separator belongs to its word.
std::vector<UString> LabelGizmo::splitWords() const {
    std::vector<UString> words;
    const UString separators(L" |");
    const int length = text.length();
    int pos = 0;
    while (pos < length) {
        const int sep = text.findChar(separators, pos, true);
        if (sep < 0) {
            words.push_back(text.substr(pos, length - pos));
            break;
        }
        if (sep > pos) words.push_back(text.substr(pos, sep - pos));
        // Blanks leave no word behind, so a run of them acts as a single break.
        if (text[sep] == L'|') words.push_back(kBar);
        pos = sep + 1;
    }
    return words;
}

void LabelGizmo::updateText() {
    fillInParams();
    lines.clear();
    // A blank counts unscaled while words count at the label's scale.
    const int spaceWidth = font ? font->getStringWidth(UString(L" ")) : 0;
    UString line;
    int sum = 0;
    for (const UString& word : splitWords()) {
        // A bar closes the line even when it is empty: "a||b" gives three lines, the middle one
        // blank.
        if (word == kBar) {
            lines.push_back(line);
            line.clear();
            sum = 0;
            continue;
        }
        const int w = font ? int(float(font->getStringWidth(word)) * scale) : 0;
        // A word that ends exactly at the wrap width still fits. With width 100, blanks of 5 and
        // words of 40, 50 and 30, the sum is 45, then 95 fits and makes it 100, and the third word
        // would reach 130, so it opens a new line.
        if (wrapWidth > 0 && wrapWidth < sum + w) {
            lines.push_back(line);
            line.clear();
            sum = 0;
        }
        line.append(word.trim());
        line.append(UString(L" "));
        sum += w + spaceWidth;
    }
    if (line.length() > 0) lines.push_back(line.trim());
}

// --- drawing -------------------------------------------------------------------

void LabelGizmo::draw(Graphics* g, Camera* camera) {
    RozAva::Vector2 p = getPosition();
    // Other contexts hold their position in surface pixels already.
    if (context == CONTEXT_WORLD && camera) p = camera->worldToScreen(p, depth);
    draw(g, p.x, p.y);
}

void LabelGizmo::draw(Graphics* g, float x, float y) {
    if (!isVisible() || lines.empty() || !font) return;
    g->pushDebug("LabelGizmo");

    const int w = getWidth();
    const int h = getHeight();
    // The alignment can put the text on either side of the point, so a full width and height is
    // allowed on both sides before the label is skipped.
    if (x + float(w) < 0 || x - float(w) > float(g->getWidth()) || y + float(h) < 0 || y - float(h) > float(g->getHeight())) {
        g->popDebug();
        return;
    }

    g->pushTransform();
    g->setColorizationEnabled(true);
    g->setColor(color);
    g->rotateRad(getRotation());
    g->translate(x, y);

    const float fontHeight = float(font->getHeight()) * scale;
    float y0;
    // y0 is the offset of the first line from the label's point. With two lines of height 20 and
    // spacing 20, h is 40 and t is 10, so the lines lie at 10 and 30 for top, -10 and 10 for
    // middle, -30 and -10 for bottom.
    if (lines.size() == 1) {
        y0 = alignV == VALIGN_TOP ? float(h) / 2 : alignV == VALIGN_BOTTOM ? -float(h) / 2 : 0.0f;
    } else {
        const float t = fontHeight * 0.5f;
        y0 = alignV == VALIGN_MIDDLE ? t - float(h) / 2 : alignV == VALIGN_BOTTOM ? t - float(h) : t;
    }
    for (const UString& line : lines) {
        const float lineWidth = float(font->getStringWidth(line)) * scale;
        const float x0 = alignH == ALIGN_CENTER ? -lineWidth / 2 : alignH == ALIGN_RIGHT ? -lineWidth : 0.0f;
        // Each line has its own transform, so its offset does not add to the next one's; y0
        // carries the running height instead.
        g->pushTransform();
        g->preTranslate(x0, y0);
        font->drawString(g, line, scale);
        g->popTransform();
        y0 += fontHeight;
    }

    g->setColorizationEnabled(false);
    g->popTransform();
    g->popDebug();
}

}  // namespace Dez
