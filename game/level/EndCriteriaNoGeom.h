#pragma once

#include "game/level/EndCriteria.h"

// Met when its level's world holds no moving geometry any more: no
// body that is not static has exactly the moving-geometry category.
class EndCriteriaNoGeom : public EndCriteria {
public:
    bool isMet(LevelModel& level) override;
    EndCriteria* clone() override { return new EndCriteriaNoGeom(*this); }
    const char* getKind() const override { return "nogeom"; }
};
