#include "game/level/HeightGoalLine.h"

#include <algorithm>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "game/animation/ImageDrawable.h"

namespace {

// World units, drawn at the camera's zoom like the level around them.
constexpr float kFlagEdgeGap = 16.0f;   // from the safe zone's edge to the flag
constexpr float kWordsFlagGap = 12.0f;  // from the left flag to the words
constexpr float kWordsLift = 14.0f;     // from the line's middle up to the foot of the words
// The words' size in world units to a pixel of their font.
constexpr float kWordsScale = 0.75f;
// The line's picture is drawn this many times as wide as it is: its dashes
// are ten units long, too short to read as a line from across the level.
constexpr float kLineStretch = 4.0f;

Dez::ResourceManager* heightLineResources() {
    Dez::Environment* env = Dez::Environment::instance();
    return env ? env->getResourceManager() : nullptr;
}

float safeZoneInset() {
    Dez::Environment* env = Dez::Environment::instance();
    return env ? float(env->getSafeZoneInset()) : 0.0f;
}

}  // namespace

HeightGoalLine::HeightGoalLine(float height)
    : SceneObject("", kDepth), flagImage(Dez::Environment::getImage("IMAGE_GLOBAL_HEIGHT_FLAG")), font(nullptr) {
    if (Dez::ResourceManager* manager = heightLineResources()) {
        font = manager->getFont("FONT_OUTLINE_26");
        words = manager->getString("HEIGHT_GOAL_LINE");
    }
    // Repeated across the whole view, whatever its width; the dashes keep to
    // their places in the level as the camera moves.
    auto line = std::make_unique<ImageDrawable>(Dez::Environment::getImage("IMAGE_GLOBAL_HEIGHT_LINE"), 0.0f, kLineStretch,
                                                1.0f, uint8_t(255), 0xFFFFFFFFu);
    line->setTilingEnabled(true, false);
    setDrawable(std::move(line));
    setPosition(0.0f, height);
}

std::unique_ptr<RozAva::Cloneable> HeightGoalLine::clone(CopyMap* map) {
    return recorded(std::unique_ptr<HeightGoalLine>(new HeightGoalLine(*this)), map);
}

void HeightGoalLine::draw(Dez::Graphics* g, Dez::Camera* camera) {
    if (!visible || !camera) return;
    const float zoom = camera->getZoom();
    const float lineY = camera->worldToScreen(getPosition(), depth).y;
    const float flagHeight = flagImage ? float(flagImage->getHeight()) * zoom : 0.0f;
    // The flags reach highest above the line; below it only the line's band.
    if (lineY + flagHeight < 0.0f || lineY - flagHeight > float(g->getHeight())) return;

    g->pushDebug("HeightGoalLine");
    SceneObject::draw(g, camera);
    if (flagImage) {
        const float width = float(g->getWidth());
        const float flagWidth = float(flagImage->getWidth()) * zoom;
        const float leftFlag = safeZoneInset() + kFlagEdgeGap * zoom;
        drawFlag(g, leftFlag, lineY, zoom);
        drawFlag(g, width - leftFlag - flagWidth, lineY, zoom);
        const float wordsLeft = leftFlag + flagWidth + kWordsFlagGap * zoom;
        drawWords(g, wordsLeft, lineY - kWordsLift * zoom, width - 2.0f * wordsLeft, zoom);
    }
    g->popDebug();
}

// The flag's picture has its pole's foot at its bottom edge.
void HeightGoalLine::drawFlag(Dez::Graphics* g, float left, float foot, float zoom) {
    g->pushTransform();
    g->scale(zoom, zoom);
    g->translate(left + float(flagImage->getWidth()) * zoom * 0.5f, foot - float(flagImage->getHeight()) * zoom * 0.5f);
    g->drawImage(flagImage);
    g->popTransform();
}

void HeightGoalLine::drawWords(Dez::Graphics* g, float left, float base, float room, float zoom) {
    if (!font || words.length() == 0) return;
    const float natural = float(font->getStringWidth(words));
    if (!(natural > 0.0f)) return;
    // A view too narrow for the words at their size gets them smaller.
    const float scale = std::min(kWordsScale * zoom, room / natural);
    if (!(scale > 0.0f)) return;
    g->pushTransform();
    // The glyphs stand centred on the pen's line.
    g->translate(left, base - float(font->getHeight()) * scale * 0.5f);
    font->drawString(g, words, scale);
    g->popTransform();
}
