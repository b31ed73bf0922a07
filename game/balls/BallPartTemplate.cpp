/*
 * Keeps the ball states a part shows in as a set of flags, created when the first valid state is
 * added, and picks pupil images at random.
 */
#include "game/balls/BallPartTemplate.h"

#include <cstdlib>

namespace {

constexpr int kBallStateCount = 14;

}  // namespace

BallPartTemplate::BallPartTemplate(const std::string& name, const std::vector<std::string>& images, int layer,
                                   int xMin, int xMax, int yMin, int yMax, int xrangeMin, int xrangeMax,
                                   int yrangeMin, int yrangeMax)
    : name(name),
      images(images),
      layer(layer),
      xMin(xMin),
      xMax(xMax),
      yMin(yMin),
      yMax(yMax),
      xrangeMin(xrangeMin),
      xrangeMax(xrangeMax),
      yrangeMin(yrangeMin),
      yrangeMax(yrangeMax) {}

bool BallPartTemplate::addState(int state) {
    if (state < 0 || state >= kBallStateCount) return false;
    if (!states) states.emplace().fill(false);
    (*states)[state] = true;
    return true;
}

// False for every state while none has been added; a caller can tell that case apart by testing
// states itself.
bool BallPartTemplate::showsIn(int state) const {
    return states && state >= 0 && state < kBallStateCount && (*states)[state];
}

std::string BallPartTemplate::getPupilImageId() const {
    // Also keeps the modulo below from dividing by zero.
    if (pupilImageIds.empty()) return "";
    return pupilImageIds[size_t(std::rand()) % pupilImageIds.size()];
}
