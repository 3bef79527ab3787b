// The landing dip: each time the player becomes grounded the view dips for `landTime`,
// falling in the first half and rising in the second, and the aim bob takes it scaled for
// the weapon. It runs every frame, also while paused (with no frame time it holds).

#include <algorithm>

#include "game/camera/camera_control.h"
#include "game/camera/camera_internal.h"

namespace game {

using platform::momentPassed;
using platform::momentReached;

void CameraControl::landingDip(const Clock& c, const CameraParts& p) {
  // Grounded means less than 1.25 below the top of the fall and not in a jump. The dip is
  // armed again only once the player has left the ground after it ended: standing on
  // doesn't start a new dip every landTime.
  if (p.motor.fallingDistance < 1.25f && !p.motor.jumping) {
    if (!landState) {
      landStartTime = c.t;
      landState = true;
    }
  } else if (landState && momentPassed(c.t, landStartTime + landTime)) {
    landState = false;
  }

  if (!momentReached(c.t, landStartTime + landTime)) {
    const float change = landAmt * std::min(0.1f, c.dt);
    if (!momentPassed(c.t, landStartTime + landTime * 0.5f)) {
      landValue -= change;
    } else {
      landValue += change;
    }
  } else {
    landValue = 0;
  }
  gunDown = landValue * (p.aiming() ? 0.1f : 0.3f);
  p.bob.landBob = momentPassed(c.t, movingTime + 0.75f) ? gunDown : 0;
}

}  // namespace game
