/*
 * Draws one pointer's cursor out of a fixed array of 24 positions, newest first. addPoint() feeds
 * the array, and draw() chooses on each call between the free trail and the chain to a
 * hinge-dragged ball. Both ways of drawing write to the array as well as read it: drawNormal()
 * pulls stragglers in for good, and drawHingeDrag() replaces the points with its chain. When a
 * hinge drag ends, the free trail therefore starts out from the chain's last shape.
 */
#include "game/flow/MubCursor.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Camera.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/level/MouseAccess.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kShrink = 0.96f;
constexpr float kHingeReach = 100.0f;  // pixels of the drawing surface

// Exact comparison is enough here: a resting pointer adds the same position again and again, so
// its points are equal to the bit.
bool samePoint(const RozAva::Vector2& a, const RozAva::Vector2& b) {
    return a.x == b.x && a.y == b.y;
}

// A pointer without a mouse reads as the top left corner, where edgeAlpha() gives a secondary
// pointer 0.
RozAva::Vector2 mousePosition(int player) {
    Dez::Mouse* mouse = mouseOrNull(player);
    return mouse ? mouse->getPosition() : RozAva::Vector2(0.0f, 0.0f);
}

}  // namespace

MubCursor::MubCursor(int player) : image(Dez::Environment::getImage("IMAGE_GLOBAL_CURSOR_CIRCLE")), player(player) {}

void MubCursor::addPoint(const RozAva::Vector2& position, float, float) {
    // The ranges overlap, so the copy runs from the end: trail[22] moves to trail[23] first, and
    // the oldest point drops out.
    std::copy_backward(trail, trail + kTrailLength - 1, trail + kTrailLength);
    trail[0] = position;
}

void MubCursor::draw(Dez::Graphics* g, Dez::Camera* camera, Dez::SceneObject*, bool) {
    g->pushDebug("MubCursor");
    Model* model = Rez::instance()->model;
    LevelModel* level = model ? model->getLevelModel() : nullptr;
    // The index is checked before the level is asked for a ball; a player outside the pointer
    // range gets the free trail.
    MubBall* ball = level && player >= 0 && player < kPointerCount ? level->getDragBall(player) : nullptr;
    if (ball && ball->getTemplate() && ball->getTemplate()->hingedrag && camera) {
        drawHingeDrag(g, camera, ball);
    } else {
        drawNormal(g);
    }
    g->popDebug();
}

void MubCursor::drawCircle(Dez::Graphics* g, const RozAva::Vector2& at, float size) {
    // Push and pop keep one circle's scale and position from adding up with the next one's. They
    // stay paired without an image too.
    g->pushTransform();
    g->scale(size, size);
    g->translate(at.x, at.y);
    if (image) g->drawImage(image);
    g->popTransform();
}

// Secondary pointers fade out toward the edges of the surface, so a resting
// pointer at the side does not stand in the picture.
float MubCursor::edgeAlpha() const {
    Model* model = Rez::instance()->model;
    if (model && player == model->getPrimaryMouseId()) return 1.0f;
    const RozAva::Vector2 p = mousePosition(player);
    const float w = float(Dez::Environment::screenWidth());
    const float h = float(Dez::Environment::screenHeight());
    // The fade zone is 0.7 of the height on both axes. On a 1920 by 1000 surface it is 700 wide: x
    // = 350 gives 0.5 and y = 210 gives 0.3. The smaller value wins, so the result is 0.3, not the
    // product. A pointer outside the surface gets 0.
    const float margin = 0.7f * h;
    float horizontal = 1.0f;
    if (p.x < margin) {
        horizontal = p.x < 0.0f ? 0.0f : p.x / margin;
    } else if (p.x > w - margin) {
        horizontal = p.x > w ? 0.0f : (w - p.x) / margin;
    }
    if (p.y < margin) return p.y < 0.0f ? 0.0f : std::min(p.y / margin, horizontal);
    if (p.y > h - margin) return p.y > h ? 0.0f : std::min((h - p.y) / margin, horizontal);
    return horizontal;
}

void MubCursor::drawNormal(Dez::Graphics* g) {
    g->setColorizationEnabled(true);
    g->setColor(Rez::instance()->getCursorColor(player));
    const float alpha = edgeAlpha();
    g->setAlpha(alpha);
    Model* model = Rez::instance()->model;
    const bool primary = model && player == model->getPrimaryMouseId();
    const float base = primary ? 1.0f : 0.7f;
    const float t = Dez::Environment::instance()->getTime();

    // Points that fell too far behind are pulled in, so a fast stroke reads
    // as one chain; the newest points that have not moved draw full size.
    int first = kTrailLength - 1;
    for (int i = 1; i < kTrailLength; ++i) {
        // Finds the first point away from the newest one, before that point is pulled in. If the
        // pointer has rested for the whole trail, first stays at 23 and every circle is full size.
        if (first == kTrailLength - 1 && !samePoint(trail[i], trail[0])) first = i;
        const RozAva::Vector2 d(trail[i].x - trail[i - 1].x, trail[i].y - trail[i - 1].y);
        const float gap = length(d);
        if (gap > 5.0f * base) {
            // Leaves the point 3.5 * base from its neighbour: with base 1, a gap of 20 gives k =
            // 0.175. Going from front to back matters, since each point is measured against a
            // neighbour already in its final place.
            const float k = 3.5f * base / gap;
            trail[i] = trail[i - 1] + d * k;
        }
    }
    const float pulse = 1.0f + 0.05f * std::sin(2.0f * kPi * 0.45f * t);
    // With first = 3, point 13 is ten steps into the tail: 0.7 * 0.96^10, about 0.47, before base
    // and pulse. The pulse swings by 5 percent either way.
    auto sizeAt = [&](int j) { return 0.7f * std::pow(kShrink, float(std::max(j - first, 0))) * base * pulse; };
    for (int j = kTrailLength - 1; j >= 0; --j) drawCircle(g, trail[j], sizeAt(j));
    g->setColor(0xff000000);
    g->setAlpha(alpha);
    // The black circles come after all the coloured ones, so only a coloured rim around the whole
    // chain remains. The power shrinks small circles more: 0.7 becomes about 0.55, but 0.3 about
    // 0.18.
    for (int j = kTrailLength - 1; j >= 0; --j) drawCircle(g, trail[j], std::pow(0.9f * sizeAt(j), 1.3f));
    g->setColorizationEnabled(false);
}

void MubCursor::drawHingeDrag(Dez::Graphics* g, Dez::Camera* camera, MubBall* ball) {
    g->setColorizationEnabled(true);
    g->setColor(Rez::instance()->getCursorColor(player));
    const RozAva::Vector2 grab = ball->getDragPoint();
    const float r = ball->getRotation();
    const RozAva::Vector2 centre = ball->getPosition();
    // Turns the grab point by the ball's rotation and adds the centre: a grab of (10, 0) on a ball
    // turned by a quarter lies at centre + (0, 10).
    const RozAva::Vector2 anchor(centre.x + grab.x * std::cos(r) - grab.y * std::sin(r),
                                 centre.y + grab.x * std::sin(r) + grab.y * std::cos(r));
    const RozAva::Vector2 s = camera->worldToScreen(anchor, 0.0f);
    const RozAva::Vector2 pointer = mousePosition(player);
    RozAva::Vector2 v(pointer.x - s.x, pointer.y - s.y);
    const float reach = length(v);
    // Beyond 100 pixels the chain keeps its direction but not its length, so it points at the
    // pointer without reaching it.
    if (reach > kHingeReach) v = v * kHingeReach / reach;
    for (int i = 0; i < kTrailLength; ++i) {
        const float k = float(i) / float(kTrailLength);
        trail[i] = s + v * k;
    }
    // The chain grows toward the pointer, from about 0.26 at the ball to 0.67 at the last point.
    auto sizeAt = [](int i) { return 0.7f * std::pow(kShrink, float(kTrailLength - i)); };
    for (int i = 0; i < kTrailLength; ++i) drawCircle(g, trail[i], sizeAt(i));
    g->setColor(0xff000000);
    for (int i = 0; i < kTrailLength; ++i) drawCircle(g, trail[i], std::pow(0.9f * sizeAt(i), 1.3f));
    g->setColorizationEnabled(false);
}
