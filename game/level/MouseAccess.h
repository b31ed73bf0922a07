#pragma once

#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"

// The game addresses pointers 0 to 3; the environment may hold fewer, and an
// index of -1 stands for "no mouse".
constexpr int kPointerCount = 4;

inline Dez::Mouse* mouseOrNull(int index) {
    Dez::Environment* env = Dez::Environment::instance();
    if (!env || index < 0 || index >= kPointerCount || index >= env->getMouseCount()) return nullptr;
    return env->getMouse(index);
}
