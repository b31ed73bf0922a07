#include "engine/graphics/TransformStack.h"

#include <gtest/gtest.h>

#include <glm/vec4.hpp>

using Dez::TransformStack;

namespace {

glm::vec2 apply(const TransformStack& s, float x, float y) {
    glm::vec4 p = s.top() * glm::vec4(x, y, 0, 1);
    return glm::vec2(p.x, p.y);
}

void expectPoint(glm::vec2 got, float x, float y) {
    EXPECT_NEAR(got.x, x, 1e-4f);
    EXPECT_NEAR(got.y, y, 1e-4f);
}

}  // namespace

TEST(TransformStackTest, PlainOperationsActAfterPreOperationsBefore) {
    TransformStack post;
    post.translate(100, 50);
    post.scale(2, 3);
    expectPoint(apply(post, 0, 0), 200, 150);

    TransformStack pre;
    pre.translate(100, 50);
    pre.preScale(2, 3);
    expectPoint(apply(pre, 0, 0), 100, 50);
    expectPoint(apply(pre, 1, 1), 102, 53);

    TransformStack preMove;
    preMove.scale(2, 2);
    preMove.preTranslate(10, 0);
    expectPoint(apply(preMove, 0, 0), 20, 0);
}

// Scales and moves change the top in place; they must give what the full
// product with their matrix gives, to the bit, on any top.
TEST(TransformStackTest, ScalesAndMovesEqualTheFullProduct) {
    glm::mat4 scaling(1.0f);
    scaling[0][0] = 1.7f;
    scaling[1][1] = -0.3f;
    glm::mat4 moving(1.0f);
    moving[3][0] = 123.25f;
    moving[3][1] = -7.1f;
    TransformStack start;
    start.translate(31.5f, -12.25f);
    start.rotateDeg(33.0f);
    start.preScale(0.75f, 1.25f);
    const glm::mat4 top = start.top();

    struct Case {
        const char* name;
        void (TransformStack::*operation)(float, float);
        float a, b;
        glm::mat4 expected;
    };
    const Case cases[] = {
        {"scale", &TransformStack::scale, 1.7f, -0.3f, scaling * top},
        {"translate", &TransformStack::translate, 123.25f, -7.1f, moving * top},
        {"preScale", &TransformStack::preScale, 1.7f, -0.3f, top * scaling},
        {"preTranslate", &TransformStack::preTranslate, 123.25f, -7.1f, top * moving},
    };
    for (const Case& c : cases) {
        TransformStack s = start;
        (s.*c.operation)(c.a, c.b);
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                EXPECT_EQ(s.top()[column][row], c.expected[column][row]) << c.name << " [" << column << "][" << row << "]";
            }
        }
    }
}

TEST(TransformStackTest, PositiveAngleTurnsCounterClockwiseOnScreen) {
    TransformStack s;
    s.rotateDeg(90);
    expectPoint(apply(s, 1, 0), 0, -1);  // right turns to up (y down)
    expectPoint(apply(s, 0, 1), 1, 0);

    TransformStack pre;
    pre.translate(5, 5);
    pre.preRotateRad(3.14159265f);
    expectPoint(apply(pre, 1, 0), 4, 5);
}

TEST(TransformStackTest, SpriteSequenceScalesThenRotatesThenMoves) {
    TransformStack s;
    s.push();
    s.scale(2, 2);
    s.rotateRad(3.14159265f / 2);
    s.translate(100, 50);
    expectPoint(apply(s, 1, 0), 100, 48);
    EXPECT_EQ(s.size(), 2);
    s.pop();
    EXPECT_EQ(s.size(), 1);
    expectPoint(apply(s, 1, 0), 1, 0);
}

TEST(TransformStackTest, PushCopiesTheTopAndLoadIdentityOnlyResetsIt) {
    TransformStack s;
    s.translate(7, 9);
    s.push();
    expectPoint(apply(s, 0, 0), 7, 9);
    s.loadIdentity();
    expectPoint(apply(s, 0, 0), 0, 0);
    s.pop();
    expectPoint(apply(s, 0, 0), 7, 9);
}
