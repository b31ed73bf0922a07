/*
 * Checks the forces that linear and radial fields put on a body. A probe body outside any world
 * records them in its total, so no simulation step is needed and the results can be compared with
 * hand-worked values. The probe only adds up, so a test that reuses one must reset the total
 * between calls. Mass 40 is the reference at which a mass-scaled force has its nominal size.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Boundary.h"
#include "physics/Body.h"
#include "physics/LinearForceField.h"
#include "physics/RadialForceField.h"

namespace {

using RozAva::Vector2;
using ZezuZod::Body;
using ZezuZod::ForceField;
using ZezuZod::LinearForceField;
using ZezuZod::RadialForceField;

// A body of a given mass outside any world that adds up the forces it is given.
struct ForceProbe : Body {
    ForceProbe(float mass, float x, float y) : Body("probe", 1) {
        addCircleGeom(1, mass, 0, 0, 0);
        setPosition(x, y);
    }
    // A real body drops forces while it is outside a world, so the probe catches them here
    // instead. The vector overload leads here too, so it does not matter which one a field calls.
    void addForce(float fx, float fy) override {
        total.x += fx;
        total.y += fy;
    }
    void addForce(const Vector2& f) override { addForce(f.x, f.y); }
    bool isStackingBall() override { return stacking; }
    bool isGeom() override { return geom; }
    Vector2 total;
    bool stacking = false;
    bool geom = true;
};

// Everything at or below y = 0.
struct BelowZero : RozAva::Boundary {
    bool contains(const Vector2& p) override { return p.y <= 0; }
    bool contains(const Vector2& p, float) override { return contains(p); }
    // A field stores a clone of its area, so a boundary has to be able to copy itself.
    std::unique_ptr<Boundary> clone() override { return std::make_unique<BelowZero>(); }
};

TEST(ForceFieldTest, GravityScalesWithMassAndAPlainForceDoesNot) {
    struct Case {
        ForceField::FieldType type;
        float mass;
        float fy;
    } cases[] = {{ForceField::FIELD_GRAVITY, 40, -10},
                 {ForceField::FIELD_GRAVITY, 20, -5},
                 {ForceField::FIELD_FORCE, 40, -10},
                 {ForceField::FIELD_FORCE, 20, -10}};
    for (const Case& c : cases) {
        LinearForceField field(c.type, Vector2(0, -10), 0, 0, nullptr);
        ForceProbe body(c.mass, 0, 0);
        // Gravity is scaled by mass / 40: mass 20 gets -10 * 20 / 40 = -5. A plain force ignores
        // the mass.
        field.applyForce(&body);
        EXPECT_FLOAT_EQ(body.total.y, c.fy) << c.type << " " << c.mass;
        EXPECT_EQ(body.total.x, 0);
    }
}

TEST(ForceFieldTest, AntiGravityTurnsTheFieldAroundOnlyWhereBothAllowIt) {
    struct Case {
        bool enabled;
        float factor;
        bool fieldAffected;
        float fy;
    } cases[] = {{true, 1, true, 10}, {true, 0.5f, true, 5}, {true, 1, false, -10}, {false, 1, true, -10},
                 {true, 0, true, -10}};
    for (const Case& c : cases) {
        LinearForceField field(ForceField::FIELD_GRAVITY, Vector2(0, -10), 0, 0, nullptr);
        field.antigravAffected = c.fieldAffected;
        ForceProbe body(40, 0, 0);
        body.setAntiGravEnabled(c.enabled);
        body.antiGravFactor = c.factor;
        // The force is multiplied by minus the factor: -10 with 0.5 becomes 5. A factor of 0 does
        // not cancel the force but leaves it at -10, like a field or body with the effect switched
        // off.
        field.applyForce(&body);
        EXPECT_FLOAT_EQ(body.total.y, c.fy);
    }
}

TEST(ForceFieldTest, ALinearFieldSkipsWhatItIsToldToSkipAndDampsMotion) {
    LinearForceField field(ForceField::FIELD_FORCE, Vector2(1, 0), 0.5f, 0.25f, nullptr);
    ForceProbe body(40, 0, 0);
    body.setVelocity(4, 2);
    body.setRotationSpeed(2);
    field.applyForce(&body);
    // Damping works against the velocity: 0.5 * (4, 2) = (2, 1) is subtracted from the force (1,
    // 0). The spin is changed directly instead, from 2 to 2 * (1 - 0.25) = 1.5.
    EXPECT_FLOAT_EQ(body.total.x, 1 - 2);
    EXPECT_FLOAT_EQ(body.total.y, -1);
    EXPECT_FLOAT_EQ(body.getRotationSpeed(), 1.5f);

    ForceProbe notGeom(40, 0, 0);
    notGeom.geom = false;
    field.setGeomOnly(true);
    field.applyForce(&notGeom);
    // Turned off again so that only the enabled flag can stop the second call.
    field.setGeomOnly(false);
    field.enabled = false;
    field.applyForce(&notGeom);
    EXPECT_EQ(notGeom.total.x, 0);
}

TEST(ForceFieldTest, ALinearFieldKeepsItsOwnCopyOfItsArea) {
    LinearForceField everywhere(ForceField::FIELD_FORCE, Vector2(), 0, 0, nullptr);
    // A null boundary means the field has no limits.
    EXPECT_TRUE(everywhere.contains(Vector2(1e6f, -1e6f)));
    EXPECT_EQ(everywhere.getBoundary(), nullptr);

    auto* area = new BelowZero;
    LinearForceField water(ForceField::FIELD_FORCE, Vector2(), 0, 0, area);
    EXPECT_NE(water.getBoundary(), area);
    // The caller still owns its boundary. Deleting it before the next checks proves that the field
    // does not depend on it.
    delete area;
    EXPECT_TRUE(water.contains(Vector2(0, -1)));
    EXPECT_FALSE(water.contains(Vector2(0, 1)));

    ZezuZod::Body::CopyMap map;
    std::unique_ptr<LinearForceField> copy = RozAva::Cloneable::typedClone(water, &map);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(map[&water], copy.get());
    // Copying the field must clone the area again, since two fields sharing one would both own it.
    EXPECT_NE(copy->getBoundary(), water.getBoundary());
    EXPECT_FALSE(copy->contains(Vector2(0, 1)));
    EXPECT_TRUE(copy->cloneWithWorld);
}

TEST(ForceFieldTest, ARadialFieldInterpolatesFromCentreToEdgeAndScalesTwiceByMass) {
    // centre (0, 0), radius 10, 8 at the centre, 2 at the edge
    struct Case {
        float mass;
        float x;
        float fx;
    } cases[] = {
        {40, 10, 2},                   // at the edge: forceAtEdge x mass / 40
        {20, 10, 1},
        {40, 5, 5},                    // half way
        {20, 5, (2 + 6 * 0.5f * 0.5f) * 0.5f},
        {40, -10, -2},                 // pushes away from the centre on either side
        {40, 10.5f, 0},                // outside
        {40, 0, 0},                    // at the centre there is no direction
    };
    for (const Case& c : cases) {
        RadialForceField field(ForceField::FIELD_FORCE, Vector2(0, 0), 10, 8, 2, 0, 0);
        ForceProbe body(c.mass, c.x, 0);
        // With t = 1 - distance / radius, the force is (edge + (centre - edge) * t * mass / 40) *
        // mass / 40. Mass 20 at x = 5 gives (2 + 6 * 0.5 * 0.5) * 0.5 = 1.75. The mass counts
        // twice in the inner part but once at the edge, where t is 0.
        field.applyForce(&body);
        EXPECT_FLOAT_EQ(body.total.x, c.fx) << c.mass << " at " << c.x;
    }
    RadialForceField field(ForceField::FIELD_FORCE, Vector2(0, 0), 10, 8, 2, 0, 0);
    // The edge itself still belongs to the field.
    EXPECT_TRUE(field.contains(Vector2(0, 10)));
    EXPECT_FALSE(field.contains(Vector2(0, 10.01f)));
}

TEST(ForceFieldTest, ARadialFieldSkipsStackingBallsAntiGravityBodiesWhenToldAndAZeroRadius) {
    // Negative strengths pull towards the centre, and equal ones make the pull the same at any
    // distance inside.
    RadialForceField field(ForceField::FIELD_FORCE, Vector2(0, 0), 10, -4, -4, 0, 0);
    ForceProbe stacking(40, 5, 0);
    stacking.stacking = true;
    field.applyForce(&stacking);
    EXPECT_EQ(stacking.total.x, 0);

    ForceProbe floating(40, 5, 0);
    floating.setAntiGravEnabled(true);
    floating.antiGravFactor = 1;
    field.applyForce(&floating);
    EXPECT_FLOAT_EQ(floating.total.x, 4);  // the pull is turned around
    field.affectsAntiGravBodies = false;
    // Clears the 4 from the previous call, which would otherwise hide that nothing was added.
    floating.total = Vector2();
    field.applyForce(&floating);
    EXPECT_EQ(floating.total.x, 0);

    // Radius 0 makes distance / radius undefined. A NaN would fail the comparison with 0, so the
    // field has to leave such a body alone.
    RadialForceField point(ForceField::FIELD_FORCE, Vector2(0, 0), 0, 1, 1, 0, 0);
    ForceProbe atPoint(40, 0, 0);
    point.applyForce(&atPoint);
    EXPECT_EQ(atPoint.total.x, 0);
    EXPECT_EQ(atPoint.total.y, 0);
}

}  // namespace
