#pragma once
// The arithmetic of walking and looking by stick and swipe. Pure functions, so that the
// rules can be checked by hand: the view's yaw is degrees clockwise from +z seen from above
// (0 faces +z, 90 faces +x), pitch is degrees up; the move stick is (x right, y forward) in
// the view's frame.

#include "platform/core/math.h"

namespace bot {

// Yaw and pitch of a direction; the yaw of a vertical direction is 0.
float yawOf(platform::Vec3 direction);
float pitchOf(platform::Vec3 direction);
// In (-180, 180].
float wrapDegrees(float degrees);

struct Stick {
  float x = 0, y = 0;
};

// The stick that walks along the ground-plane part of `worldDirection` while the view
// faces `viewYaw`, at full deflection; zero for a direction without a ground-plane part.
Stick stickToward(platform::Vec3 worldDirection, float viewYaw);

struct Turn {
  float yaw = 0, pitch = 0;  // degrees to turn this frame: right and up positive
};

// The turn from the view's (yaw, pitch) toward (wantedYaw, wantedPitch), each part no more
// than `maxDegrees`; the yaw goes the short way round.
Turn turnToward(float yaw, float pitch, float wantedYaw, float wantedPitch, float maxDegrees);

}  // namespace bot
