#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameClock.h"
#include "engine/core/Vector2.h"
#include "engine/scene/SceneObject.h"

namespace Dez {
class Image;
}

// The exit pipe: the polyline of axis-aligned world points that captured
// balls travel along, from the exit out of the level. In a scene it is drawn
// as a cap at the first point, straight pieces between the points and bends
// at the inner points. While it is active (the exit sucks) its cap is open and
// a swelling wave runs along it, handing the activation on from piece to
// piece, one piece per trough of the wave.
class Pipe : public Dez::SceneObject {
public:
    struct PipeSegment {
        Dez::Image* image = nullptr;
        RozAva::Vector2 scale{1.0f, 1.0f};
        RozAva::Vector2 position;
        float rotation = 0.0f;
        bool bend = false;  // the cap and the bends
        bool active = false;
        float waveScale = 1.0f;
    };

    // The clock times the flow of an opened pipe.
    Pipe(const std::string& type, const RozAva::GameClock& clock);
    // A copy without segments: they are rebuilt when it joins a scene.
    Pipe(const Pipe& other);
    ~Pipe() override;
    Pipe& operator=(const Pipe&) = delete;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    bool tick() override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    void handleAdd(Dez::Scene* scene) override;
    void handleRemove(Dez::Scene* scene) override;

    void add(const RozAva::Vector2& point) { points.push_back(point); }
    const std::vector<RozAva::Vector2>& getPoints() const { return points; }
    const std::string& getType() const { return type; }

    // Activating records the game time of the activation.
    void setActive(bool on);
    bool isActive() const { return active; }
    float getActivationTime() const { return activationTime; }

    int getSegmentCount() const { return int(segments.size()); }
    const PipeSegment& getSegment(int i) const { return *segments[size_t(i)]; }

private:
    void buildSegments();
    void addCap();
    void addStraight(const RozAva::Vector2& a, const RozAva::Vector2& b);
    void addBend(const RozAva::Vector2& a, const RozAva::Vector2& b, const RozAva::Vector2& c);
    void drawSegment(Dez::Graphics* g, Dez::Camera* camera, const PipeSegment& segment);
    Dez::Image* image(const char* prefix) const;

    std::string type;
    const RozAva::GameClock& clock;
    std::vector<RozAva::Vector2> points;
    std::vector<std::unique_ptr<PipeSegment>> segments;
    bool active = false;
    float activationTime = -1.0f;
    Dez::Image* openCapImage = nullptr;
    Dez::Image* closedCapImage = nullptr;
};
