// First person: the rig and the camera stand at the camera base; the camera's own tilt
// returns to rest each frame and takes this frame's bob, animation, lean, strafe and look
// roll on top. The rig's turn is the look controller's.

#include <algorithm>

#include "game/camera/camera_control.h"
#include "game/camera/camera_internal.h"
#include "platform/core/engine.h"

namespace game {

using platform::Quat;
using platform::Vec3;

// The first first-person frame after third person hands the view back to the look
// controller at the orbit's angles, so that the view does not jump.
void CameraControl::restoreFirstPersonRig(const Clock& c, const CameraParts& p) {
  kit::LookController& look = p.look;
  look.lastMovedTime = c.t;
  look.setEnabled(false);
  p.rig.setRotation(Quat::euler(-vertical, horizontal, 0));
  p.camera.setRotation(p.rig.rotation());
  look.setEnabled(true);
  look.yaw = horizontal;
  look.pitch = vertical;
  look.yawDelta = 0;
  look.pitchRecoil = 0;
  look.yawRecoil = 0;
  look.originalRotation = Quat::identity();
  look.yawRotation = Quat::identity();
  look.pitchRotation = Quat::identity();
  p.sway.setEnabled(true);
  p.sway.swayOffset = Vec3{};
  p.sway.bobOffset = Vec3{};
  tpState = false;
}

void CameraControl::placeFirstPerson(const Clock& c, const CameraParts& p) {
  if (tpState) restoreFirstPersonRig(c, p);
  p.rig.setPosition(camPos);
  p.camera.setPosition(camPos);
  p.look.thirdPerson = false;

  // Right after a level loads the view settles fast.
  const float sinceLoad = static_cast<float>(engine().time().timeSinceLevelLoad());
  if (!platform::momentReached(sinceLoad, 1.0f)) {
    returnSpeedAmt = 32;
  } else {
    returnSpeedAmt = viewUnderwater ? p.bob.rollReturnSpeedSwim : p.bob.rollReturnSpeed;
  }

  if (p.motor.sprintActive) {
    rollAmt = p.bob.sprintStrafeRoll;
    lookRollAmt = (1 - c.s) * -1000 * p.bob.slowMoLookRoll;
  } else {
    rollAmt = p.bob.walkStrafeRoll;
    if (viewUnderwater) {
      lookRollAmt = p.bob.swimLookRoll * -100;
    } else if (c.s < 1) {
      lookRollAmt = (1 - c.s) * -500 * p.bob.slowMoLookRoll;
    } else {
      lookRollAmt = p.bob.lookRoll * -100;
    }
  }

  p.self.setLocalRotation(
      platform::slerpClamped(p.self.localRotation(), Quat::identity(), c.dt * returnSpeedAmt));
  deltaAmt = std::clamp(c.dt, 0.0f, 1.0f) * 75;

  // The camera is this object, so this reads the tilt just returned toward rest.
  const Vec3 e = p.camera.localRotation().eulerAngles();
  const float a = deltaAmt;
  const float r = c.dt * returnSpeedAmt;
  const float x = e.x - p.anim.camAngleY * p.bob.angleBobAmtY * a + a * CameraAnglesAnim.x;
  const float y = e.y - p.anim.camAngleX * p.bob.angleBobAmtX * a + a * CameraAnglesAnim.y;
  const float z = e.z - p.anim.camAngleZ * p.bob.angleBobAmtZ * a + a * CameraAnglesAnim.z +
                  p.motor.leanAmount * -3 * r - p.motor.inputX * rollAmt * r -
                  p.bob.sideOffset * lookRollAmt * r;
  tempCamAngles = Quat::euler(x, y, z);
  p.self.setLocalRotation(tempCamAngles);
}

}  // namespace game
