#pragma once

#include <memory>

#include "engine/core/Vector2.h"

namespace RozAva {

// A hit area.
class Boundary {
public:
    virtual ~Boundary() = default;
    virtual bool contains(const Vector2& p) = 0;
    virtual bool contains(const Vector2& p, float margin) = 0;
    virtual std::unique_ptr<Boundary> clone() = 0;
};

}  // namespace RozAva
