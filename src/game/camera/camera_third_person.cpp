// Third person: the camera orbits a pivot above the player at a distance that eases toward
// the wanted zoom, pulled in at once in front of what blocks the line of sight and easing
// back out; a tap returns to first person through a short zoom-in.

#include <algorithm>

#include "game/camera/camera_control.h"
#include "game/camera/camera_internal.h"
#include "kit/body_model.h"
#include "kit/input_names.h"
#include "kit/weapon_state.h"
#include "platform/core/engine.h"

namespace game {

using platform::lerpClamped;
using platform::Quat;
using platform::smoothDampNoOvershoot;
using platform::Vec3;

namespace {

// Colliders the line of sight looks through: things to use, and those that take no marks.
constexpr const char* kUsableTag = "Usable";
constexpr const char* kNoHitMarkTag = "NoHitMark";

// Min first, as a level may cross the bounds.
float clampZoom(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }

}  // namespace

void CameraControl::placeThirdPerson(const Clock& c, const CameraParts& p) {
  kit::LookController& look = p.look;
  if (!tpState) {
    // Entering: start close behind the head and ease out to the wanted distance.
    look.lastMovedTime = c.t;
    look.yaw = p.rig.eulerAngles().y;
    camRotation = p.rig.rotation();
    currentDistance = 0;
    smoothedDistance =
        p.motor.sprintActive ? tpModeSwitchZoomDist - 0.35f : tpModeSwitchZoomDist - 0.2f;
    zoomDistance = maxZoom * 0.65f;
    p.sway.setEnabled(false);
    tpState = true;
  }
  if (platform::GameObject* weapon = weaponObj.get()) weapon->setRotation(p.camera.rotation());
  look.thirdPerson = true;

  horizontal = look.yaw;
  vertical = look.pitch + look.pitchRecoil;
  vertical = ClampAngle(vertical, verticalMin, verticalMax);
  horizontal = ClampAngle(horizontal, -360, 360);

  smoothedDistance = lerpClamped(smoothedDistance, zoomDistance, c.sdt * 9);
  targetPos2 = camPos + p.player.up() * (offsetAmt.y * 1.25f);
  camRotation = platform::slerpClamped(camRotation, Quat::euler(-vertical, horizontal, 0),
                                       c.sdt * 0.35f * 60 / c.s);
  // At the eased distance and without pull-in this puts the camera smoothedDistance behind
  // the pivot and offsetAmt.x to its left; the vector is not unit length then.
  if (smoothedDistance != 0) direction = camRotation * Vec3{-offsetAmt.x / smoothedDistance, 0, -1};

  thirdPersonDistance(c, p);
  thirdPersonOrbit(c, p);
  if (!p.motor.moving) {
    p.bob.sideOffset = 0;
    p.bob.raiseOffset = 0;
  }
}

void CameraControl::thirdPersonDistance(const Clock& c, const CameraParts& p) {
  if (tpSwitching) {
    offsetAmt.x = lerpClamped(offsetAmt.x, 0, c.sdt * 6);
    offsetAmt.y = lerpClamped(offsetAmt.y, fpZoomHeadHeight, c.sdt * 6);
    zoomDistance = tpModeSwitchZoomDist;
    currentDistance = smoothDampNoOvershoot(currentDistance, 0, distanceVelocity, 0.075f, c.dt);
    if (smoothedDistance < tpModeSwitchZoomDist + 0.2f) {
      // Close enough to the head: this frame still places the camera, at the zeroed
      // distances; the next one is first person.
      currentDistance = 0;
      smoothedDistance = 0;
      targetDistance = 0;
      zoomDistance = 0;
      if (kit::BodyModel* body = bodyModel.get()) body->lastFirstPersonTime = c.t;
      const platform::CharacterController* capsule = p.motor.capsule.get();
      const float height = capsule ? capsule->height : p.motor.standHeight;
      targetPos2 = camPos + p.player.up() * offsetAmt.y * (height * 0.5f);
      thirdPersonActive = false;
      tpSwitching = false;
    }
    return;
  }

  targetDistance = AdjustLineOfSight(targetPos2, direction);
  // In front of an obstacle at once, back out smoothly.
  currentDistance = std::min(
      targetDistance + 0.5f,
      smoothDampNoOvershoot(currentDistance, targetDistance, distanceVelocity, 0.15f, c.dt));
  offsetAmt.x = lerpClamped(offsetAmt.x, offset.x, c.sdt * 6);
  offsetAmt.y = lerpClamped(offsetAmt.y, offset.y, c.sdt * 6);

  if (p.aiming()) {
    if (!zoomState) {
      zoomState = true;
      previousZoomDist = zoomDistance;
    }
    const kit::WeaponState* weapon = weaponState.get();
    if (weapon && platform::momentPassed(c.t, p.arsenal.switchTime + weapon->readyTime) &&
        weapon->meleeSwingDelay == 0)
      zoomDistance = minZoom;
  } else {
    if (zoomState) {
      zoomState = false;
      zoomDistance = previousZoomDist;
    }
    if (rotating) {
      const float scroll = engine().input().axis(kit::kScrollAxis);
      zoomDistance = clampZoom(zoomDistance + scroll * -5, minZoom, maxZoom);
    }
  }
}

// The free orbit turns the camera alone and leaves the rig (and the body's heading) where it
// is: while the player stands idle, or while the button is held. Any movement, attack or aim
// turns the rig with the camera on it. Each change of kind first copies the pose across so
// that the view does not jump.
void CameraControl::thirdPersonOrbit(const Clock& c, const CameraParts& p) {
  const kit::InputState& in = p.input;
  const kit::WeaponState* weapon = weaponState.get();
  const bool still = in.moveX == 0 && in.moveY == 0;
  const bool idle =
      still && !in.fireHold && !in.grenadeHold && !in.meleePress &&
      (!weapon || platform::momentReached(c.t, weapon->lastAttackReleaseTime + 0.1f)) &&
      !p.arsenal.offhandThrowActive && !constantLooking && !p.aiming();

  platform::GameObject* placed = nullptr;
  if (rotating || idle) {
    if (angleState) {
      p.rig.setRotation(p.camera.rotation());
      angleState = false;
    }
    if (!rotating || still) {
      idleRotating = true;
    } else {
      rotated = true;
      idleRotating = false;
    }
    p.look.idleRotate = true;
    p.camera.setRotation(camRotation);
    placed = &p.camera;
  } else {
    if (!angleState) {
      if (rotated) {
        p.look.yaw = p.rig.eulerAngles().y;
        rotated = false;
      }
      p.camera.setPose(p.rig.position(), p.rig.rotation());
      angleState = true;
    }
    idleRotating = false;
    p.look.idleRotate = false;
    p.rig.setRotation(camRotation);
    placed = &p.rig;
  }
  placed->setPosition(camPos + direction * (currentDistance + smoothedDistance) +
                      p.player.up() * offsetAmt.y);
}

float CameraControl::AdjustLineOfSight(const Vec3& target, const Vec3& towardCamera) const {
  const platform::PhysicsSystem* physics = engine().system<platform::PhysicsSystem>();
  if (!physics) return 0;
  const auto hitFound =
      physics->sphereCast(target, sphereSizeTpCol, towardCamera, zoomDistance, clipMask);
  if (!hitFound) return 0;
  // The tag of the collider's own object, not of the body it belongs to.
  const platform::Component* collider = hitFound->collider.get();
  const platform::GameObject* struck = collider ? &collider->gameObject() : nullptr;
  if (struck && (struck->compareTag(kUsableTag) || struck->compareTag(kNoHitMarkTag))) return 0;
  return hitFound->distance - zoomDistance + rayTestPadding;
}

}  // namespace game
