#pragma once

#include "game/level/EndCriteria.h"

// Met when an actively attached ball of its level reaches the height.
// Each test looks at the next ball only, so a sweep of the balls takes as many
// tests as there are balls.
class EndCriteriaHeight : public EndCriteria {
public:
    explicit EndCriteriaHeight(float height) : height(height) {}

    bool isMet(LevelModel& level) override;
    std::unique_ptr<EndCriteria> clone() override { return std::make_unique<EndCriteriaHeight>(*this); }
    const char* getKind() const override { return "height"; }

    float getHeight() const { return height; }

private:
    float height;
    int ballIndex = 0;
};
