#pragma once

#include "game/level/EndCriteria.h"

// Met when its level's world holds no moving geometry any more: no
// body that is not static has exactly the moving-geometry category.
class EndCriteriaNoGeom : public EndCriteria {
public:
    bool isMet(LevelModel& level) override;
    std::unique_ptr<EndCriteria> clone() override { return std::make_unique<EndCriteriaNoGeom>(*this); }
    const char* getKind() const override { return "nogeom"; }
};
