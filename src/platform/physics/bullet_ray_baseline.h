#pragma once
// A bare Bullet collision world of static boxes with nothing of PhysicsWorld around it,
// for benchmarks that measure what PhysicsWorld adds to Bullet's own ray test. Built as its
// own library (platform_physics_bullet_baseline) so game code never links it and benchmarks
// never see a Bullet header.

#include <memory>

#include "platform/core/math.h"

namespace platform::physics {

class BulletRayBaseline {
 public:
  BulletRayBaseline();
  ~BulletRayBaseline();
  BulletRayBaseline(const BulletRayBaseline&) = delete;
  BulletRayBaseline& operator=(const BulletRayBaseline&) = delete;

  void addBox(const Vec3& center, const Quat& rotation, const Vec3& halfExtents);
  // Rebuilds the broadphase tree, as a Bullet user would once a level has loaded: a tree
  // grown box by box is deep and lopsided.
  void finishLoading();
  // btCollisionWorld::rayTest with a ClosestRayResultCallback from `from` to `to`; returns
  // the hit fraction, or a negative value for no hit.
  float closestRay(const Vec3& from, const Vec3& to) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::physics
