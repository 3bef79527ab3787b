// The stick and swipe arithmetic, by hand: yaw 0 faces +z and 90 faces +x, so the view's
// right is (cos yaw, 0, -sin yaw) and its forward (sin yaw, 0, cos yaw).

#include "bot/steering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bot {
namespace {

using platform::Vec3;

TEST(Steering, DirectionsHaveTheYawAndPitchOfTheView) {
  struct Case {
    Vec3 direction;
    float yaw, pitch;
  };
  const Case cases[] = {
      {{0, 0, 1}, 0, 0},  {{1, 0, 0}, 90, 0},          {{0, 0, -1}, 180, 0}, {{-1, 0, 1}, -45, 0},
      {{0, 1, 1}, 0, 45}, {{3, -4, 0}, 90, -53.1301f}, {{0, 2, 0}, 0, 90},   {{0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(yawOf(c.direction), c.yaw, 1e-3f) << c.direction.x << "," << c.direction.z;
    EXPECT_NEAR(pitchOf(c.direction), c.pitch, 1e-3f) << c.direction.y;
  }
}

TEST(Steering, StickPointsTheWayInTheViewsFrame) {
  struct Case {
    const char* name;
    Vec3 direction;
    float viewYaw;
    float x, y;
  };
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {"ahead", {0, 0, 5}, 0, 0, 1},
      {"to the right", {2, 0, 0}, 0, 1, 0},
      {"facing +x, going +x", {1, 0, 0}, 90, 0, 1},
      {"facing +x, going +z is to the left", {0, 0, 1}, 90, -1, 0},
      {"behind", {0, 0, -1}, 0, 0, -1},
      {"half right ahead", {1, 0, 1}, 0, h, h},
      {"height does not count", {0, 9, 3}, 0, 0, 1},
      {"straight up: no way on the ground", {0, 1, 0}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Stick s = stickToward(c.direction, c.viewYaw);
    EXPECT_NEAR(s.x, c.x, 1e-5f) << c.name;
    EXPECT_NEAR(s.y, c.y, 1e-5f) << c.name;
  }
}

TEST(Steering, TurnsGoTheShortWayAndNoFurtherThanAllowed) {
  struct Case {
    float yaw, pitch, wantedYaw, wantedPitch, max;
    float turnYaw, turnPitch;
  };
  const Case cases[] = {
      {0, 0, 5, -3, 10, 5, -3},       // within reach: all of it
      {0, 0, 90, 0, 10, 10, 0},       // capped
      {170, 0, -170, 0, 45, 20, 0},   // across 180: right, not 340 left
      {-170, 0, 170, 0, 45, -20, 0},  // and back
      {10, 20, 10, -40, 15, 0, -15},  // pitch capped too
      {360, 0, 0, 0, 10, 0, 0},       // a full turn is no turn
  };
  for (const Case& c : cases) {
    const Turn t = turnToward(c.yaw, c.pitch, c.wantedYaw, c.wantedPitch, c.max);
    EXPECT_NEAR(t.yaw, c.turnYaw, 1e-4f) << c.yaw << " -> " << c.wantedYaw;
    EXPECT_NEAR(t.pitch, c.turnPitch, 1e-4f) << c.pitch << " -> " << c.wantedPitch;
  }
  EXPECT_NEAR(wrapDegrees(540), 180, 1e-4f);
  EXPECT_NEAR(wrapDegrees(-180), 180, 1e-4f);
  EXPECT_NEAR(wrapDegrees(-190), 170, 1e-4f);
}

}  // namespace
}  // namespace bot
