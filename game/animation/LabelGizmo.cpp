/*
 * Breaks a label's text into lines when the text is set or the label is copied, and draws those
 * lines around an anchor point. The draw with a camera only finds the anchor and hands over to the
 * draw with x and y, which applies the animation, then puts down the plate and then the letters,
 * line by line. Measuring and drawing work on the same stored lines, so the text is not broken
 * again at each draw. The time of the last draw is kept because it bounds which animation sounds
 * are due.
 */
#include "game/animation/LabelGizmo.h"

#include <algorithm>
#include <string>

#include "engine/audio/SoundPlayer.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "game/animation/ImageAnimation.h"

namespace {

const Dez::UString kBar(L"|");
const Dez::UString kSpace(L" ");
// The one label whose glyphs are drawn at its own scale as well.
const char* const kGlyphScaledLabel = "kezcdbb1";

float appTime() {
    return Dez::Environment::instance()->getTime();
}

}  // namespace

LabelGizmo::LabelGizmo(const std::string& id, Dez::Font* font, float depth, float rotationDegrees)
    : SceneObject(id, depth), font(font), rotationDegrees(rotationDegrees) {}

LabelGizmo::LabelGizmo(const LabelGizmo& other)
    : SceneObject(other),
      font(other.font),
      color(other.color),
      wrapWidth(other.wrapWidth),
      alignH(other.alignH),
      alignV(other.alignV),
      animation(other.animation ? std::make_unique<ImageAnimation>(*other.animation) : nullptr),
      animationStart(other.animationStart),
      lastDrawTime(other.lastDrawTime),
      rotationDegrees(0.0f),
      plate(other.plate),
      platePaddingX(other.platePaddingX),
      platePaddingY(other.platePaddingY) {
    // The font and the wrap width are already copied when the text is broken here, so a wrap width
    // set after the original's last setText does show in the copy.
    text = other.text;
    breakLines();
}

LabelGizmo::~LabelGizmo() = default;

std::unique_ptr<RozAva::Cloneable> LabelGizmo::clone(CopyMap* map) {
    return recorded(std::make_unique<LabelGizmo>(*this), map);
}

void LabelGizmo::remap(CopyMap& map) {
    SceneObject::remap(map);
}

void LabelGizmo::setText(const Dez::UString& value) {
    if (value == text) return;
    text = value;
    breakLines();
}

void LabelGizmo::setAlignment(AlignmentH h, AlignmentV v) {
    alignH = h;
    alignV = v;
}

void LabelGizmo::setAnimation(std::unique_ptr<ImageAnimation> value) {
    animation = std::move(value);
    animationStart = appTime();
}

void LabelGizmo::setPlate(Dez::Image* image, float paddingX, float paddingY) {
    plate = image;
    platePaddingX = paddingX;
    platePaddingY = paddingY;
}

int LabelGizmo::getWidth() const {
    int widest = 0;
    if (!font) return 0;
    for (const Dez::UString& line : lines) widest = std::max(widest, font->getStringWidth(line));
    return widest;
}

int LabelGizmo::getHeight() const {
    if (!font) return 0;
    // Only the lines after the first add spacing: with a font height of 20, a spacing of 24 and 3
    // lines the result is 20 + 2 * 24 = 68.
    return font->getHeight() + (int(lines.size()) - 1) * font->getLineSpacing();
}

// --- line breaking ---------------------------------------------------------------

// Blanks end a token and vanish; "|" ends one and is a token of its own. A
// blank or bar after a backslash is part of its token.
std::vector<Dez::UString> LabelGizmo::tokens() const {
    std::vector<Dez::UString> out;
    const Dez::UString separators(L" |");
    const int length = text.length();
    int pos = 0;
    while (pos < length) {
        // "a b|c" gives the tokens "a", "b", "|" and "c". Between two separators in a row, end
        // equals pos and no empty token is stored.
        const int sep = text.findChar(separators, pos, true);
        const int end = sep < 0 ? length : sep;
        if (end > pos) out.push_back(text.substr(pos, end - pos));
        if (sep < 0) break;
        if (text[sep] == L'|') out.push_back(kBar);
        pos = sep + 1;
    }
    return out;
}

// Fills lines greedily, counting a space after each word. With a wrap width of 100, a space of 5
// and words 40, 40 and 30 wide, the running width goes 45, 90, and then 90 + 30 passes 100, so the
// third word opens a new line. A wrap width of 0 or less leaves only the bars to break lines.
void LabelGizmo::breakLines() {
    lines.clear();
    if (!font) return;
    const int spaceWidth = font->getStringWidth(kSpace);
    Dez::UString line;
    int running = 0;
    for (const Dez::UString& token : tokens()) {
        const bool bar = token == kBar;
        const int width = bar ? 0 : font->getStringWidth(token);
        if (bar || (wrapWidth > 0 && wrapWidth < running + width)) {
            // A bar stores the line even when it is empty, so "a||b" keeps a blank line between
            // its words. A bar at the end of the text adds none, because the last line is stored
            // only if it has characters.
            lines.push_back(line);
            line.clear();
            // Each line measures its own words only.
            running = 0;
        }
        if (bar) continue;
        if (line.length() > 0) line.append(kSpace);
        line.append(token.trim());
        running += width + spaceWidth;
    }
    line = line.trim();
    if (line.length() > 0) lines.push_back(line);
}

// --- drawing -------------------------------------------------------------------

void LabelGizmo::draw(Dez::Graphics* g, Dez::Camera* camera) {
    RozAva::Vector2 p = getPosition();
    // Only a label in world context goes through the camera; otherwise its position already counts
    // as surface pixels.
    if (context == CONTEXT_WORLD && camera) p = camera->worldToScreen(p, depth);
    draw(g, p.x, p.y);
}

void LabelGizmo::tint(Dez::Graphics* g, float now) {
    g->setColor(color);
    if (!animation) return;
    if (animation->getRecord()->hasColor) g->setColor(animation->getColor(now, animationStart));
    // The alpha follows whichever colour was chosen. An animation without alpha sets it to 1,
    // while a label without an animation returns above and sets no separate alpha.
    g->setAlpha(alphaAt(now));
}

float LabelGizmo::alphaAt(float now) const {
    if (!animation || !animation->getRecord()->hasAlpha) return 1.0f;
    return float(animation->getAlpha(now, animationStart)) / 255.0f;
}

// Needs an animation; draw checks that. The label's scale joins the transform here, ahead of the
// animation's own.
void LabelGizmo::animate(Dez::Graphics* g, float now) {
    if (scale != 1.0f) g->scale(scale, scale);
    animation->applyTransform(now, animationStart, g);

    std::string soundId;
    // The span asked about runs from the last draw to this one, so it stays joined up however
    // uneven the frames are.
    if (!animation->getSoundId(lastDrawTime, now, animationStart, &soundId)) return;
    Dez::Environment* environment = Dez::Environment::instance();
    Dez::ResourceManager* resources = environment->getResourceManager();
    Dez::Sound* sound = resources ? resources->getSound(soundId) : nullptr;
    Dez::SoundPlayer* player = environment->getSoundPlayer();
    if (sound && player) player->playSound(sound, 1.0f, false);
}

// The offset of the first line's centre from the anchor.
float LabelGizmo::firstLineOffset() const {
    // Callers make sure there is a font. With 3 lines, a font height of 20 and a spacing of 20 the
    // total is 60, and the first centre lies at 10 for top, 10 - 30 = -20 for middle and 10 - 60 =
    // -50 for bottom.
    const int fontHeight = font->getHeight();
    const float total = float(getHeight());
    if (lines.size() == 1) return alignV == VALIGN_TOP ? total / 2 : alignV == VALIGN_BOTTOM ? -total / 2 : 0.0f;
    const float top = float(fontHeight / 2);
    return alignV == VALIGN_MIDDLE ? top - total / 2 : alignV == VALIGN_BOTTOM ? top - total : top;
}

// Centred on the block of lines as they are laid out below, turned about that
// middle by the label's rotation.
void LabelGizmo::drawPlate(Dez::Graphics* g, float now) {
    const int imageWidth = plate->getWidth();
    const int imageHeight = plate->getHeight();
    if (imageWidth <= 0 || imageHeight <= 0) return;
    const float width = float(getWidth());
    const float lineHeight = float(font->getHeight());
    // The drawing loop steps down by the font height, so the plate is sized by that and not by
    // getHeight, which counts the line spacing.
    const float height = lineHeight * float(lines.size());
    const float centreX = alignH == ALIGN_CENTER ? 0.0f : alignH == ALIGN_RIGHT ? -width / 2 : width / 2;
    // Half a line above the first centre is the block's top edge, and half the height below that
    // is its middle. For 3 middle-aligned lines of 20 with a spacing of 20 this is -20 - 10 + 30 =
    // 0.
    const float centreY = firstLineOffset() - lineHeight / 2 + height / 2;
    g->setColor(0xFFFFFFFFu);
    g->setAlpha(alphaAt(now));
    g->pushTransform();
    g->preTranslate(centreX, centreY);
    g->preRotateDeg(rotationDegrees);
    // The padding counts twice, once for each side: a block 100 wide with a padding of 10 on an
    // image 60 wide is scaled by 120 / 60 = 2.
    g->preScale((width + 2.0f * platePaddingX) / float(imageWidth), (height + 2.0f * platePaddingY) / float(imageHeight));
    g->drawImage(plate);
    g->popTransform();
}

void LabelGizmo::draw(Dez::Graphics* g, float x, float y) {
    // Leaves before anything is pushed, so the pushes and pops below stay paired. It also guards
    // the font that the helpers use unchecked.
    if (!isVisible() || lines.empty() || !font) return;
    g->pushDebug("LabelGizmo");
    const float now = appTime();
    g->pushTransform();
    g->setColorizationEnabled(true);
    if (animation) animate(g, now);
    g->translate(x, y);
    if (plate) drawPlate(g, now);
    // Comes after the plate, which sets white for its own image and would otherwise leave the
    // letters white too.
    tint(g, now);

    const float glyphScale = id == kGlyphScaledLabel ? scale : 1.0f;
    float y0 = firstLineOffset();
    for (const Dez::UString& line : lines) {
        const int width = font->getStringWidth(line);
        // The offset is taken per line, so each line is aligned by its own width and not by the
        // widest one.
        const int x0 = alignH == ALIGN_CENTER ? -(width / 2) : alignH == ALIGN_RIGHT ? -width : 0;
        g->pushTransform();
        g->preTranslate(float(x0), y0);
        g->preRotateDeg(rotationDegrees);
        font->drawString(g, line, glyphScale);
        g->popTransform();
        y0 += float(font->getHeight());
    }

    g->setColorizationEnabled(false);
    g->popTransform();
    lastDrawTime = now;
    g->popDebug();
}
