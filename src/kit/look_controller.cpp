/*
 * Keeps the player's view as yaw and pitch with a decaying recoil offset on top, and turns the rig
 * from them. Each update pulls the frame's look input, moves the angles and shrinks the recoil;
 * start, update and setView then go through apply, which writes the rotation, unless thirdPerson
 * is set. Recoil is stored apart from yaw and pitch, so it fades without disturbing the aim or the
 * walking direction.
 */
#include "kit/look_controller.h"

#include <algorithm>
#include <cmath>

#include "kit/input_state.h"
#include "kit/kit_support.h"
#include "platform/core/game_object.h"
#include "platform/core/portable_math.h"

namespace kit {

namespace {

// The view never tips over the vertical, recoil included.
constexpr float kMaxTotalPitch = 89.0f;

// Keeps the sign, as the camera's own angle clamp does: 370 is 10, -370 is -10.
float wrapDegrees(float d) { return std::fmod(d, 360.0f); }

// An angle as -180 (excluded) to 180.
float signedDegrees(float d) {
  d = std::fmod(d, 360.0f);
  // After fmod the value lies between -360 and 360, so one full turn is enough: 350 becomes -10,
  // and -180 becomes 180.
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace

void LookController::describe(platform::ClassBuilder<LookController>& b) {
  b.field("input", &LookController::input)
      .field("sensitivity", &LookController::sensitivity)
      .field("minPitch", &LookController::minPitch)
      .field("maxPitch", &LookController::maxPitch)
      .field("recoilRecovery", &LookController::recoilRecovery)
      .state("yaw", &LookController::yaw)
      .state("pitch", &LookController::pitch)
      .state("pitchRecoil", &LookController::pitchRecoil)
      .state("yawRecoil", &LookController::yawRecoil)
      .state("yawDelta", &LookController::yawDelta)
      .state("originalRotation", &LookController::originalRotation)
      .state("yawRotation", &LookController::yawRotation)
      .state("pitchRotation", &LookController::pitchRotation)
      .state("lastMovedTime", &LookController::lastMovedTime)
      .state("thirdPerson", &LookController::thirdPerson)
      .state("idleRotate", &LookController::idleRotate)
      .validate([](const LookController& l) -> std::string {
        // std::clamp, used on the pitch throughout this class, requires a lower limit that is not
        // above the upper one.
        if (l.minPitch > l.maxPitch) return "minPitch is above maxPitch";
        if (l.minPitch < -kMaxTotalPitch || l.maxPitch > kMaxTotalPitch)
          return "the pitch limits must lie within -89 to 89 degrees";
        return "";
      });
}

void LookController::start() {
  // The level places the rig facing where the player starts looking.
  originalRotation = gameObject().rotation();
  const platform::Vec3 e = originalRotation.eulerAngles();
  yaw = signedDegrees(e.y);
  // Euler x grows as the view tips down, while pitch is positive upwards: a rig placed at x 350
  // reads as -10 and starts at pitch 10.
  pitch = std::clamp(-signedDegrees(e.x), minPitch, maxPitch);
  if (!thirdPerson) apply();
}

void LookController::update() {
  const float dt = frameTime(*this);
  if (dt <= 0) return;
  float dx = 0, dy = 0;
  if (InputState* in = input.get()) {
    in->refresh();
    dx = in->lookX * sensitivity;
    dy = in->lookY * sensitivity;
  }
  yawDelta = dx;
  if (dx != 0 || dy != 0) lastMovedTime = gameTime(*this);
  yaw = wrapDegrees(yaw + dx);
  pitch = std::clamp(pitch + dy, minPitch, maxPitch);
  // The share of recoil removed this frame, capped at 1 so that a long frame cannot swing it past
  // zero: 8 x 0.016 removes 12.8 percent, while 8 x 0.2 is cut to 1 and removes it all.
  const float settle = std::min(1.0f, recoilRecovery * dt);
  pitchRecoil -= pitchRecoil * settle;
  yawRecoil -= yawRecoil * settle;
  if (!thirdPerson) apply();
}

void LookController::apply() {
  const float p = std::clamp(pitch + pitchRecoil, -kMaxTotalPitch, kMaxTotalPitch);
  yawRotation = platform::Quat::angleAxis(yaw + yawRecoil, platform::Vec3::up());
  pitchRotation = platform::Quat::angleAxis(-p, platform::Vec3::right());
  // Pitch acts first, about the right axis, then yaw about the vertical; the other order would
  // tilt the horizon.
  gameObject().setRotation(yawRotation * pitchRotation);
}

void LookController::kick(float pitchDegrees, float yawDegrees) {
  pitchRecoil += pitchDegrees;
  yawRecoil += yawDegrees;
}

void LookController::setView(float yawDegrees, float pitchDegrees) {
  yaw = wrapDegrees(yawDegrees);
  pitch = std::clamp(pitchDegrees, minPitch, maxPitch);
  pitchRecoil = yawRecoil = yawDelta = 0;
  lastMovedTime = gameTime(*this);
  if (!thirdPerson) apply();
}

platform::Vec3 LookController::walkForward() const {
  const float a = yaw * platform::kDegToRad;
  return {platform::portable::sin(a), 0, platform::portable::cos(a)};
}

}  // namespace kit
