#pragma once

namespace RozAva {

// A value of the C library's rand() mapped into [0, 1): value / (RAND_MAX + 1),
// held below 1 where rounding to float would reach it (the top values of a
// 31-bit generator round up to 1.0f).
float unitFromRand(int value);

// One rand() draw, uniform in [0, 1).
float randomUnit();

}  // namespace RozAva
