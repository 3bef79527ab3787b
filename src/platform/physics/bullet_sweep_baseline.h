#pragma once
// A bare Bullet collision world of static boxes answering the character mover's three
// questions (a capsule swept, the solids near a capsule, the first solid below a point) with
// Bullet's own calls and nothing of PhysicsWorld around them, for the benchmark that measures
// what the engine and the player's motor add to the same moves. Part of the benchmark-only
// library platform_physics_bullet_baseline.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/physics_types.h"

namespace platform::physics {

class BulletSweepBaseline {
 public:
  struct Hit {
    float distance;
    Vec3 point;
    Vec3 normal;
  };
  struct Near {
    Vec3 normal;  // toward the capsule
    float separation;
  };

  BulletSweepBaseline();
  ~BulletSweepBaseline();
  BulletSweepBaseline(const BulletSweepBaseline&) = delete;
  BulletSweepBaseline& operator=(const BulletSweepBaseline&) = delete;

  void addBox(const Vec3& center, const Quat& rotation, const Vec3& halfExtents);
  // Rebuilds the broadphase tree once the level has loaded, as a Bullet user would.
  void finishLoading();

  // btCollisionWorld::convexSweepTest of a capsule, skipping what it starts in.
  std::optional<Hit> capsuleCast(const Capsule& capsule, const Vec3& dir, float distance) const;
  // The broadphase's boxes grown by the margin, and Bullet's closest-point algorithm for each.
  void capsuleNear(const Capsule& capsule, float margin, std::vector<Near>& out) const;
  // btCollisionWorld::rayTest straight down with a ClosestRayResultCallback.
  std::optional<Hit> below(const Vec3& from, float distance) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::physics
