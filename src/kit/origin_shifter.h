#pragma once
// "OriginShifter": keeps a large level near the world origin, where 32-bit positions are
// precise. When the player gets farther than `threshold` from the origin on the ground
// plane, every root object of the scene is moved back by the player's ground offset in one
// step, and the time is recorded so that the camera does not smooth across the jump. A
// threshold of 0 (the default) never shifts.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace kit {

class OriginShifter final : public platform::Component {
 public:
  float threshold = 0;  // metres; 0 never shifts

  // ---- state ----
  float lastShiftTime = -100;  // game time of the last recentring
  platform::Vec3 totalShift;   // sum of every shift so far

  void lateUpdate() override;
  static void describe(platform::ClassBuilder<OriginShifter>& b);
};

}  // namespace kit
