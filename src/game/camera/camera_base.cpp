// The camera base of a frame: where the view stands before the mode places it. It follows
// the player with smoothing, at a smoothed eye height, with the stance offset.

#include "game/camera/camera_control.h"
#include "game/camera/camera_internal.h"
#include "kit/origin_shifter.h"
#include "platform/animation/animator.h"

namespace game {

using platform::momentReached;
using platform::Vec3;

namespace {

// Where the rig expects the player object: alone at the root once it was taken out of its
// template root, otherwise under the motor's root object.
bool playerWhereRigExpects(const CameraParts& p) {
  const platform::GameObject* parent = p.player.parent();
  if (p.vitals.removePrefabRoot) return parent == nullptr;
  return parent == p.motor.rootObject.get();
}

}  // namespace

void CameraControl::placeBase(const Clock& c, const CameraParts& p) {
  if (const platform::Animator* a = animController.get(); a && a->normalisedTime() > 0.99f)
    CameraAnglesAnim = Vec3{};

  const Vec3 playerPosition = p.player.position();
  targetPos = playerPosition;
  if (!thirdPersonActive) targetPos += p.player.right() * p.motor.leanOffset;

  // The smooth time: none across a recentring of the world or a move of player and camera
  // together, a short one while the player is not where the rig expects it.
  float smoothTime = lerpSpeedAmt;
  const kit::OriginShifter* shifter = originShifter.get();
  if (shifter && !momentReached(c.t, shifter->lastShiftTime + c.s * 0.1f)) {
    tempLerpPos = playerPosition;
  } else if (!momentReached(c.t, movingTime + 0.75f)) {
    lerpSpeedAmt = 0;
    smoothTime = 0;
  } else {
    const float wanted = playerWhereRigExpects(p) ? camSmoothSpeed : 0.01f;
    lerpSpeedAmt = platform::stepTowardNoOvershoot(lerpSpeedAmt, wanted, c.dt);
    smoothTime = lerpSpeedAmt;
  }
  tempLerpPos = platform::smoothDampNoOvershoot(tempLerpPos, targetPos, dampVel, smoothTime, c.sdt);
  dampOrg = platform::smoothDampNoOvershoot(dampOrg, p.motor.eyeHeightTarget, dampVelocity,
                                            p.motor.eyeHeightSmoothTime, c.sdt);

  if (p.motor.crouched && p.motor.moving) {
    stancePos = offsetAmt.y * 0.5f;
  } else if (p.motor.prone) {
    stancePos = offsetAmt.y * -0.7f;
  } else if (p.motor.swimming && p.aiming()) {
    stancePos = offsetAmt.y * -0.3f;
  } else {
    stancePos = 0;
  }
  stancePosAmt = platform::lerpClamped(stancePosAmt, stancePos, c.dt * 4);

  if (thirdPersonActive) {
    camPos = tempLerpPos + p.player.up() * stancePosAmt;
  } else {
    // Sideways along the player's right axis, up along the world's vertical.
    const float side = p.anim.camPosX * p.bob.posBobAmtX;
    camPos = tempLerpPos + p.player.right() * side +
             Vec3{0, dampOrg + p.anim.camPosY * p.bob.posBobAmtY, 0};
  }
}

}  // namespace game
