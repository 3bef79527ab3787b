#pragma once
// The window's view maths, in the engine's left-handed frame (x right, y up, z forward): the
// engine's matrices (platform/core/mat4.h) and where a world point lands in the window.

#include <optional>

#include "platform/core/mat4.h"
#include "platform/core/math.h"

namespace front {

using platform::Color;
using platform::Quat;
using platform::Vec3;

struct Vec2 {
  float x = 0, y = 0;
};

using platform::Mat4;

// A world point seen through `viewProjection` in window pixels (y down), or nullopt when it
// lies behind the eye.
std::optional<Vec2> toWindow(const Mat4& viewProjection, const Vec3& world, float width,
                             float height);

}  // namespace front
