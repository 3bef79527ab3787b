#pragma once
// Shared by the camera controller's files: the objects and kit roles one frame step works
// on, resolved once at its top, and the moment comparisons of the frame clock.

#include <optional>

#include "kit/aim_bob.h"
#include "kit/input_state.h"
#include "kit/look_controller.h"
#include "kit/player_arsenal.h"
#include "kit/player_motor.h"
#include "kit/player_vitals.h"
#include "kit/view_anim_values.h"
#include "kit/weapon_sway.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace game {

class CameraControl;

// Everything set-up found, alive this frame. The weapon behaviour may be missing (no
// weapon, or the arsenal has not chosen one yet).
struct CameraParts {
  platform::GameObject& self;    // the controller's own object
  platform::GameObject& camera;  // the main camera (the same object in a sound rig)
  platform::GameObject& rig;     // the main camera's parent
  platform::GameObject& player;
  kit::PlayerMotor& motor;
  kit::AimBob& bob;
  kit::LookController& look;
  kit::PlayerVitals& vitals;
  kit::InputState& input;
  kit::WeaponSway& sway;
  kit::ViewAnimValues& anim;
  kit::PlayerArsenal& arsenal;

  bool aiming() const { return vitals.zoomed; }
};

// Null when set-up has not run or something it found is gone.
std::optional<CameraParts> resolveParts(const CameraControl& control);

}  // namespace game
