#pragma once

#include <functional>

#include "physics/Joint.h"

namespace ZezuZod {

// A joint with one degree of freedom whose travel can be limited by a low
// and a high stop (an angle for a hinge, a distance for a slider).
class StoppedJoint : public Joint {
public:
    void addedToWorld(World* world) override;

    void setLoStop(float value);
    void setHiStop(float value);
    void setBounce(float bounce);
    void setStopERP(float erp);
    void setStopCFM(float cfm);

protected:
    // kind names the joint in log lines.
    StoppedJoint(Body* a, Body* b, const char* kind);

    void copyStopsTo(StoppedJoint& copy) const;
    // Passes one parameter to the live ODE joint of this kind.
    virtual void setOdeParam(int param, float value) = 0;
    // ODE measures the travel, and so the stops, from where the bodies stand
    // against each other when the joint's axis is set. The first joint
    // records that stance; a copy made later, after the bodies have moved, has
    // its axis set (by setAxis) with one body put back to the recorded stance
    // for that call alone, so its stops keep their place.
    void setAxisFromRecordedStance(const std::function<void()>& setAxis);

    float loStop;
    float hiStop;
    float bounce = 1.0f;
    float stopERP = 0.2f;
    float stopCFM = 1e-6f;

private:
    // A body's place and turn in the plane, or against another body.
    struct Stance {
        double x = 0;
        double y = 0;
        double angle = 0;
    };

    void setParam(int param, float value, float& field);

    bool hasRecordedStance = false;
    Stance recordedStance;

    const char* kind;
};

}  // namespace ZezuZod
