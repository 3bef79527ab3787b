/*
 * Forwards boxes and closest-hit rays to a Bullet world kept behind the Impl pointer. Boxes go in
 * first, finishLoading rebuilds the tree over them, then rays are cast.
 */
#include "platform/physics/bullet_ray_baseline.h"

#include <btBulletCollisionCommon.h>

#include <memory>

#include "platform/physics/bullet_box_world.h"
#include "platform/physics/bullet_convert.h"

namespace platform::physics {

struct BulletRayBaseline::Impl : BulletBoxWorld {};

BulletRayBaseline::BulletRayBaseline() : impl_(std::make_unique<Impl>()) {}
BulletRayBaseline::~BulletRayBaseline() = default;

void BulletRayBaseline::addBox(const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
  impl_->add(std::make_unique<btBoxShape>(toBullet(halfExtents)), center, rotation);
}

void BulletRayBaseline::finishLoading() { impl_->broadphase.optimize(); }

float BulletRayBaseline::closestRay(const Vec3& from, const Vec3& to) const {
  const btVector3 a = toBullet(from), b = toBullet(to);
  btCollisionWorld::ClosestRayResultCallback cb(a, b);
  impl_->world.rayTest(a, b, cb);
  // The fraction runs from 0 at `from` to 1 at `to`: a hit 5 units along a 20 unit ray gives 0.25.
  return cb.hasHit() ? cb.m_closestHitFraction : -1.0f;
}

}  // namespace platform::physics
