// Rotations and vectors: the Euler convention levels are written in, and the degenerate
// inputs that would otherwise give NaN.

#include "platform/core/math.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Math, EulerRotatesZThenXThenY) {
  struct Case {
    Vec3 euler, in, out;
  };
  const Case cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // yaw turns forward to the right
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch down
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // roll
      // z first, then x, then y: the roll happens in the object's own frame.
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) expectNear(Quat::euler(c.euler) * c.in, c.out);
}

TEST(Math, EulerAnglesRoundTripIntoZeroTo360) {
  const Vec3 angles[] = {{10, 20, 30}, {-30, 200, 5}, {80, 359, 1}, {0, 0, 0}, {45, -90, -45}};
  for (const Vec3& a : angles) {
    Quat q = Quat::euler(a);
    Vec3 back = q.eulerAngles();
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    EXPECT_LT(angleBetween(q, Quat::euler(back)), 0.05f);
  }
}

TEST(Math, LookRotationAndSlerpHandleDegenerateInput) {
  expectNear(Quat::lookRotation({1, 0, 0}) * Vec3::forward(), {1, 0, 0});
  expectNear(Quat::lookRotation({0, 0, -1}) * Vec3::forward(), {0, 0, -1});
  // Straight up, where forward and up are parallel: still a valid rotation.
  Quat up = Quat::lookRotation({0, 1, 0});
  expectNear(up * Vec3::forward(), {0, 1, 0});
  EXPECT_FALSE(std::isnan(up.w));
  EXPECT_EQ(Quat::lookRotation({0, 0, 0}), Quat::identity());
  EXPECT_EQ(normalized(Vec3{0, 0, 0}), Vec3::zero());

  Quat a = Quat::euler(0, 0, 0), b = Quat::euler(0, 90, 0);
  expectNear(slerp(a, b, 0.5f) * Vec3::forward(), normalized(Vec3{1, 0, 1}));
  expectNear(slerp(a, b, 2.0f) * Vec3::forward(), {1, 0, 0});  // clamped
  EXPECT_NEAR(angleBetween(slerp(a, a, 0.3f), a), 0.0f, 1e-3f);
  EXPECT_NEAR(angleBetween(Vec3{1, 0, 0}, Vec3{0, 0, 1}), 90.0f, 1e-3f);
}
