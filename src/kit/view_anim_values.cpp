/*
 * Turns the player's walking into five bob offsets. The motor's movement and stance set a target
 * weight, its horizontal speed drives a phase, and the offsets are sines and cosines of that phase
 * scaled by the eased weight.
 */
#include "kit/view_anim_values.h"

#include <algorithm>
#include <cmath>

#include "kit/kit_support.h"
#include "kit/player_motor.h"
#include "platform/core/portable_math.h"

namespace kit {

namespace {
// How much of the walking bob the low stances keep.
constexpr float kCrouchBob = 0.6f;
constexpr float kProneBob = 0.3f;
constexpr float kTwoPi = 2 * platform::kPi;
}  // namespace

void ViewAnimValues::describe(platform::ClassBuilder<ViewAnimValues>& b) {
  b.field("motor", &ViewAnimValues::motor)
      .field("stepLength", &ViewAnimValues::stepLength)
      .field("walkPosAmount", &ViewAnimValues::walkPosAmount)
      .field("sprintPosAmount", &ViewAnimValues::sprintPosAmount)
      .field("walkAngleAmount", &ViewAnimValues::walkAngleAmount)
      .field("sprintAngleAmount", &ViewAnimValues::sprintAngleAmount)
      .field("settleSpeed", &ViewAnimValues::settleSpeed)
      .state("camPosX", &ViewAnimValues::camPosX)
      .state("camPosY", &ViewAnimValues::camPosY)
      .state("camAngleX", &ViewAnimValues::camAngleX)
      .state("camAngleY", &ViewAnimValues::camAngleY)
      .state("camAngleZ", &ViewAnimValues::camAngleZ)
      .state("phase", &ViewAnimValues::phase)
      .state("weight", &ViewAnimValues::weight)
      .validate([](const ViewAnimValues& v) {
        // update divides by stepLength, so 0 must never reach it.
        return v.stepLength > 0 ? std::string() : std::string("stepLength must be above 0");
      });
}

void ViewAnimValues::update() {
  const float dt = frameTime(*this);
  if (dt <= 0) return;
  const PlayerMotor* m = motor.get();
  const bool walking = m && m->moving;
  const bool sprinting = walking && m->sprintActive;
  float target = walking ? 1.0f : 0.0f;
  // Prone is tested last, so it wins when both stances are set.
  if (walking && m->crouched) target = kCrouchBob;
  if (walking && m->prone) target = kProneBob;
  // Closes a share of the remaining gap: settleSpeed 6 at 0.05 s closes 30 % of it. The cap at 1
  // keeps a long frame from overshooting the target.
  weight += (target - weight) * std::min(1.0f, settleSpeed * dt);
  if (walking) {
    const float speed = horizontalLength(m->velocity);
    // At 3.2 m/s, 0.1 s covers 0.32 m, a fifth of the default stepLength, so the phase gains a
    // fifth of a turn. When walking stops the phase holds still and only the weight fades.
    phase = std::fmod(phase + speed * dt / stepLength * kTwoPi, kTwoPi);
  }
  const float pos = (sprinting ? sprintPosAmount : walkPosAmount) * weight;
  const float angle = (sprinting ? sprintAngleAmount : walkAngleAmount) * weight;
  // One cycle is two steps: the view sways once to each side and dips at every footfall.
  camPosX = platform::portable::sin(phase) * pos;
  camPosY = (platform::portable::cos(2 * phase) - 1) * 0.5f * pos;
  camAngleX = platform::portable::sin(2 * phase) * angle;
  camAngleY = platform::portable::sin(phase) * angle * 0.5f;
  camAngleZ = platform::portable::sin(phase) * angle;
}

}  // namespace kit
