#pragma once
// The window's matrices, in the engine's left-handed frame (x right, y up, z forward): world
// to camera, camera to clip space, and the model matrices of the shapes it draws.

#include <optional>

#include "platform/core/math.h"

namespace front {

using platform::Color;
using platform::Quat;
using platform::Vec3;

struct Vec2 {
  float x = 0, y = 0;
};

// Row-major 4x4 matrix acting on column vectors.
struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  Mat4 operator*(const Mat4& o) const;
  // x, y, z and w of the product with (v, 1).
  void apply(const Vec3& v, float out[4]) const;
  // The product with (v, 1) without the divide: for matrices whose last row is (0, 0, 0, 1).
  Vec3 transformPoint(const Vec3& v) const;

  // World to camera: x right, y up, z along the view.
  static Mat4 view(const Vec3& eye, const Quat& rotation);
  // Camera space to clip space; after the divide by w, x and y run -1..1 across the view and
  // z -1..1 from the near to the far plane.
  static Mat4 perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);
  // p -> position + rotation * (scale * p), as an object places its local points.
  static Mat4 pose(const Vec3& position, const Quat& rotation, const Vec3& scale = Vec3::one());
};

// A world point seen through `viewProjection` in window pixels (y down), or nullopt when it
// lies behind the eye.
std::optional<Vec2> toWindow(const Mat4& viewProjection, const Vec3& world, float width,
                             float height);

}  // namespace front
