#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/balls/MubBall.h"

class Animation;

// Which parts of a ball type an animation moves, and in which ball states it
// runs. Each ball part makes its own Animation from the template.
class AnimTemplate {
public:
    AnimTemplate() = default;
    AnimTemplate(const std::vector<std::string>& parts, const std::vector<MubBall::State>& states);
    virtual ~AnimTemplate() = default;

    virtual std::unique_ptr<Animation> createAnim() = 0;
    // Lets a linked random spread draw the offsets of the next ball.
    virtual void initVariance() = 0;

    // Exact, byte-for-byte comparison with the listed part names.
    bool appliesTo(const std::string& part) const;
    bool appliesTo(MubBall::State state) const;

    const std::vector<std::string>& getParts() const { return parts; }
    const std::vector<MubBall::State>& getStates() const { return states; }

protected:
    std::vector<std::string> parts;
    std::vector<MubBall::State> states;
};
