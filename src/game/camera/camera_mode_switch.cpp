// Switching between first and third person: the camera button and the aiming rule.

#include "game/camera/camera_control.h"
#include "game/camera/camera_internal.h"
#include "kit/weapon_state.h"

namespace game {

using platform::momentPassed;
using platform::momentReached;

// A press in first person switches at once and marks the press as dealt with, so its release
// does nothing more. In third person the press is left open: released within thirty frame
// times it was a tap and starts the way back; held beyond 0.2 s (not aiming) it is an orbit.
void CameraControl::switchModeByButton(const Clock& c, const CameraParts& p) {
  const kit::InputState& in = p.input;
  if (in.toggleCameraPress) {
    tpPressTime = c.t;
    tpPressState = false;
    if (!thirdPersonActive) {
      thirdPersonActive = true;
      tpPressState = true;
    }
  }
  if (!in.toggleCameraHold) {
    if (!momentReached(c.t, tpPressTime + c.dt * 30) && !tpPressState) {
      if (!thirdPersonActive) {
        thirdPersonActive = true;
      } else if (allowFirstPerson && !tpSwitching) {
        tpSwitching = true;
      }
    }
    rotating = false;
    if (idleRotating) rotated = false;
    tpPressState = true;
  } else if (momentPassed(c.t, tpPressTime + 0.2f) && !p.aiming()) {
    rotating = true;
  }
}

// A scope: aiming in third person with a ready weapon that asks for it shows first person
// until the aim ends. It applies also while the camera button is switched off.
void CameraControl::applyAimingRule(const Clock& c, const CameraParts& p) {
  const kit::WeaponState* weapon = weaponState.get();
  if (!weapon || !weapon->firstPersonWhenAiming) {
    tpScopeState = false;
    return;
  }
  if (p.aiming() && thirdPersonActive &&
      momentPassed(c.t, p.arsenal.switchTime + weapon->readyTime)) {
    tpScopeState = true;
    thirdPersonActive = false;
  }
  if (tpScopeState && !p.aiming()) {
    thirdPersonActive = true;
    tpScopeState = false;
  }
}

}  // namespace game
