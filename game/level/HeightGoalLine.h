#pragma once

#include <memory>

#include "engine/core/UString.h"
#include "engine/scene/SceneObject.h"

namespace Dez {
class Font;
class Image;
}  // namespace Dez

// What a level won by height shows of its goal: a dashed line across the
// whole view at the goal's height, a flag standing on it at each side of the
// view and, beside the left flag, the words that say what the line asks. The
// flags and the words keep to the view's edges rather than to places in the
// level, so they show whole on every shape of drawing surface and wherever
// the camera stands, as long as the height itself is in view.
class HeightGoalLine : public Dez::SceneObject {
public:
    // Behind the balls and the level's geometry.
    static constexpr float kDepth = -0.7f;

    explicit HeightGoalLine(float height);
    ~HeightGoalLine() override = default;
    HeightGoalLine& operator=(const HeightGoalLine&) = delete;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;

    float getHeight() { return getPosition().y; }

private:
    HeightGoalLine(const HeightGoalLine& other) = default;

    void drawFlag(Dez::Graphics* g, float left, float foot, float zoom);
    // The words from their left end, standing on `base`, within `room` pixels.
    void drawWords(Dez::Graphics* g, float left, float base, float room, float zoom);

    Dez::Image* flagImage;
    Dez::Font* font;
    Dez::UString words;
};
