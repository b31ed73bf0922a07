/*
 * Turns a list of points into drawable pieces and runs a wave of swelling along them. The pieces
 * are built when the pipe joins a scene and dropped when it leaves, so the points have to be
 * complete by then. Their order in the list is the order along the pipe, and the wave relies on
 * it. Switching the pipe on or off changes only the wanted state and, for on, the start time; tick
 * then passes that state from piece to piece, and draw uses the scale tick left in each one.
 */
#include "game/level/Pipe.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Camera.h"

namespace {

const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;
// The wave scale runs from 1.1 at rest to 1.1 + 0.15 = 1.25 at its crest.
const float kTrough = 1.100000023841858f;
const float kSwell = 0.1499999761581421f;

// An exact comparison: a piece that is slightly off the vertical is measured and turned as a
// horizontal one.
bool isVertical(const RozAva::Vector2& a, const RozAva::Vector2& b) {
    return a.x == b.x;
}

}  // namespace

Pipe::Pipe(const std::string& pipeType, const RozAva::GameClock& clock)
    : SceneObject("", -1.0f), type(pipeType), clock(clock) {}

Pipe::Pipe(const Pipe& other)
    : SceneObject(other),
      type(other.type),
      clock(other.clock),
      points(other.points),
      active(other.active),
      activationTime(other.activationTime),
      openCapImage(other.openCapImage),
      closedCapImage(other.closedCapImage) {}

Pipe::~Pipe() = default;

std::unique_ptr<RozAva::Cloneable> Pipe::clone(CopyMap* map) {
    return recorded(std::make_unique<Pipe>(*this), map);
}

// Setting the same state again returns early, so it does not restart the wave. Switching off keeps
// the old start time, and the wave carries on in phase while the pieces close.
void Pipe::setActive(bool on) {
    if (on == active) return;
    active = on;
    if (on) activationTime = clock.getGameTime();
}

Dez::Image* Pipe::image(const char* prefix) const {
    return Dez::Environment::getImage(std::string(prefix) + type);
}

// --- segments ----------------------------------------------------------------------------

void Pipe::handleAdd(Dez::Scene* added) {
    SceneObject::handleAdd(added);
    // A copied pipe brings its cap images along, so they are looked up only where still null.
    if (!openCapImage) openCapImage = image("IMAGE_GLOBAL_PIPE_CAP_OPEN_");
    if (!closedCapImage) closedCapImage = image("IMAGE_GLOBAL_PIPE_CAP_CLOSED_");
    buildSegments();
}

void Pipe::handleRemove(Dez::Scene* removed) {
    SceneObject::handleRemove(removed);
    segments.clear();
}

// Three points give cap, straight, bend, straight. Fewer than two give no pieces at all, and
// addCap depends on that because it reads the second point.
void Pipe::buildSegments() {
    segments.clear();
    if (points.size() < 2) return;
    addCap();
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        addStraight(points[i], points[i + 1]);
        if (i + 2 < points.size()) addBend(points[i], points[i + 1], points[i + 2]);
    }
}

void Pipe::addCap() {
    auto cap = std::make_unique<PipeSegment>();
    cap->image = closedCapImage;
    cap->position = points[0];
    // Not a bend in shape, but the flag has it drawn in the second pass and swell in both
    // directions.
    cap->bend = true;
    const RozAva::Vector2& first = points[0];
    const RozAva::Vector2& second = points[1];
    // The cap is turned by the direction of the second point. A difference in x decides before one
    // in y.
    if (second.x < first.x) {
        cap->rotation = kHalfPi;
    } else if (second.x > first.x) {
        cap->rotation = -kHalfPi;
    } else {
        cap->rotation = second.y < first.y ? kPi : 0.0f;
    }
    segments.push_back(std::move(cap));
}

void Pipe::addStraight(const RozAva::Vector2& a, const RozAva::Vector2& b) {
    auto piece = std::make_unique<PipeSegment>();
    piece->image = image("IMAGE_GLOBAL_PIPE_");
    piece->position = (a + b) * 0.5f;
    const bool vertical = isVertical(a, b);
    piece->rotation = vertical ? kHalfPi : 0.0f;
    const float length = vertical ? std::fabs(a.y - b.y) : std::fabs(a.x - b.x);
    const int width = piece->image ? piece->image->getWidth() : 0;
    // The length goes into the x scale for vertical pieces too, since the rotation turns them. The
    // factor 2 cancels the half in drawSegment: a length of 200 with an image 100 wide gives 4,
    // drawn as 2 at zoom 1. A missing image or one without width gives 0 instead of a division by
    // zero.
    piece->scale = RozAva::Vector2(width > 0 ? 2.0f * length / float(width) : 0.0f, 1.0f);
    segments.push_back(std::move(piece));
}

// The bend at b, chosen by where the next point c lies against the middle of
// the piece a-b. A point level with that middle (or a diagonal piece) finds no
// row of the table and gets no bend.
void Pipe::addBend(const RozAva::Vector2& a, const RozAva::Vector2& b, const RozAva::Vector2& c) {
    const RozAva::Vector2 m((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const char* prefix = nullptr;
    const bool right = c.x > m.x, left = c.x < m.x, below = c.y > m.y, above = c.y < m.y;
    // For a = (0,0), b = (0,100) and c = (80,100) the middle is (0,50), so c lies right and below
    // and the TL image is taken. The same corner needs another image when a-b is horizontal, hence
    // two tables.
    if (isVertical(a, b)) {
        if (right && below) prefix = "IMAGE_GLOBAL_PIPE_BEND_TL_";
        if (right && above) prefix = "IMAGE_GLOBAL_PIPE_BEND_BL_";
        if (left && below) prefix = "IMAGE_GLOBAL_PIPE_BEND_TR_";
        if (left && above) prefix = "IMAGE_GLOBAL_PIPE_BEND_BR_";
    } else if (a.y == b.y) {
        if (right && above) prefix = "IMAGE_GLOBAL_PIPE_BEND_TR_";
        if (right && below) prefix = "IMAGE_GLOBAL_PIPE_BEND_BR_";
        if (left && below) prefix = "IMAGE_GLOBAL_PIPE_BEND_BL_";
        if (left && above) prefix = "IMAGE_GLOBAL_PIPE_BEND_TL_";
    }
    if (!prefix) {
        RozAva::debugLog("pipe: no bend fits at (%g, %g); none is drawn\n", double(b.x), double(b.y));
        return;
    }
    auto bend = std::make_unique<PipeSegment>();
    bend->image = image(prefix);
    // Rotation and scale keep their defaults, because each corner has an image of its own.
    bend->position = b;
    bend->bend = true;
    segments.push_back(std::move(bend));
}

// --- the wave ----------------------------------------------------------------------------

bool Pipe::tick() {
    // Phase of the wave at the cap; each further piece lags 0.3 radians behind the one before it.
    const float t = (clock.getGameTime() - activationTime) * 11.0f;
    for (size_t j = 0; j < segments.size(); ++j) {
        PipeSegment& segment = *segments[j];
        const float x = t - 0.3f * float(j);
        float d = kTrough + kSwell * (1.0f - std::cos(x)) * 0.5f;
        if (segment.active != active) {
            // A piece changes state only near the trough, where its size matches the resting size
            // and no jump shows. The tolerance is needed because ticks rarely hit the exact
            // minimum. With t at 0, the cap and piece 1 (0.003 above the trough) switch at once,
            // while piece 2 (0.013 above) waits.
            const bool atTrough = std::fabs(d - kTrough) <= 0.01f;
            // Earlier pieces were updated in this same pass, so the state can move over several
            // pieces in one tick but cannot skip one.
            const bool previousPassed = j == 0 || segments[j - 1]->active == active;
            if (atTrough && previousPassed) {
                segment.active = active;
                if (j == 0) segment.image = active ? openCapImage : closedCapImage;
            }
        }
        if (!segment.active) d = kTrough;
        // The cap is kept smaller, resting at 0.7 * 1.1 = 0.77.
        segment.waveScale = j == 0 ? 0.7f * d : d;
    }
    return false;
}

// --- drawing -----------------------------------------------------------------------------

void Pipe::draw(Dez::Graphics* g, Dez::Camera* camera) {
    if (!camera) return;
    g->pushDebug("Pipe");
    // Straight pieces come first so that the cap and the bends cover their ends.
    for (const auto& segment : segments) {
        if (!segment->bend) drawSegment(g, camera, *segment);
    }
    for (const auto& segment : segments) {
        if (segment->bend) drawSegment(g, camera, *segment);
    }
    g->popDebug();
}

void Pipe::drawSegment(Dez::Graphics* g, Dez::Camera* camera, const PipeSegment& segment) {
    if (!segment.image) return;
    const float z = camera->getZoom();
    const RozAva::Vector2 screen = camera->worldToScreen(segment.position, 0.0f);
    g->pushTransform();
    if (segment.bend) {
        g->scale(segment.waveScale * segment.scale.x * z * 0.5f, segment.waveScale * segment.scale.y * z * 0.5f);
    } else {
        // Straight pieces swell across their width only.
        g->scale(z * segment.scale.x * 0.5f, z * segment.scale.y * 0.5f);
        g->scale(1.0f, segment.waveScale);
    }
    g->rotateRad(segment.rotation);
    g->translate(screen.x, screen.y);
    g->drawImage(segment.image);
    g->popTransform();
}
