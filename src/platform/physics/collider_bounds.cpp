/*
 * Computes a collider's axis-aligned world box from its shape description and its object's pose,
 * without asking the physics world. Sizes follow the same scale rules as the shapes in
 * collider_shape.cpp, so a change there needs one here.
 */
#include "platform/physics/collider_bounds.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace platform {

namespace {

using physics::Bounds;

Vec3 absolute(const Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float component(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The world box around a box of half extents `h` centred at `c`, turned by `q`.
Bounds turnedBox(const Vec3& c, const Vec3& h, const Quat& q) {
  // Each turned axis adds its absolute reach along x, y and z. A unit-half-extent cube turned 45
  // degrees about y reaches 0.707 + 0.707 = 1.414 along x.
  const Vec3 ax = absolute(q * Vec3::right()) * h.x;
  const Vec3 ay = absolute(q * Vec3::up()) * h.y;
  const Vec3 az = absolute(q * Vec3::forward()) * h.z;
  const Vec3 extent = ax + ay + az;
  return {c - extent, c + extent};
}

}  // namespace

Bounds colliderBounds(const Collider& collider) {
  const GameObject& o = collider.gameObject();
  const physics::ShapeDesc d = collider.shapeDesc();
  const Vec3 scale = absolute(o.lossyScale());
  const Quat q = o.rotation();
  // The signed scale is used here, so a mirrored object moves the center to its other side; sizes
  // use the absolute scale.
  const Vec3 center = o.position() + q * scaled(d.center, o.lossyScale());
  switch (d.kind) {
    case physics::ShapeKind::Box:
      return turnedBox(center, scaled(absolute(d.halfExtents), scale), q);
    case physics::ShapeKind::Sphere: {
      const float r = std::fabs(d.radius) * std::max({scale.x, scale.y, scale.z});
      return {center - Vec3{r, r, r}, center + Vec3{r, r, r}};
    }
    case physics::ShapeKind::Capsule: {
      const int axis = std::clamp(d.axis, 0, 2);
      float across = 0;
      for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, component(scale, i));
      const float r = std::fabs(d.radius) * across;
      // The half height never drops below the radius. Radius 0.5 and height 2 along y under scale
      // (2, 1, 1) give r = 1 and half = 1, a sphere.
      const float half = std::max(std::fabs(d.height) * component(scale, axis) * 0.5f, r);
      Vec3 h{r, r, r};
      (axis == 0 ? h.x : axis == 1 ? h.y : h.z) = half;
      return turnedBox(center, h, q);
    }
    case physics::ShapeKind::Mesh: {
      if (d.vertices.empty()) return {center, center};
      // Starting from the first vertex keeps the world origin out of the box.
      Bounds b{o.transformPoint(d.vertices.front()), o.transformPoint(d.vertices.front())};
      for (const Vec3& v : d.vertices) {
        const Vec3 w = o.transformPoint(v);
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y), std::min(b.min.z, w.z)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y), std::max(b.max.z, w.z)};
      }
      return b;
    }
  }
  return {center, center};
}

}  // namespace platform
