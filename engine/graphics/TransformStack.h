#pragma once

#include <deque>

#include <glm/mat4x4.hpp>

namespace Dez {

// The renderer's stack of 4x4 transforms. The top maps local coordinates to
// drawing-surface pixels. The plain operations act in the outer frame (after
// what the top already does); the pre- operations act in the local frame.
class TransformStack {
public:
    TransformStack();

    void push();
    void pop();
    int size() const { return static_cast<int>(stack.size()); }
    const glm::mat4& top() const { return stack.back(); }
    void loadIdentity();

    void scale(float sx, float sy);
    void rotateRad(float radians);
    void rotateDeg(float degrees);
    void translate(float x, float y);
    void preScale(float sx, float sy);
    void preRotateRad(float radians);
    void preRotateDeg(float degrees);
    void preTranslate(float x, float y);

    // With y pointing down, a positive angle turns counter-clockwise on screen.
    static glm::mat4 rotation(float radians);

private:
    void apply(const glm::mat4& x) { stack.back() = x * stack.back(); }
    void preApply(const glm::mat4& x) { stack.back() = stack.back() * x; }

    std::deque<glm::mat4> stack;
};

}  // namespace Dez
