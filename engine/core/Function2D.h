#pragma once

#include <memory>

namespace RozAva {

// A two-dimensional curve over time.
class Function2D {
public:
    virtual ~Function2D() = default;
    virtual float evalX(float t) = 0;
    virtual float evalY(float t) = 0;
    virtual bool canEval(float t) = 0;
    virtual std::unique_ptr<Function2D> clone() = 0;
};

}  // namespace RozAva
