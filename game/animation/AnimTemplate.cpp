/*
 * Keeps copies of the part and state lists and answers by linear search whether one is listed, so
 * an empty list matches nothing.
 */
#include "game/animation/AnimTemplate.h"

#include <algorithm>

AnimTemplate::AnimTemplate(const std::vector<std::string>& parts, const std::vector<MubBall::State>& states)
    : parts(parts), states(states) {}

bool AnimTemplate::appliesTo(const std::string& part) const {
    return std::find(parts.begin(), parts.end(), part) != parts.end();
}

bool AnimTemplate::appliesTo(MubBall::State state) const {
    return std::find(states.begin(), states.end(), state) != states.end();
}
