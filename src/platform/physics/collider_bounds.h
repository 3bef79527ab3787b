#pragma once
// The axis-aligned world box around one collider: its shape under its object's pose and
// lossy scale, as the physics world places it. For editor outlines, and for code that needs
// to know where a volume lies (a trigger the player must stand in).

#include "platform/physics/physics_types.h"

namespace platform {

class Collider;

physics::Bounds colliderBounds(const Collider& collider);

}  // namespace platform
