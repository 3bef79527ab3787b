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
  expectNear(slerpClamped(a, b, 0.5f) * Vec3::forward(), normalized(Vec3{1, 0, 1}));
  expectNear(slerpClamped(a, b, 2.0f) * Vec3::forward(), {1, 0, 0});  // clamped
  EXPECT_NEAR(angleBetween(slerpClamped(a, a, 0.3f), a), 0.0f, 1e-3f);
  EXPECT_NEAR(angleBetween(Vec3{1, 0, 0}, Vec3{0, 0, 1}), 90.0f, 1e-3f);
}

// Critically damped smoothing over one 0.02 s step, worked from its formula: with smooth
// time T, w = 2 / T, k = w dt, e = 1 / (1 + k + 0.48 k^2 + 0.235 k^3), c = x - target,
// u = (v + w c) dt: x' = target + (c + u) e, v' = (v - w u) e, and x' = target, v' = 0 when
// x' passes the target. For T 0.1: w 20, k 0.4, e = 1 / 1.49184.
TEST(Math, SmoothDampFollowsItsFormulaAndStopsOnTheTarget) {
  struct Case {
    const char* what;
    float x, target, v, smoothTime;
    float wantX, wantV;
  };
  const Case cases[] = {
      {"from rest", 0, 1, 0, 0.1f, 0.061562f, 5.362505f},
      {"downward", 1, 0, 0, 0.1f, 0.938438f, -5.362505f},
      // Floored to 0.0001: w 20000, k 400; close to the target but not on it.
      {"smooth time 0", 0, 1, 0, 0, 0.999973f, 0.529198f},
      // u = 1.6, x' = 1 + 0.6 e = 1.402188 would pass 1.
      {"overshoot", 0, 1, 100, 0.1f, 1, 0},
      {"on the target", 5, 5, 0, 0.1f, 5, 0},
  };
  for (const Case& c : cases) {
    float v = c.v;
    EXPECT_NEAR(smoothDampNoOvershoot(c.x, c.target, v, c.smoothTime, 0.02f), c.wantX, 1e-5f)
        << c.what;
    EXPECT_NEAR(v, c.wantV, 1e-4f) << c.what;
  }
}

// A vector is smoothed per component with its own velocity vector; whether it passed the
// target is judged on the whole vector, not per component.
TEST(Math, SmoothDampOfAVectorJudgesPassingOnTheWholeVector) {
  struct Case {
    const char* what;
    Vec3 target, v, wantX, wantV;
  };
  const Case cases[] = {
      {"from rest", {1, 2, 0}, {}, {0.061562f, 0.123123f, 0}, {5.362505f, 10.725011f, 0}},
      // x alone would pass 1, but the step as a whole goes back against the target.
      {"one component past",
       {1, 1, 0},
       {100, -100, 0},
       {1.402188f, -1.279065f, 0},
       {45.581296f, -34.856285f, 0}},
      {"whole vector past", {1, 0, 0}, {100, 0, 0}, {1, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    Vec3 v = c.v;
    expectNear(smoothDampNoOvershoot(Vec3{}, c.target, v, 0.1f, 0.02f), c.wantX, 1e-5f);
    expectNear(v, c.wantV, 1e-4f);
  }
}

TEST(Math, EaseAndStepStopAtTheirLimits) {
  struct Ease {
    float a, b, f, want;
  };
  for (const Ease& c : {Ease{0, 10, 0.25f, 2.5f}, Ease{0, 10, 1.5f, 10}, Ease{4, 10, -1, 4}})
    EXPECT_FLOAT_EQ(lerpClamped(c.a, c.b, c.f), c.want) << c.f;

  struct Step {
    float x, target, d, want;
  };
  const Step steps[] = {
      {0, 0.075f, 0.02f, 0.02f},       // up by the step
      {0.07f, 0.075f, 0.02f, 0.075f},  // within reach: onto the target, not past it
      {0.075f, 0.01f, 0.02f, 0.055f},  // down
      {0.02f, 0.01f, 0.02f, 0.01f},   {0.3f, 0.3f, 0, 0.3f},
  };
  for (const Step& c : steps) EXPECT_FLOAT_EQ(stepTowardNoOvershoot(c.x, c.target, c.d), c.want);
}

TEST(Math, TurnTowardClampsItsFactorAndTakesTheShortArc) {
  const Quat a = Quat::euler(0, 0, 0), b = Quat::euler(0, 90, 0);
  EXPECT_LT(angleBetween(slerpClamped(a, b, -1), a), 0.01f);
  // 350 degrees of yaw is 10 the other way: half-way is -5, not 175.
  expectNear(slerpClamped(a, Quat::euler(0, 350, 0), 0.5f) * Vec3::forward(),
             Quat::euler(0, -5, 0) * Vec3::forward());
}

// The remainder keeps the angle's sign and is not wrapped into [0, 360): -30 stays -30
// (wrapped it would read 330 and clamp to the top bound).
TEST(Math, ClampAngleTakesTheRemainderThenClamps) {
  struct Case {
    float angle, min, max, want;
  };
  const Case cases[] = {
      {370, -25, 85, 10},  {-370, -360, 360, -10}, {100, -25, 85, 85},    {-30, -25, 85, -25},
      {-20, -25, 85, -20}, {725, -360, 360, 5},    {-725, -360, 360, -5}, {360, -25, 85, 0},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(clampAngleRemainder(c.angle, c.min, c.max), c.want) << c.angle;
}
