#pragma once
// "WeaponSway": on the weapon object, lags the weapon behind view turns and movement so that
// it sways in the hand. Its two local offsets are added to the weapon object's rest
// position; the camera disables the sway and zeroes them in third person.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace kit {

class InputState;

class WeaponSway final : public platform::Component {
 public:
  platform::Ref<InputState> input;

  // ---- settings (level data) ----
  float swayAmount = 0.002f;  // metres per degree of view turn this frame
  float maxSway = 0.06f;
  float smoothing = 8.0f;  // 1/s

  // ---- state ----
  platform::Vec3 restPosition;  // the weapon object's local position when the sway started
  platform::Vec3 swayOffset;    // lag behind view turns
  platform::Vec3 bobOffset;     // lag behind movement

  void start() override;
  void update() override;
  void onDisable() override;
  static void describe(platform::ClassBuilder<WeaponSway>& b);

 private:
  bool started_ = false;
};

}  // namespace kit
