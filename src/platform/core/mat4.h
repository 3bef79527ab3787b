#pragma once
// A 4x4 matrix in the engine's left-handed frame (x right, y up, z forward): model matrices
// that place an object's or a joint's points, world to camera and camera to clip space. The
// window draws with them and the animation turns a skeleton's pose into them, so they live
// here, beside the vectors and rotations they are made of.

#include "platform/core/math.h"

namespace platform {

// Row-major 4x4 matrix acting on column vectors.
struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  Mat4 operator*(const Mat4& o) const;
  // x, y, z and w of the product with (v, 1).
  void apply(const Vec3& v, float out[4]) const;
  // The product with (v, 1) without the divide: for matrices whose last row is (0, 0, 0, 1).
  Vec3 transformPoint(const Vec3& v) const;
  // The product with (v, 0): a direction, moved by the linear part only.
  Vec3 transformVector(const Vec3& v) const;

  // World to camera: x right, y up, z along the view.
  static Mat4 view(const Vec3& eye, const Quat& rotation);
  // Camera space to clip space; after the divide by w, x and y run -1..1 across the view and
  // z -1..1 from the near to the far plane.
  static Mat4 perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);
  // A box of view space (x, y within +-halfWidth, +-halfHeight, z from nearPlane to farPlane)
  // onto clip space -1..1 on every axis: a sun's shadow view.
  static Mat4 orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane);
  // p -> position + rotation * (scale * p), as an object places its local points.
  static Mat4 pose(const Vec3& position, const Quat& rotation, const Vec3& scale = Vec3::one());
};

}  // namespace platform
