#pragma once
// The axis-aligned world box around one collider, for editor outlines: the collider's shape
// under its object's pose and lossy scale.

#include "platform/core/math.h"

namespace platform {
class Collider;
}

namespace game {

struct WorldBounds {
  platform::Vec3 min;
  platform::Vec3 max;
  platform::Vec3 center() const { return (min + max) * 0.5f; }
  platform::Vec3 size() const { return max - min; }
};

WorldBounds worldBounds(const platform::Collider& collider);

}  // namespace game
