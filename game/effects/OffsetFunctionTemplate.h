#pragma once

#include <memory>

namespace RozAva {
class Function2D;
}

// A recipe for one per-particle offset curve; each particle draws its own.
class OffsetFunctionTemplate {
public:
    virtual ~OffsetFunctionTemplate() = default;
    // A new curve with values drawn from the recipe's ranges.
    virtual std::unique_ptr<RozAva::Function2D> createInstance() = 0;
    virtual std::unique_ptr<OffsetFunctionTemplate> clone() = 0;
};
