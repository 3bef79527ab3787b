#pragma once
// "InputState": the player's input for this frame, read once from the touch-input layer at
// the start of the frame's updates so that every kit role and the camera see the same
// flags. Pressed flags are true in the frame the button went down; held flags while it is
// down. A disabled InputState reads nothing and reports no input (menus, cut scenes).

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace kit {

class InputState final : public platform::Component {
 public:
  // Move axes, -1..1 (x right, y forward), clamped to the unit disc.
  float moveX = 0;
  float moveY = 0;
  // View turn requested this frame, degrees (x right, y up).
  float lookX = 0;
  float lookY = 0;

  bool firePress = false;
  bool fireHold = false;
  bool fireRelease = false;  // "Fire" came up this frame
  bool grenadeHold = false;
  bool meleePress = false;
  bool aimHold = false;
  bool jumpPress = false;
  bool crouchPress = false;
  bool pronePress = false;
  bool sprintHold = false;
  bool leanLeftHold = false;
  bool leanRightHold = false;
  bool toggleCameraPress = false;  // the camera button went down this frame
  bool toggleCameraHold = false;   // the camera button is down
  bool usePress = false;
  bool useHold = false;
  bool reloadPress = false;
  bool nextWeaponPress = false;
  bool orderPress = false;

  void update() override;
  void onDisable() override;
  static void describe(platform::ClassBuilder<InputState>& b);

  // Reads the touch-input layer now (the update does this once per frame; roles that run
  // before it in the frame may call it, it is idempotent within a frame).
  void refresh();

 private:
  void clear();
  std::uint64_t readFrame_ = ~std::uint64_t{0};
};

}  // namespace kit
