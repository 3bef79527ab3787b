/*
 * Copies the engine's axes and buttons into plain fields once per frame, so that components
 * reading them share one snapshot. The component's own update and any earlier reader both go
 * through refresh, and whichever comes first in a frame does the reading. Disabling the component
 * zeroes the snapshot, which releases held controls for anyone still looking at it.
 */
#include "kit/input_state.h"

#include <algorithm>
#include <cmath>

#include "kit/input_names.h"
#include "platform/core/engine.h"

namespace kit {

void InputState::describe(platform::ClassBuilder<InputState>& b) {
  b.state("moveX", &InputState::moveX)
      .state("moveY", &InputState::moveY)
      .state("lookX", &InputState::lookX)
      .state("lookY", &InputState::lookY)
      .state("firePress", &InputState::firePress)
      .state("fireHold", &InputState::fireHold)
      .state("fireRelease", &InputState::fireRelease)
      .state("grenadeHold", &InputState::grenadeHold)
      .state("meleePress", &InputState::meleePress)
      .state("aimHold", &InputState::aimHold)
      .state("jumpPress", &InputState::jumpPress)
      .state("crouchPress", &InputState::crouchPress)
      .state("pronePress", &InputState::pronePress)
      .state("sprintHold", &InputState::sprintHold)
      .state("leanLeftHold", &InputState::leanLeftHold)
      .state("leanRightHold", &InputState::leanRightHold)
      .state("toggleCameraPress", &InputState::toggleCameraPress)
      .state("toggleCameraHold", &InputState::toggleCameraHold)
      .state("usePress", &InputState::usePress)
      .state("useHold", &InputState::useHold)
      .state("reloadPress", &InputState::reloadPress)
      .state("nextWeaponPress", &InputState::nextWeaponPress)
      .state("orderPress", &InputState::orderPress);
}

// May find the work already done when another component refreshed earlier in the frame.
void InputState::update() { refresh(); }

// Without this, a button held at the moment of disabling would stay held, since refresh no longer
// overwrites it.
void InputState::onDisable() { clear(); }

// Besides zeroing the values it sets the frame mark to the largest 64-bit number, which matches no
// real frame count, so the next refresh while enabled reads again, even within the same frame.
void InputState::clear() {
  moveX = moveY = lookX = lookY = 0;
  firePress = fireHold = fireRelease = grenadeHold = meleePress = aimHold = false;
  jumpPress = crouchPress = pronePress = sprintHold = leanLeftHold = leanRightHold = false;
  toggleCameraPress = toggleCameraHold = usePress = useHold = false;
  reloadPress = nextWeaponPress = orderPress = false;
  // A role asking again in this frame finds nothing to read.
  readFrame_ = ~std::uint64_t{0};
}

void InputState::refresh() {
  // Comes before the frame mark is touched: a call made while disabled must not count as this
  // frame's read, or enabling later in the frame would leave the values at zero.
  if (!isActiveAndEnabled()) return;
  const std::uint64_t frame = engine().time().frameCount;
  // Repeated calls in a frame return here, so callers can refresh freely before reading, whatever
  // order the components update in.
  if (frame == readFrame_) return;
  readFrame_ = frame;
  const platform::Input& in = engine().input();
  // Each axis is limited on its own first; the length check below then handles the two together.
  moveX = std::clamp(in.axis(kMoveXAxis), -1.0f, 1.0f);
  moveY = std::clamp(in.axis(kMoveYAxis), -1.0f, 1.0f);
  // A stick pushed into a corner moves no faster than one pushed straight.
  if (const float len = std::sqrt(moveX * moveX + moveY * moveY); len > 1) {
    // Full right and forward, (1, 1), has length 1.414 and becomes about (0.707, 0.707). A half
    // push such as (0.5, 0) is left alone, so slow walking survives.
    moveX /= len;
    moveY /= len;
  }
  // Look values are degrees turned this frame, not a stick position, so they are neither clamped
  // nor scaled by frame time.
  lookX = in.axis(kLookXAxis);
  lookY = in.axis(kLookYAxis);
  // Fire is kept three ways: the press and the release each mark the frame of the change, while
  // the hold stays true in between. A new control also needs a line in clear, or it would outlast
  // disabling.
  firePress = in.buttonDown(kFireButton);
  fireHold = in.buttonHeld(kFireButton);
  fireRelease = in.buttonUp(kFireButton);
  grenadeHold = in.buttonHeld(kGrenadeButton);
  meleePress = in.buttonDown(kMeleeButton);
  aimHold = in.buttonHeld(kAimButton);
  jumpPress = in.buttonDown(kJumpButton);
  crouchPress = in.buttonDown(kCrouchButton);
  pronePress = in.buttonDown(kProneButton);
  sprintHold = in.buttonHeld(kSprintButton);
  leanLeftHold = in.buttonHeld(kLeanLeftButton);
  leanRightHold = in.buttonHeld(kLeanRightButton);
  toggleCameraPress = in.buttonDown(kCameraButton);
  toggleCameraHold = in.buttonHeld(kCameraButton);
  usePress = in.buttonDown(kUseButton);
  useHold = in.buttonHeld(kUseButton);
  reloadPress = in.buttonDown(kReloadButton);
  nextWeaponPress = in.buttonDown(kNextWeaponButton);
  orderPress = in.buttonDown(kOrderButton);
}

}  // namespace kit
