#pragma once
// "CameraControl": places and turns the player's view camera every frame, in first and third
// person. It sits on the main camera, whose parent (the camera rig) carries the kit's
// LookController and ViewAnimValues; the player object carries PlayerVitals, PlayerMotor,
// AimBob, InputState and optionally OriginShifter; the weapon object (named by PlayerVitals)
// carries WeaponSway and PlayerArsenal. Other components find the player through it
// (`playerObj`, `weaponObj`, mainCameraControl()).
//
// What it does, frame by frame (in the frame update; the rig's components and the player's
// body update before it, by creation order):
// - It follows the player with critically damped smoothing: not smoothed for 0.75 s after the
//   kit records a move of player and camera together (`movingTime`) or right after the world
//   was recentred; smoothed briefly (0.01 s) while the player is not where the rig expects it.
// - First person: the view sits at the smoothed eye height with the kit's lean, bob and
//   animation offsets, rolls with strafing, leaning and looking, and each frame's tilt
//   returns to rest (at rate 32 in the first second after a level load).
// - Third person: the camera orbits a pivot above the player at a distance easing toward
//   `zoomDistance` (6.5 with the defaults on entry), pulled in at once in front of anything
//   on `clipMask` layers between the pivot and the camera (colliders tagged "Usable" or
//   "NoHitMark" do not count) and easing back out. While the player is idle the camera
//   orbits alone; any movement, attack or aim turns the rig with it.
// - The camera button: a press in first person switches to third person in that frame (its
//   release does not switch back); in third person a tap, released within thirty frame
//   times, returns to first person through a short zoom-in that ends in the frame the eased
//   distance drops below `tpModeSwitchZoomDist` + 0.2; held beyond 0.2 s while not aiming,
//   the camera orbits freely and the scroll axis ("Mouse Scroll Wheel", positive brings it
//   closer) zooms within [minZoom, maxZoom]. `allowThirdPerson` false ignores the button.
// - Aiming: in third person the camera closes to `minZoom` once the weapon is ready (not for
//   a melee weapon); a weapon that asks for first person while aiming switches to first
//   person for the aim and back after it.
// - The landing dip: each time the player becomes grounded, for `landTime` the dip falls
//   and then rises; it is passed to the aim bob (`AimBob::landBob`, x0.3, x0.1 aiming).
// - A paused game (time scale 0) or a frame without time neither moves nor turns anything:
//   only the landing dip runs, and holds its value.
// - Every change of mode writes "camera: third person" or "camera: first person" to the log.
//
// Moments are compared as momentReached/momentPassed say: one that falls on a frame of the
// fixed clock (a tap released exactly 30 frames after its press, a dip of 21 frames) counts
// as reached in that frame. Without the player or one of the kit roles set-up looks for,
// the frame step does nothing.

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_system.h"

namespace platform {
class Animator;
class Engine;
class GameObject;
}  // namespace platform

namespace kit {
class AimBob;
class BodyModel;
class InputState;
class LookController;
class OriginShifter;
class PlayerArsenal;
class PlayerMotor;
class PlayerVitals;
class ViewAnimValues;
class WeaponState;
class WeaponSway;
}  // namespace kit

namespace game {

struct CameraParts;

class CameraControl final : public platform::Component {
 public:
  // The fields in the order the game's level data know them. Those marked "own" are the
  // component's state: other code may read them (scripts through `expect field`), only this
  // component writes them. The rest are level data or values the kit writes.
  platform::ObjectRef gun;          // not used here
  platform::ObjectRef playerObj;    // level data: the player object
  platform::ObjectRef weaponObj;    // replaced at set-up by the one the player's vitals name
  platform::ObjectRef myTransform;  // own: this object
  platform::Ref<kit::PlayerMotor> playerMotor;        // set-up
  platform::Ref<kit::AimBob> aimBob;                  // own, set-up
  platform::Ref<kit::LookController> lookController;  // set-up: on the rig
  platform::Ref<kit::OriginShifter> originShifter;    // own, set-up: the player's, if any
  platform::Ref<kit::PlayerVitals> playerVitals;      // set-up
  platform::Ref<kit::InputState> InputComponent;      // own, set-up
  platform::Ref<kit::WeaponSway> weaponSway;          // set-up: the weapon object's
  platform::Ref<kit::ViewAnimValues> viewAnimValues;  // set-up: on the rig
  platform::ComponentRef animPlayer;                  // own: never used
  platform::Ref<platform::Animator> animController;   // own, set-up: on this object, optional
  platform::Ref<kit::PlayerArsenal> playerArsenal;    // own, set-up: the weapon object's
  platform::Ref<kit::WeaponState> weaponState;        // own: the current weapon, each frame
  platform::ObjectRef bodyModelObj;                   // not used here
  // When set, told the time of each completed switch back to first person.
  platform::Ref<kit::BodyModel> bodyModel;
  bool constantLooking = false;  // level data: no idle orbit in third person
  // Level data: angle impulses set by animation; zeroed once the animator's current state
  // has played over 99 %.
  platform::Vec3 CameraAnglesAnim;
  platform::Vec3 bobAngles;                 // not used here
  platform::Quat tempCamAngles;             // own: the last local rotation composed in first person
  float deltaAmt = 0;                       // own: clamp(frame time, 0, 1) x 75
  float returnSpeedAmt = 4;                 // own: rate at which roll and tilt return to rest
  bool landState = false;                   // own: the player counts as grounded for the dip
  float landStartTime = 0;                  // own: when the last landing began
  float landTime = 0.35f;                   // own: length of the dip
  float landAmt = 1;                        // own: rate of the dip
  float landValue = 0;                      // own: the dip now (0 or negative)
  float gunDown = 0;                        // own: the dip passed to the weapon
  float dampOriginX = 0;                    // not used here
  float dampOriginY = 0;                    // not used here
  bool allowThirdPerson = true;             // level data: the camera button switches modes
  bool allowFirstPerson = true;             // level data: a tap may return to first person
  bool thirdPersonActive = false;           // the mode (level data; the kit may set it too)
  platform::Vec3 dampVel;                   // own: velocity of the follow smoothing
  float camSmoothSpeed = 0.075f;            // level data: smooth time of the follow in normal play
  float lerpSpeedAmt = 0;                   // the smooth time in use; steps toward its target
  platform::ObjectRef playerObjTransform;   // own: the player object
  platform::ObjectRef mainCameraTransform;  // set-up: the main camera
  // When the kit moved player and camera at once (its motor's teleports, spawn points and
  // scripted moves; taken from PlayerMotor.lastTeleportTime each frame): for 0.75 s after it
  // the follow is not smoothed and the landing dip is not passed on.
  float movingTime = 0;
  platform::Vec3 targetPos{1, 1, 1};    // what the camera base follows
  platform::Vec3 targetPos2;            // own: the third-person pivot
  platform::Vec3 camPos;                // the camera base of this frame
  platform::Vec3 tempLerpPos{1, 1, 1};  // the smoothed follow position
  float rollAmt = 0;                    // own: strafe roll factor of this frame
  float lookRollAmt = 0;                // own: look roll factor of this frame
  float horizontalRotateSpeed = 5;      // not used here
  float verticalRotateSpeed = 5;        // not used here
  platform::Vec2 offset;     // level data: third-person shoulder offset, x sideways, y up
  platform::Vec2 offsetAmt;  // own: the offset in use, eased in third person
  float minZoom = 1.45f;     // level data: nearest and farthest third-person distance
  float maxZoom = 10;
  float vertical = 0;       // own: third-person pitch
  float horizontal = 0;     // own: third-person yaw
  float verticalMin = -25;  // level data: third-person pitch limits
  float verticalMax = 85;
  bool angleState = false;             // own: the rig (not the camera alone) was turned last
  bool tpState = false;                // own: the third-person set-up has been applied
  float tpPressTime = 0;               // time of the last press of the camera button
  bool tpPressState = true;            // own: the current press has been dealt with
  bool rotating = false;               // the button is held for a free orbit
  bool idleRotating = false;           // own
  bool rotated = false;                // own: the player moved during a held free orbit
  float zoomDistance = 0;              // wanted third-person distance
  float previousZoomDist = 0;          // own: the distance before aiming
  bool zoomState = false;              // own: aiming in third person
  float sphereSizeTpCol = 0.3f;        // level data: radius of the line-of-sight cast
  float rayTestPadding = -0.5f;        // level data: added to the pull-in
  float smoothedDistance = 0;          // own: the distance eased toward zoomDistance
  float targetDistance = 0;            // own: the pull-in of the line of sight (0 or negative)
  float currentDistance = 0;           // the smoothed pull-in
  platform::RaycastHit hit;            // own: not used
  platform::Vec3 direction;            // own: from the pivot toward the camera, not normalised
  platform::Quat camRotation;          // own: the smoothed orbit rotation
  bool tpSwitching = false;            // own: on the way back to first person
  bool tpScopeState = false;           // own: aiming forced first person
  float fpZoomHeadHeight = 1.27f;      // level data: up offset eased to on the way back
  float tpModeSwitchZoomDist = 0.65f;  // level data: the distance while switching modes
  float distanceVelocity = 0;          // own: velocity of the pull-in smoothing
  float dampVelocity = 0;              // own: velocity of the eye-height smoothing
  float dampOrg = 0;                   // own: the smoothed eye height
  float stancePos = 0;                 // own: stance offset target
  float stancePosAmt = 0;              // own: the eased stance offset
  bool viewUnderwater = false;         // written by water volumes: the swimming roll
  // Level data: the layers that block the third-person line of sight (none by default).
  std::uint32_t clipMask = 0;

  static void describe(platform::ClassBuilder<CameraControl>& b);
  // "first person", "third person" or "returning to first person" (the zoom-in after a tap).
  std::string mode() const;
  void start() override;
  void update() override;

  // The floating-point remainder of angle / 360, clamped to [min, max].
  static float ClampAngle(float angle, float min, float max);
  // The pull-in for a camera `zoomDistance` from `target` along `direction` (0 or
  // negative): a sphere of `sphereSizeTpCol` cast against `clipMask`; a first hit on a
  // collider tagged "Usable" or "NoHitMark" counts as no hit.
  float AdjustLineOfSight(const platform::Vec3& target, const platform::Vec3& direction) const;

 private:
  // The frame's clock: game time, frame time, smoothed frame time and time scale.
  struct Clock {
    float t = 0, dt = 0, sdt = 0, s = 0;
  };

  // The frame step's parts, in the order it runs them (one file each).
  void switchModeByButton(const Clock& c, const CameraParts& p);  // press, tap, hold
  void applyAimingRule(const Clock& c, const CameraParts& p);     // a scope forces first person
  void placeBase(const Clock& c, const CameraParts& p);           // follow, eye height, stance
  void placeFirstPerson(const Clock& c, const CameraParts& p);
  void restoreFirstPersonRig(const Clock& c, const CameraParts& p);  // back from third person
  void placeThirdPerson(const Clock& c, const CameraParts& p);
  void thirdPersonDistance(const Clock& c, const CameraParts& p);  // pull-in, zoom, way back
  void thirdPersonOrbit(const Clock& c, const CameraParts& p);     // free or rig orbit
  void landingDip(const Clock& c, const CameraParts& p);
  void logModeChange();

  bool loggedThirdPerson_ = false;  // the mode last written to the log
};

// The CameraControl on the scene's main camera, or null.
CameraControl* mainCameraControl(const platform::Engine& engine);

// "CameraControl" and "CameraFollow".
void registerCameraClasses(platform::ClassRegistry& registry);

}  // namespace game
