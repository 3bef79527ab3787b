/*
 * Answers capsule sweeps, capsule proximity queries and downward rays against a Bullet world of
 * static boxes. Boxes are loaded first and finishLoading rebuilds the tree over them. Sweeps and
 * rays go through the world's own tests and turn a hit fraction into a distance. The proximity
 * query instead walks the broadphase and runs a closest-point algorithm on each box it meets,
 * using the world's dispatcher directly.
 */
#include "platform/physics/bullet_sweep_baseline.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/physics/bullet_box_world.h"
#include "platform/physics/bullet_convert.h"

namespace platform::physics {

namespace {

btCapsuleShape shapeOf(const Capsule& c) {
  return btCapsuleShape(c.radius, std::max(c.height - 2 * c.radius, 0.0f));
}

class StartsOutside final : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  using ClosestConvexResultCallback::ClosestConvexResultCallback;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    // A fraction of 0 means the capsule already touches this box at the start. Returning the
    // closest fraction unchanged records nothing and lets the sweep go on to boxes further along.
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
};

class ClosestPoints final : public btManifoldResult {
 public:
  ClosestPoints(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, float margin,
                std::vector<BulletSweepBaseline::Near>& out)
      : btManifoldResult(a, b), out_(out) {
    // Bullet's default threshold is 0; raising it to the margin makes the algorithm look for
    // points across a gap of that size.
    m_closestPointDistanceThreshold = margin;
  }
  void addContactPoint(const btVector3& normalOnB, const btVector3&, btScalar depth) override {
    // The depth is signed: positive for a gap, negative for overlap. With a margin of 0.1, depths
    // of 0.05 and -0.02 are kept and 0.15 is dropped.
    if (depth > m_closestPointDistanceThreshold) return;
    // Bullet's normal points from the second body to the first, which is the capsule here. If the
    // manifold holds the pair in the other order the normal is turned round, to keep it toward the
    // capsule.
    const bool swapped =
        m_manifoldPtr != nullptr && m_manifoldPtr->getBody0() != m_body0Wrap->getCollisionObject();
    out_.push_back({normalized(fromBullet(swapped ? -normalOnB : normalOnB)), depth});
  }

 private:
  std::vector<BulletSweepBaseline::Near>& out_;
};

}  // namespace

struct BulletSweepBaseline::Impl : BulletBoxWorld {};

BulletSweepBaseline::BulletSweepBaseline() : impl_(std::make_unique<Impl>()) {}
BulletSweepBaseline::~BulletSweepBaseline() = default;

void BulletSweepBaseline::addBox(const Vec3& center, const Quat& rotation,
                                 const Vec3& halfExtents) {
  auto shape = std::make_unique<btBoxShape>(toBullet(halfExtents));
  // Follows the margin rule of makeBox in collider_shape.cpp, so box edges are rounded alike in
  // both. Half extents of 2, 1 and 0.02 give 0.005, not 0.01.
  shape->setMargin(
      std::min(0.01f, 0.25f * std::min({halfExtents.x, halfExtents.y, halfExtents.z})));
  impl_->add(std::move(shape), center, rotation);
}

void BulletSweepBaseline::finishLoading() { impl_->broadphase.optimize(); }

std::optional<BulletSweepBaseline::Hit> BulletSweepBaseline::capsuleCast(const Capsule& capsule,
                                                                         const Vec3& dir,
                                                                         float distance) const {
  const btCapsuleShape shape = shapeOf(capsule);
  const btVector3 a = toBullet(capsule.center);
  const btVector3 b = toBullet(capsule.center + dir * distance);
  StartsOutside cb(a, b);
  // Both transforms have no rotation, so the capsule stays upright along y for the whole sweep.
  impl_->world.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), a),
                               btTransform(btQuaternion::getIdentity(), b), cb);
  if (!cb.hasHit()) return std::nullopt;
  // This is a world distance only if `dir` has length 1: a fraction of 0.25 on a cast of 8 gives
  // 2.
  return Hit{cb.m_closestHitFraction * distance, fromBullet(cb.m_hitPointWorld),
             normalized(fromBullet(cb.m_hitNormalWorld))};
}

void BulletSweepBaseline::capsuleNear(const Capsule& capsule, float margin,
                                      std::vector<Near>& out) const {
  out.clear();
  btCapsuleShape shape = shapeOf(capsule);
  // The query object is never added to the world; it only carries the shape and pose that the
  // wrappers below need.
  btCollisionObject query;
  query.setCollisionShape(&shape);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(capsule.center)));
  btVector3 lo, hi;
  shape.getAabb(query.getWorldTransform(), lo, hi);
  // Without this growth the broadphase could pass over boxes that lie within the margin but do not
  // touch the capsule's own bounds.
  lo -= btVector3(margin, margin, margin);
  hi += btVector3(margin, margin, margin);
  struct Visit final : btBroadphaseAabbCallback {
    Impl& s;
    const btCollisionObject& q;
    float margin;
    std::vector<Near>& out;
    Visit(Impl& s_, const btCollisionObject& q_, float m, std::vector<Near>& o)
        : s(s_), q(q_), margin(m), out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const btCollisionObjectWrapper a(nullptr, q.getCollisionShape(), &q, q.getWorldTransform(),
                                       -1, -1);
      const btCollisionObjectWrapper b(nullptr, other->getCollisionShape(), other,
                                       other->getWorldTransform(), -1, -1);
      btCollisionAlgorithm* algorithm =
          s.dispatcher.findAlgorithm(&a, &b, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
      if (algorithm == nullptr) return true;
      ClosestPoints result(&a, &b, margin, out);
      algorithm->processCollision(&a, &b, s.world.getDispatchInfo(), &result);
      // The algorithm lives in memory handed out by the dispatcher, so its destructor is called by
      // hand, and before the memory goes back. The destructor releases what the algorithm holds,
      // such as a manifold it made because none was passed in.
      algorithm->~btCollisionAlgorithm();
      s.dispatcher.freeCollisionAlgorithm(algorithm);
      return true;
    }
  } visit(*impl_, query, margin, out);
  impl_->broadphase.aabbTest(lo, hi, visit);
}

std::optional<BulletSweepBaseline::Hit> BulletSweepBaseline::below(const Vec3& from,
                                                                   float distance) const {
  const btVector3 a = toBullet(from);
  const btVector3 b = toBullet(from - Vec3::up() * distance);
  btCollisionWorld::ClosestRayResultCallback cb(a, b);
  impl_->world.rayTest(a, b, cb);
  if (!cb.hasHit()) return std::nullopt;
  return Hit{cb.m_closestHitFraction * distance, fromBullet(cb.m_hitPointWorld),
             normalized(fromBullet(cb.m_hitNormalWorld))};
}

}  // namespace platform::physics
