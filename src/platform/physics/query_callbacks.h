#pragma once
// Platform-internal: Bullet result callbacks that apply the world's query filter.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <vector>

#include "platform/physics/collider_record.h"
#include "platform/physics/proxy_bits.h"

namespace platform::physics {

// Engines treat mesh triangles as one-sided for rays.
constexpr unsigned kRayFlags = btTriangleRaycastCallback::kF_FilterBackfaces;

class ClosestRayCallback final : public btCollisionWorld::ClosestRayResultCallback {
 public:
  ClosestRayCallback(const btVector3& from, const btVector3& to, const QueryFilter& filter)
      : ClosestRayResultCallback(from, to), filter_(filter) {
    m_flags = kRayFlags;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(proxy); }

 private:
  QueryFilter filter_;
};

// Keeps each collider's nearest hit, in the order Bullet first meets the colliders. Bullet
// finishes one collider before the next, so repeated hits of a mesh arrive together.
class EveryRayHitCallback final : public btCollisionWorld::RayResultCallback {
 public:
  struct Hit {
    const btCollisionObject* object;
    btScalar fraction;
    btVector3 normal;
  };

  explicit EveryRayHitCallback(const QueryFilter& filter) : filter_(filter) { m_flags = kRayFlags; }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    m_collisionObject = r.m_collisionObject;
    const btVector3 normal =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (!hits.empty() && hits.back().object == r.m_collisionObject) {
      if (r.m_hitFraction < hits.back().fraction)
        hits.back() = {r.m_collisionObject, r.m_hitFraction, normal};
    } else {
      hits.push_back({r.m_collisionObject, r.m_hitFraction, normal});
    }
    return m_closestHitFraction;  // stays 1: keep going to the end of the ray
  }

  std::vector<Hit> hits;

 private:
  QueryFilter filter_;
};

// Bullet reports a sweep that starts inside a collider at fraction 0; like the rays, such
// colliders are skipped so a sphere resting on the floor can still sweep along it.
class ClosestSweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  ClosestSweepCallback(const btVector3& from, const btVector3& to, const QueryFilter& filter)
      : ClosestConvexResultCallback(from, to), filter_(filter) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.accepts(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }

 private:
  QueryFilter filter_;
};

}  // namespace platform::physics
