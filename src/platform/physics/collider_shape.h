#pragma once
// Platform-internal: the Bullet shape of one collider at one scale. Scale is baked into the
// shape rather than left to Bullet's local scaling, because engines scale a capsule's
// radius and height differently from a plain per-axis stretch.

#include <memory>

#include "platform/physics/physics_types.h"

class btCollisionShape;

namespace platform::physics {

struct TriangleMesh;

class ColliderShape {
 public:
  // scale is taken by magnitude per axis.
  ColliderShape(const ShapeDesc& desc, const Vec3& scale);
  ~ColliderShape();
  ColliderShape(ColliderShape&&) noexcept;
  ColliderShape& operator=(ColliderShape&&) noexcept;

  // Rebuilds for a new scale. A mesh keeps its BVH and swaps only the scaling wrapper.
  void rescale(const ShapeDesc& desc, const Vec3& scale);
  const Vec3& scale() const { return scale_; }
  btCollisionShape* bullet() const { return active_; }

 private:
  Vec3 scale_;
  std::unique_ptr<TriangleMesh> mesh_;
  std::unique_ptr<btCollisionShape> owned_;
  btCollisionShape* active_ = nullptr;
};

}  // namespace platform::physics
