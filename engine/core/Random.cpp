#include "engine/core/Random.h"

#include <cmath>
#include <cstdlib>

namespace RozAva {

float unitFromRand(int value) {
    static const float kLargestBelowOne = std::nextafter(1.0f, 0.0f);
    const float unit = float(double(value) / (double(RAND_MAX) + 1.0));
    return unit < kLargestBelowOne ? unit : kLargestBelowOne;
}

float randomUnit() {
    return unitFromRand(std::rand());
}

}  // namespace RozAva
