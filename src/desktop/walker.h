#pragma once
// The window's stand-in for the player's movement until the shooter kit's player takes
// over: it reads the touch-input layer's axes as the kit will ("Horizontal" and "Vertical"
// walk relative to where the player faces, "Look X" turns the body about the vertical,
// "Look Y" tilts the head, "Sprint" held runs) and moves the "Player" object over the
// ground. Solid colliders stop it (it slides along walls); triggers do not, so that pickups
// and doors still fire. It moves in game time, so a paused game holds the player.

#include "desktop/camera_choice.h"

namespace platform {
class GameObject;
class Input;
class PhysicsSystem;
}  // namespace platform

namespace desktop {

inline constexpr float kWalkSpeed = 4.0f;    // metres per second
inline constexpr float kSprintSpeed = 6.5f;  // with "Sprint" held
inline constexpr float kHeadTilt = 85.0f;    // degrees up or down at most

// `seconds`: this frame's game time.
void walk(platform::GameObject& body, const platform::Input& input, float seconds,
          const platform::PhysicsSystem* physics);

// The same for the free overview camera of a scene without a player (no collision).
void fly(Camera& camera, const platform::Input& input, float seconds);

}  // namespace desktop
