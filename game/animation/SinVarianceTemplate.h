#pragma once

// The random spread of the sine animations linked to it: every ball draws
// one set of offsets, which all its parts' animations then share.
class SinVarianceTemplate {
public:
    SinVarianceTemplate(float maxFrequency, float maxAmplitude, float maxPhase);
    virtual ~SinVarianceTemplate() = default;

    // Each offset becomes uniform in [-max, max): frequency, then amplitude,
    // then phase.
    void randomizeVariance();

    float getMaxFrequency() const { return maxFrequency; }
    float getMaxAmplitude() const { return maxAmplitude; }
    float getMaxPhase() const { return maxPhase; }
    float getFrequency() const { return frequency; }
    float getAmplitude() const { return amplitude; }
    float getPhase() const { return phase; }

private:
    float maxFrequency;
    float maxAmplitude;
    float maxPhase;
    float frequency = 0.0f;
    float amplitude = 0.0f;
    float phase = 0.0f;
};
