#include "physics/Space.h"

namespace ZezuZod {

Space::Space(SpaceType type, Space* parent) {
    dSpaceID outer = parent ? parent->odeSpace : nullptr;
    switch (type) {
    case SPACE_SIMPLE: odeSpace = dSimpleSpaceCreate(outer); break;
    case SPACE_SWEEP_AND_PRUNE: odeSpace = dSweepAndPruneSpaceCreate(outer, dSAP_AXES_XYZ); break;
    default: odeSpace = dHashSpaceCreate(outer); break;
    }
    dSpaceSetCleanup(odeSpace, 0);
}

Space::~Space() {
    dSpaceDestroy(odeSpace);
}

void Space::add(Space* child) {
    dGeomID g = reinterpret_cast<dGeomID>(child->odeSpace);
    if (!dGeomGetSpace(g)) dSpaceAdd(odeSpace, g);
}

void Space::remove(Space* child) {
    dGeomID g = reinterpret_cast<dGeomID>(child->odeSpace);
    if (dGeomGetSpace(g) == odeSpace) dSpaceRemove(odeSpace, g);
}

}  // namespace ZezuZod
