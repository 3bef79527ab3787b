// The player's input for a frame: press, hold and release flags from the named buttons, the
// move axes kept within the unit disc, one reading per frame, and nothing while switched off.

#include "kit/input_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "kit/input_names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"

namespace {

// Scripted buttons and axes are set on the source, one frame is run, and the flags and axes of the
// InputState on the player object are read back. The component fills its fields during the frame,
// so a change at the source shows only after the next one. The source keeps a pressed button or a
// set axis until the test changes it, which is how holds last over several frames.
class Input : public ::testing::Test {
 protected:
  Input() : source(std::make_shared<platform::ScriptedInput>()) {
    engine.input().setSource(source);
    state = engine.createObject("Player").addComponent<kit::InputState>();
  }
  void frame() { engine.runFrame(1.0 / 60); }

  platform::Engine engine;
  std::shared_ptr<platform::ScriptedInput> source;
  kit::InputState* state = nullptr;
};

TEST_F(Input, APressIsOneFrameAHoldLastsAndTheReleaseIsOneFrame) {
  source->press(kit::kFireButton);
  frame();
  EXPECT_TRUE(state->firePress);
  EXPECT_TRUE(state->fireHold);
  EXPECT_FALSE(state->fireRelease);
  // Nothing changed at the source, so the press flag falls by itself while the hold flag stays.
  frame();
  EXPECT_FALSE(state->firePress);
  EXPECT_TRUE(state->fireHold);
  source->release(kit::kFireButton);
  frame();
  EXPECT_FALSE(state->fireHold);
  EXPECT_TRUE(state->fireRelease);
  frame();
  EXPECT_FALSE(state->fireRelease);
}

TEST_F(Input, EveryButtonHasItsFlag) {
  struct Named {
    const char* button;
    // A pointer to a member lets one loop check every flag. A button that feeds two flags has a
    // row for each.
    bool kit::InputState::*flag;
  };
  const Named buttons[] = {
      {kit::kUseButton, &kit::InputState::usePress},
      {kit::kUseButton, &kit::InputState::useHold},
      {kit::kAimButton, &kit::InputState::aimHold},
      {kit::kJumpButton, &kit::InputState::jumpPress},
      {kit::kCrouchButton, &kit::InputState::crouchPress},
      {kit::kProneButton, &kit::InputState::pronePress},
      {kit::kSprintButton, &kit::InputState::sprintHold},
      {kit::kLeanLeftButton, &kit::InputState::leanLeftHold},
      {kit::kLeanRightButton, &kit::InputState::leanRightHold},
      {kit::kCameraButton, &kit::InputState::toggleCameraPress},
      {kit::kCameraButton, &kit::InputState::toggleCameraHold},
      {kit::kGrenadeButton, &kit::InputState::grenadeHold},
      {kit::kMeleeButton, &kit::InputState::meleePress},
      {kit::kReloadButton, &kit::InputState::reloadPress},
      {kit::kNextWeaponButton, &kit::InputState::nextWeaponPress},
      {kit::kOrderButton, &kit::InputState::orderPress},
  };
  for (const Named& n : buttons) {
    source->press(n.button);
    frame();
    EXPECT_TRUE(state->*n.flag) << n.button;
    // Releasing within the same row clears press and hold flags alike, so the next row, which may
    // use the same button, starts from a button that is up.
    source->release(n.button);
    frame();
    EXPECT_FALSE(state->*n.flag) << n.button;
  }
}

TEST_F(Input, MoveAxesStayWithinTheUnitDiscLookAxesPassAsTheyAre) {
  source->setAxis(kit::kMoveXAxis, 1);
  source->setAxis(kit::kMoveYAxis, 1);
  source->setAxis(kit::kLookXAxis, 7.5f);
  source->setAxis(kit::kLookYAxis, -2);
  frame();
  // The input (1, 1) has length √2, so both parts are divided by it and come to about 0.707.
  // Below, (-3, 0) shrinks to -1, while 0.5 lies inside the disc and is not stretched.
  EXPECT_NEAR(state->moveX, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(state->moveY, std::sqrt(0.5f), 1e-6f);
  EXPECT_FLOAT_EQ(state->lookX, 7.5f);
  EXPECT_FLOAT_EQ(state->lookY, -2);
  source->setAxis(kit::kMoveXAxis, -3);
  source->setAxis(kit::kMoveYAxis, 0);
  frame();
  EXPECT_FLOAT_EQ(state->moveX, -1);
  source->setAxis(kit::kMoveXAxis, 0.5f);
  frame();
  EXPECT_FLOAT_EQ(state->moveX, 0.5f);
}

TEST_F(Input, ReadingAgainInTheSameFrameChangesNothing) {
  source->press(kit::kJumpButton);
  frame();
  // A press flag lasts one frame, so a repeated refresh must notice that this frame has been read
  // already and leave the flag up.
  state->refresh();
  state->refresh();
  EXPECT_TRUE(state->jumpPress);
}

TEST_F(Input, SwitchedOffItReportsNothing) {
  source->press(kit::kFireButton);
  source->setAxis(kit::kMoveYAxis, 1);
  frame();
  state->setEnabled(false);
  // Switching off has to clear the fields at once, since no frame has run since the call.
  EXPECT_FALSE(state->fireHold);
  EXPECT_FLOAT_EQ(state->moveY, 0);
  frame();
  // Even an explicit refresh must not bring the values back while the component is off.
  state->refresh();
  EXPECT_FALSE(state->fireHold);
  // Fire and the axis were never let go at the source, so the next frame reports the hold again
  // without a new press.
  state->setEnabled(true);
  frame();
  EXPECT_TRUE(state->fireHold);
  EXPECT_FLOAT_EQ(state->moveY, 1);
}

}  // namespace
