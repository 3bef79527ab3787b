// The float maths every platform rounds alike: each function gives the float nearest the
// exact value (long double stands in for it), which is what makes the browser build's
// timelines equal the native ones. The C library's own float sinf, atan2f and hypotf miss it
// for some arguments of each sweep on one platform or the other (glibc's sinf for about 1.5%
// of the sine sweep below).

#include "platform/core/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

namespace pm = platform::portable;

constexpr int kSteps = 200000;

// Float arguments evenly through [from, to].
float at(int i, float from, float to) {
  return from + (to - from) * static_cast<float>(i) / kSteps;
}

}  // namespace

TEST(PortableMath, OneArgumentFunctionsGiveTheNearestFloat) {
  struct Case {
    std::string name;
    std::function<float(float)> portable;
    std::function<long double(long double)> exact;
    float from, to;
  };
  const Case cases[] = {
      {"sin", pm::sin, [](long double x) { return sinl(x); }, -8, 8},
      {"cos", pm::cos, [](long double x) { return cosl(x); }, -8, 8},
      {"tan", pm::tan, [](long double x) { return tanl(x); }, -1.5f, 1.5f},
      {"asin", pm::asin, [](long double x) { return asinl(x); }, -1, 1},
      {"acos", pm::acos, [](long double x) { return acosl(x); }, -1, 1},
  };
  for (const Case& c : cases) {
    int misses = 0;
    float first = 0;
    for (int i = 0; i <= kSteps; ++i) {
      const float x = at(i, c.from, c.to);
      if (c.portable(x) != static_cast<float>(c.exact(x)) && misses++ == 0) first = x;
    }
    EXPECT_EQ(misses, 0) << c.name << " first misses at " << first;
  }
}

TEST(PortableMath, TwoArgumentFunctionsGiveTheNearestFloat) {
  int atanMisses = 0, hypotMisses = 0;
  for (int i = 0; i <= kSteps; ++i) {
    const float x = at(i, -4, 4), y = at(kSteps - i, -3, 5) * 0.37f;
    atanMisses += pm::atan2(y, x) != static_cast<float>(atan2l(y, x));
    hypotMisses += pm::hypot(x, y) != static_cast<float>(sqrtl(static_cast<long double>(x) * x +
                                                               static_cast<long double>(y) * y));
  }
  EXPECT_EQ(atanMisses, 0);
  EXPECT_EQ(hypotMisses, 0);
}

TEST(PortableMath, EdgesKeepTheirExactValues) {
  EXPECT_EQ(pm::sin(0.0f), 0.0f);
  EXPECT_TRUE(std::signbit(pm::sin(-0.0f)));
  EXPECT_EQ(pm::cos(0.0f), 1.0f);
  EXPECT_EQ(pm::acos(1.0f), 0.0f);
  EXPECT_EQ(pm::atan2(0.0f, 1.0f), 0.0f);
  EXPECT_EQ(pm::hypot(3.0f, 4.0f), 5.0f);
  EXPECT_EQ(pm::hypot(0.0f, 0.0f), 0.0f);
  // Squares of large floats still fit in a double: no overflow before the float result.
  EXPECT_EQ(pm::hypot(3e19f, 4e19f), 5e19f);
  EXPECT_TRUE(std::isinf(pm::hypot(3e38f, 3e38f)));
  EXPECT_TRUE(std::isnan(pm::asin(1.5f)));
}
