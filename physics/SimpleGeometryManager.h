#pragma once

#include "physics/GeometryManager.h"
#include "physics/Space.h"

namespace ZezuZod {

// All geoms in one sweep-and-prune space. It finds the same pairs as ODE's
// hash space, but the hash space allocates a node for every cell a geom
// covers and clears a bit table of n x n on every pass, and every geom walks
// the cell levels up to the largest geom's (a long strand or a preview
// raises it for all); with a thousand balls that cost more than the solver.
class SimpleGeometryManager : public GeometryManager {
public:
    SimpleGeometryManager() : rootSpace(Space::SPACE_SWEEP_AND_PRUNE, nullptr) {}

    Space* getRootSpace() override { return &rootSpace; }
    void add(Body* body) override;
    void remove(Body* body) override;

private:
    Space rootSpace;
};

}  // namespace ZezuZod
