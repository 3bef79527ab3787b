#pragma once
// Where the window looks from, first match:
//   1. the engine's main camera (the first active object tagged "MainCamera" with an enabled
//      Camera, whose field of view and clip planes the view takes), else an object tagged
//      "MainCamera", else one named "Main Camera" or "Camera". Once a camera controller
//      ("CameraControl") sits on it, its pose is the view and nothing here changes it;
//   2. the first active child of the object tagged "Player" (its head);
//   3. the player at eye height (just under the top of its character capsule, or 1.6 m up);
//   4. an overview of the colliders, from above and behind their middle.
// A view from the player (rules 2 and 3) can be switched to the window's own third person:
// behind the head and over its right shoulder, looking where the head looks, pulled in front
// of solid things in between.

#include <string>

#include "front/view_math.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace front {

struct Camera {
  Vec3 position;
  Quat rotation;
  float verticalFov = 60;
  float nearPlane = 0.05f;
  float farPlane = 1000;
  // Where it came from: an object's path, "/Player (eyes)", "... (third person)", "overview".
  std::string source;
  bool overview = false;
  // A camera controller places it: the window only looks through it.
  bool controlled = false;
  // The view is the player's own (rules 2 and 3), so the window's third person applies.
  bool fromPlayer = false;
};

// The player, whose body third person shows: tagged "Player", else named "Player".
platform::GameObject* findPlayer(const platform::Engine& engine);
// The player when the shooter kit's motor moves it by input (an enabled PlayerMotor on it),
// else null: then nothing in the scene answers the movement axes.
platform::GameObject* findMovablePlayer(const platform::Engine& engine);
// The player's head: its first active child, or null.
platform::GameObject* playerHead(const platform::GameObject& player);

Camera chooseCamera(const platform::Engine& engine, bool thirdPerson = false);

// How far behind, above and to the right of the head the window's third person sits.
inline constexpr float kThirdPersonDistance = 3.6f;
inline constexpr float kThirdPersonRise = 0.8f;
inline constexpr float kThirdPersonSide = 0.6f;

}  // namespace front
