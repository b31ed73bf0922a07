#pragma once

#include "engine/core/Vector2.h"
#include "engine/scene/Drawable.h"

namespace Dez {
class Image;
}

class MubBall;

// One pointer's cursor: a trail of its last positions drawn as two passes of
// shrinking circles (coloured, then black), or, while the pointer holds a
// hinge-dragged ball, a short chain from the ball's grab point to the pointer.
class MubCursor : public Dez::Drawable {
public:
    static constexpr int kTrailLength = 24;

    explicit MubCursor(int player);

    // Newest first; the motion since the last update does not shape the trail.
    void addPoint(const RozAva::Vector2& position, float dx, float dy);
    void draw(Dez::Graphics* g, Dez::Camera* camera, Dez::SceneObject* owner, bool screenSpace) override;
    // A cursor belongs to one pointer and is never copied.
    std::unique_ptr<Dez::Drawable> clone() override { return nullptr; }

    const RozAva::Vector2& getPoint(int i) const { return trail[i]; }
    int getPlayer() const { return player; }

private:
    void drawNormal(Dez::Graphics* g);
    void drawHingeDrag(Dez::Graphics* g, Dez::Camera* camera, MubBall* ball);
    float edgeAlpha() const;
    void drawCircle(Dez::Graphics* g, const RozAva::Vector2& at, float size);

    Dez::Image* image;
    int player;
    RozAva::Vector2 trail[kTrailLength];
};
