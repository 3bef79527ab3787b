#pragma once
// The player as the bot knows it: where its capsule stands, which way its view looks, how
// fast it walks, and its weapon. Found anew each frame from the object tagged "Player" and
// the kit roles on it; the bot reads them and never writes them.

#include <optional>
#include <string>

#include "platform/core/math.h"
#include "platform/navigation/navigation.h"

namespace platform {
class Engine;
class GameObject;
class CharacterController;
}  // namespace platform

namespace kit {
class PlayerMotor;
class LookController;
class PlayerArsenal;
class PlayerVitals;
class WeaponState;
}  // namespace kit

namespace bot {

struct Body {
  platform::GameObject* player = nullptr;
  const platform::CharacterController* capsule = nullptr;
  const kit::PlayerMotor* motor = nullptr;  // null: input cannot move this player
  const kit::LookController* look = nullptr;
  const kit::PlayerVitals* vitals = nullptr;
  const kit::PlayerArsenal* arsenal = nullptr;
  // Where the view (and the shots) start: the main camera, else the look controller's
  // object, else the player.
  const platform::GameObject* view = nullptr;

  platform::Vec3 feet() const;  // the bottom of the capsule, under its centre
  float radius() const;
  float height() const;
  float walkSpeed() const;
  float sprintSpeed() const;
  // The highest ledge the player steps up without jumping, and the highest a jump clears.
  float stepHeight() const;
  float jumpHeight() const;
  float jumpSpeed() const;  // upward at take-off
  float gravity() const;
  // How far a jump at a sprint carries over flat ground: the sprint speed for the time in the
  // air.
  float sprintJumpLength() const;
  bool grounded() const;
  // How fast the body moves over the ground now, and its velocity.
  float groundSpeed() const;
  platform::Vec3 velocity() const;
  // The view's direction as the look role holds it, recoil included (degrees).
  float viewYaw() const;
  float viewPitch() const;
  float lookSensitivity() const;
  platform::Vec3 eye() const;
  // The size the planner keeps clear for this player, the step it walks up, and what its jump
  // clears (the links of its mesh), with room to spare for the bot's timing.
  platform::NavWalker walker() const;
  const kit::WeaponState* weapon() const;
  bool dead() const;
};

// Null player when the scene has no object tagged "Player". `why` says what keeps input
// from moving it, when something does.
Body findBody(const platform::Engine& engine, std::string* why);

}  // namespace bot
