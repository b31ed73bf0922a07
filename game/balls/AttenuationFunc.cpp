#include "game/balls/AttenuationFunc.h"

#include <cmath>

AttenuationFunc::AttenuationFunc(float duration, int count, const float* samples)
    : duration(duration), values(samples, samples + (count > 0 ? count : 0)), count(int(values.size())) {}

float AttenuationFunc::eval(float t) {
    if (count < 2 || !(duration > 0.0f)) return count > 0 ? values[0] : 0.0f;
    float step = duration / float(count - 1);
    float segment = t / step;
    // Before the start (or at NaN) the first segment applies, past the end the
    // last; the clamping happens before the conversion to int.
    int i = 0;
    if (segment >= float(count - 2))
        i = count - 2;
    else if (segment > 0.0f)
        i = int(std::floor(segment));
    return values[i] + (values[i + 1] - values[i]) * (t - float(i) * step) / step;
}

bool AttenuationFunc::canEval(float t) {
    return t >= 0.0f && t < duration;
}

float AttenuationFunc::getEndValue() {
    return count > 0 ? values.back() : 0.0f;
}
