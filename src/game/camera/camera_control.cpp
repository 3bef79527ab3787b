/*
 * Drives the player's camera frame by frame, in first or third person, and lets other code find it
 * through the main camera. Each update gathers the rig's parts, settles the mode, computes a
 * smoothed base position and then lets the active mode place the view; the landing dip and the log
 * of mode changes come last. The steps pass their results on through members such as
 * thirdPersonActive, movingTime and camPos, so their order matters. While game time stands still,
 * mode and placement are left alone.
 */
#include "game/camera/camera_control.h"

#include "game/camera/camera_follow.h"
#include "game/camera/camera_internal.h"
#include "kit/body_model.h"
#include "kit/origin_shifter.h"
#include "kit/weapon_state.h"
#include "platform/animation/animator.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/debug_draw/debug_draw.h"

namespace game {

// The entry mode is registered with a member function, so whoever reads it gets a text worked out
// at that moment from the two mode flags, not a stored value.
void CameraControl::describe(platform::ClassBuilder<CameraControl>& b) {
  using platform::FieldUse;
  // The sphere the third person casts from its pivot toward the camera to pull in in front
  // of walls: at the pivot, along the way, and where the camera stands.
  b.drawSelected([](const CameraControl& c, platform::DebugDraw& d) {
     const platform::Color color{0.4f, 0.8f, 1, 1};
     const platform::Vec3 camera = c.gameObject().position();
     d.wireSphere(camera, c.sphereSizeTpCol, color);
     // First person has no pivot, so only the sphere at the camera is drawn.
     if (!c.thirdPersonActive) return;
     d.wireSphere(c.targetPos2, c.sphereSizeTpCol, color);
     d.line(c.targetPos2, camera, color);
   })
      .field("gun", &CameraControl::gun)
      .uses(FieldUse::Optional)
      .field("playerObj", &CameraControl::playerObj)
      .field("weaponObj", &CameraControl::weaponObj)
      .uses(FieldUse::Optional)
      .field("bodyModelObj", &CameraControl::bodyModelObj)
      .uses(FieldUse::Optional)
      .field("bodyModel", &CameraControl::bodyModel)
      .uses(FieldUse::Optional)
      .field("constantLooking", &CameraControl::constantLooking)
      .field("CameraAnglesAnim", &CameraControl::CameraAnglesAnim)
      .field("bobAngles", &CameraControl::bobAngles)
      .field("dampOriginX", &CameraControl::dampOriginX)
      .field("dampOriginY", &CameraControl::dampOriginY)
      .field("allowThirdPerson", &CameraControl::allowThirdPerson)
      .field("allowFirstPerson", &CameraControl::allowFirstPerson)
      .field("thirdPersonActive", &CameraControl::thirdPersonActive)
      .field("camSmoothSpeed", &CameraControl::camSmoothSpeed)
      .field("lerpSpeedAmt", &CameraControl::lerpSpeedAmt)
      .field("movingTime", &CameraControl::movingTime)
      .field("targetPos", &CameraControl::targetPos)
      .field("camPos", &CameraControl::camPos)
      .field("tempLerpPos", &CameraControl::tempLerpPos)
      .field("horizontalRotateSpeed", &CameraControl::horizontalRotateSpeed)
      .field("verticalRotateSpeed", &CameraControl::verticalRotateSpeed)
      .field("offset", &CameraControl::offset)
      .field("minZoom", &CameraControl::minZoom)
      .field("maxZoom", &CameraControl::maxZoom)
      .field("verticalMin", &CameraControl::verticalMin)
      .field("verticalMax", &CameraControl::verticalMax)
      .field("tpPressTime", &CameraControl::tpPressTime)
      .field("rotating", &CameraControl::rotating)
      .field("zoomDistance", &CameraControl::zoomDistance)
      .field("sphereSizeTpCol", &CameraControl::sphereSizeTpCol)
      .field("rayTestPadding", &CameraControl::rayTestPadding)
      .field("currentDistance", &CameraControl::currentDistance)
      .field("fpZoomHeadHeight", &CameraControl::fpZoomHeadHeight)
      .field("tpModeSwitchZoomDist", &CameraControl::tpModeSwitchZoomDist)
      .field("viewUnderwater", &CameraControl::viewUnderwater)
      .field("clipMask", &CameraControl::clipMask)
      // What set-up found and what the frame step keeps: for scripts and traces to read.
      .state("mode", &CameraControl::mode)
      .state("myTransform", &CameraControl::myTransform)
      .state("playerMotor", &CameraControl::playerMotor)
      .state("aimBob", &CameraControl::aimBob)
      .state("lookController", &CameraControl::lookController)
      .state("originShifter", &CameraControl::originShifter)
      .state("playerVitals", &CameraControl::playerVitals)
      .state("InputComponent", &CameraControl::InputComponent)
      .state("weaponSway", &CameraControl::weaponSway)
      .state("viewAnimValues", &CameraControl::viewAnimValues)
      .state("animController", &CameraControl::animController)
      .state("playerArsenal", &CameraControl::playerArsenal)
      .state("weaponState", &CameraControl::weaponState)
      .state("deltaAmt", &CameraControl::deltaAmt)
      .state("returnSpeedAmt", &CameraControl::returnSpeedAmt)
      .state("landState", &CameraControl::landState)
      .state("landStartTime", &CameraControl::landStartTime)
      .state("landTime", &CameraControl::landTime)
      .state("landAmt", &CameraControl::landAmt)
      .state("landValue", &CameraControl::landValue)
      .state("gunDown", &CameraControl::gunDown)
      .state("dampVel", &CameraControl::dampVel)
      .state("playerObjTransform", &CameraControl::playerObjTransform)
      .state("mainCameraTransform", &CameraControl::mainCameraTransform)
      .state("targetPos2", &CameraControl::targetPos2)
      .state("rollAmt", &CameraControl::rollAmt)
      .state("lookRollAmt", &CameraControl::lookRollAmt)
      .state("offsetAmt", &CameraControl::offsetAmt)
      .state("vertical", &CameraControl::vertical)
      .state("horizontal", &CameraControl::horizontal)
      .state("angleState", &CameraControl::angleState)
      .state("tpState", &CameraControl::tpState)
      .state("tpPressState", &CameraControl::tpPressState)
      .state("idleRotating", &CameraControl::idleRotating)
      .state("rotated", &CameraControl::rotated)
      .state("previousZoomDist", &CameraControl::previousZoomDist)
      .state("zoomState", &CameraControl::zoomState)
      .state("smoothedDistance", &CameraControl::smoothedDistance)
      .state("targetDistance", &CameraControl::targetDistance)
      .state("direction", &CameraControl::direction)
      .state("tpSwitching", &CameraControl::tpSwitching)
      .state("tpScopeState", &CameraControl::tpScopeState)
      .state("distanceVelocity", &CameraControl::distanceVelocity)
      .state("dampVelocity", &CameraControl::dampVelocity)
      .state("dampOrg", &CameraControl::dampOrg)
      .state("stancePos", &CameraControl::stancePos)
      .state("stancePosAmt", &CameraControl::stancePosAmt);
}

// The way back to first person still counts as third person: thirdPersonActive stays true while
// tpSwitching is set. tpSwitching is therefore looked at only after that flag.
std::string CameraControl::mode() const {
  if (!thirdPersonActive) return "first person";
  return tpSwitching ? "returning to first person" : "third person";
}

float CameraControl::ClampAngle(float angle, float min, float max) {
  return platform::clampAngleRemainder(angle, min, max);
}

void CameraControl::update() {
  const platform::Time& time = engine().time();
  // Filled by position, so the order must match the members: game time, frame time, smoothed frame
  // time and time scale. All steps of the frame share this one reading.
  const Clock c{time.gameTime(), time.deltaTime, time.smoothDeltaTime, time.timeScale};
  // If the parts cannot be found, the whole frame is skipped, the landing dip included, and the
  // next update tries again.
  const std::optional<CameraParts> parts = resolveParts(*this);
  if (!parts) return;
  // Must come before placeBase, which smooths nothing until 0.75 seconds after movingTime: a
  // teleport at 10.0 keeps the camera fixed to the player until 10.75 instead of gliding across
  // the level. Only a later time is taken over, so a newer movingTime set elsewhere is kept.
  const CameraParts& p = *parts;
  // The body jumped to a new place this frame (or since the last): the view goes with it.
  if (p.motor.lastTeleportTime > movingTime) movingTime = p.motor.lastTeleportTime;
  // A paused game, or a frame in which no time passed, moves and turns nothing.
  if (c.s > 0 && c.dt > 0 && c.sdt > 0 && c.t > 0) {
    weaponState = p.arsenal.current;
    // Mode decisions come first so that a switch already shapes this frame's base and placement.
    // With allowThirdPerson off, only the button is ignored; the aiming rule still runs.
    if (allowThirdPerson) switchModeByButton(c, p);
    applyAimingRule(c, p);
    placeBase(c, p);
    // The mode must not change between placeBase and this test. The base for first person includes
    // the eye height and the bob, the one for third person only the stance offset, so a mix would
    // put the camera at the wrong height.
    if (thirdPersonActive) {
      placeThirdPerson(c, p);
    } else {
      placeFirstPerson(c, p);
    }
  }
  // Stands outside the time test and so also runs in a paused frame, where the frame time it
  // receives can be zero.
  landingDip(c, p);
  logModeChange();
}

// Compares with the mode last written, which gives one line per change instead of one per frame.
// Two switches that cancel out within one update leave no line.
void CameraControl::logModeChange() {
  if (thirdPersonActive == loggedThirdPerson_) return;
  loggedThirdPerson_ = thirdPersonActive;
  engine().log().write(thirdPersonActive ? "camera: third person" : "camera: first person");
}

// Returns null both when there is no main camera and when that camera lacks this component, so
// callers have to test the result. The look-up is done anew on each call, which means a change of
// main camera is noticed.
CameraControl* mainCameraControl(const platform::Engine& engine) {
  platform::GameObject* camera = platform::mainCamera(engine);
  return camera ? camera->getComponent<CameraControl>() : nullptr;
}

void registerCameraClasses(platform::ClassRegistry& registry) {
  registry.add<CameraControl>("CameraControl");
  registry.add<CameraFollow>("CameraFollow");
}

}  // namespace game
