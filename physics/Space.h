#pragma once

#include <ode/ode.h>

namespace ZezuZod {

// An ODE collision space. It never destroys the geoms it holds: bodies own
// their geoms.
class Space {
public:
    enum SpaceType { SPACE_SIMPLE = 0, SPACE_HASH = 1, SPACE_SWEEP_AND_PRUNE = 2 };

    Space(SpaceType type, Space* parent);
    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;
    virtual ~Space();

    void add(Space* child);
    void remove(Space* child);
    dSpaceID getOdeSpace() const { return odeSpace; }

private:
    dSpaceID odeSpace;
};

}  // namespace ZezuZod
