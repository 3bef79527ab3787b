#pragma once
// The window's walker: a person plays a level by walking the "Player" object over the ground
// plane relative to where it faces and turning it about the vertical. Solid colliders stop
// it (it slides along walls); triggers do not, so that pickups and doors still fire.

#include "desktop/scene_view.h"

namespace platform {
class GameObject;
class PhysicsSystem;
}  // namespace platform

namespace desktop {

struct WalkIntent {
  float forward = 0;     // -1..1: back or forth
  float right = 0;       // -1..1: sideways
  float yawDegrees = 0;  // turn this frame, clockwise seen from above
};

inline constexpr float kWalkSpeed = 4.0f;  // metres per second

void walk(platform::GameObject& body, const WalkIntent& intent, float seconds,
          const platform::PhysicsSystem* physics);

// The same for the free overview camera of a scene without a player (no collision).
void fly(Camera& camera, const WalkIntent& intent, float seconds);

}  // namespace desktop
