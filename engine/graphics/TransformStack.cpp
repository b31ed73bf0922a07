#include "engine/graphics/TransformStack.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace Dez {

namespace {

const float kRadiansPerDegree = 0.017453292f;

}  // namespace

TransformStack::TransformStack() : stack(1, glm::mat4(1.0f)) {}

void TransformStack::push() {
    stack.push_back(stack.back());
}

void TransformStack::pop() {
    stack.pop_back();
}

void TransformStack::loadIdentity() {
    stack.back() = glm::mat4(1.0f);
}

// Scales and moves touch only the rows or columns they change, with the
// same sums a full product makes: the game makes several per drawn object.
void TransformStack::scale(float sx, float sy) {
    for (int column = 0; column < 4; ++column) {
        stack.back()[column].x *= sx;
        stack.back()[column].y *= sy;
    }
}

void TransformStack::translate(float x, float y) {
    for (int column = 0; column < 4; ++column) {
        glm::vec4& c = stack.back()[column];
        c.x += x * c.w;
        c.y += y * c.w;
    }
}

void TransformStack::preScale(float sx, float sy) {
    stack.back() = glm::scale(stack.back(), glm::vec3(sx, sy, 1.0f));
}

void TransformStack::preTranslate(float x, float y) {
    stack.back() = glm::translate(stack.back(), glm::vec3(x, y, 0.0f));
}

void TransformStack::rotateRad(float radians) { apply(rotation(radians)); }
void TransformStack::rotateDeg(float degrees) { apply(rotation(degrees * kRadiansPerDegree)); }
void TransformStack::preRotateRad(float radians) { preApply(rotation(radians)); }
void TransformStack::preRotateDeg(float degrees) { preApply(rotation(degrees * kRadiansPerDegree)); }

glm::mat4 TransformStack::rotation(float radians) {
    float c = std::cos(radians);
    float s = std::sin(radians);
    glm::mat4 m(1.0f);
    // Column-major: x' = x*c + y*s, y' = -x*s + y*c.
    m[0][0] = c;
    m[0][1] = -s;
    m[1][0] = s;
    m[1][1] = c;
    return m;
}

}  // namespace Dez
