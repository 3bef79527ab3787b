#pragma once
// "LookController": turns the camera rig from the look input. On the rig object (the main
// camera's parent). Yaw turns about the vertical, pitch up (positive) and down; recoil is
// added on top and recovers over time. In first person it sets the rig's rotation to
// (-(pitch + pitchRecoil), yaw + yawRecoil, 0) every frame; while `thirdPerson` is set the
// camera controller places the rig and the camera itself and this component only keeps the
// angles. The player's walking direction follows `yaw`.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace kit {

class InputState;

class LookController final : public platform::Component {
 public:
  // ---- references and settings (level data) ----
  platform::Ref<InputState> input;
  float sensitivity = 1.0f;  // scale on the look axes
  float minPitch = -85.0f;
  float maxPitch = 85.0f;
  float recoilRecovery = 8.0f;  // 1/s: how fast recoil returns to 0

  // ---- state the camera reads and writes ----
  float yaw = 0;    // degrees
  float pitch = 0;  // degrees, up positive, within [minPitch, maxPitch]
  float pitchRecoil = 0;
  float yawRecoil = 0;
  float yawDelta = 0;  // yaw turned this frame
  // The rig's rotation when the component started, and the yaw and pitch parts of the last
  // rotation it applied; the camera resets them to the identity when it returns to first
  // person.
  platform::Quat originalRotation;
  platform::Quat yawRotation;
  platform::Quat pitchRotation;
  float lastMovedTime = 0;  // game time the player last turned the view
  bool thirdPerson = false;
  bool idleRotate = false;  // third person: the camera orbits alone, the body stays

  void start() override;
  void update() override;
  static void describe(platform::ClassBuilder<LookController>& b);

  // A weapon's kick: degrees added to the recoil.
  void kick(float pitchDegrees, float yawDegrees);
  // Sets the view at once (spawn points, scripts).
  void setView(float yawDegrees, float pitchDegrees);
  // The level direction the view faces, on the ground plane: where "forward" walks.
  platform::Vec3 walkForward() const;

 private:
  void apply();
};

}  // namespace kit
