#pragma once
// Float maths that gives the same bits on every platform the game runs on. The C libraries'
// float functions (glibc's natively, musl's in the browser build) differ in the last bit for
// some arguments, and one bit in a view angle or a distance becomes a different frame later
// on. Their double trigonometry is far more accurate than a float holds, so the double result
// rounded once to float is the same on both; the length of a 2D vector is built from basic
// operations alone, which IEEE arithmetic rounds alike everywhere (a float squared is exact
// in a double). Headless-run code (engine, kit, game, bot) takes these, never std::sin(float),
// platform::portable::hypot(float, float) and their kin.

#include <cmath>

#include "platform/core/portable_math.h"

namespace platform::portable {

inline float sin(float radians) { return static_cast<float>(std::sin(double{radians})); }
inline float cos(float radians) { return static_cast<float>(std::cos(double{radians})); }
inline float tan(float radians) { return static_cast<float>(std::tan(double{radians})); }
inline float asin(float x) { return static_cast<float>(std::asin(double{x})); }
inline float acos(float x) { return static_cast<float>(std::acos(double{x})); }
inline float atan2(float y, float x) {
  return static_cast<float>(std::atan2(double{y}, double{x}));
}
inline float hypot(float x, float y) {
  return static_cast<float>(std::sqrt(double{x} * x + double{y} * y));
}

}  // namespace platform::portable
