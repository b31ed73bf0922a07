#pragma once

#include "game/animation/AnimTemplate.h"
#include "game/animation/SinAnim.h"

class SinVarianceTemplate;

// A sine animation of ball parts: scales (type 0) or translates (type 1)
// along x, or along y when axisY is set.
class SinAnimTemplate : public AnimTemplate {
public:
    SinAnimTemplate(const std::vector<std::string>& parts, const std::vector<MubBall::State>& states,
                    SinAnim::Type type, bool axisY, float frequency, float amplitude, float phase);

    std::unique_ptr<Animation> createAnim() override;
    void initVariance() override;

    SinAnim::Type getType() const { return type; }
    bool isAxisY() const { return axisY; }
    float getFrequency() const { return frequency; }
    float getAmplitude() const { return amplitude; }
    float getPhase() const { return phase; }

    // Shared by every animation of the same variance element; the ball type
    // loader sets it and owns the variance.
    SinVarianceTemplate* variance = nullptr;

private:
    SinAnim::Type type;
    bool axisY;
    float frequency;
    float amplitude;
    float phase;  // in cycles
};
