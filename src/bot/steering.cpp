/*
 * Converts directions to angles, and angles to stick positions and limited turns, keeping no state
 * between calls.
 */
#include "bot/steering.h"

#include <algorithm>
#include <cmath>

#include "platform/core/portable_math.h"

namespace bot {

using platform::kDegToRad;
using platform::kRadToDeg;
using platform::Vec3;

float yawOf(Vec3 d) {
  if (d.x == 0 && d.z == 0) return 0;
  return platform::portable::atan2(d.x, d.z) * kRadToDeg;
}

float pitchOf(Vec3 d) {
  const float ground = platform::portable::hypot(d.x, d.z);
  if (ground == 0 && d.y == 0) return 0;
  return platform::portable::atan2(d.y, ground) * kRadToDeg;
}

float wrapDegrees(float a) {
  // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270 becomes
  // -90, and -180 becomes 180.
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

Stick stickToward(Vec3 worldDirection, float viewYaw) {
  const float ground = platform::portable::hypot(worldDirection.x, worldDirection.z);
  // Guards the division below against a direction that is almost vertical.
  if (ground < 1e-6f) return {};
  const float dx = worldDirection.x / ground, dz = worldDirection.z / ground;
  const float s = platform::portable::sin(viewYaw * kDegToRad),
              c = platform::portable::cos(viewYaw * kDegToRad);
  // The view's right is (cos, 0, -sin) and its forward (sin, 0, cos).
  return {dx * c - dz * s, dx * s + dz * c};
}

Turn turnToward(float yaw, float pitch, float wantedYaw, float wantedPitch, float maxDegrees) {
  // From yaw 170 to -170 the difference of -340 wraps to 20, a short turn right.
  const float dy = wrapDegrees(wantedYaw - yaw);
  const float dp = wantedPitch - pitch;
  return {std::clamp(dy, -maxDegrees, maxDegrees), std::clamp(dp, -maxDegrees, maxDegrees)};
}

}  // namespace bot
