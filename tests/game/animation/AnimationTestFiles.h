#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include "support/BuildPaths.h"

// The animation fixtures the build writes from tests/data/anim, as bytes.
inline std::string animationFixture(const std::string& name) {
    std::ifstream in(std::string(BuildPaths::testAnimDir()) + "/" + name + ".anim.binuni", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline int64_t int64In(const std::string& bytes, size_t offset) {
    int64_t v = 0;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

template <typename T>
void patch(std::string& bytes, size_t offset, T value) {
    std::memcpy(&bytes[offset], &value, sizeof value);
}
