// PhysicsWorld's scene queries: rays, sphere and capsule sweeps, line casts, the colliders
// near a capsule, and bounds.

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/query_callbacks.h"
#include "platform/physics/round_shape_hit.h"
#include "platform/physics/world_state.h"

namespace platform::physics {

namespace {

struct Segment {
  btVector3 from;
  btVector3 to;
  float length;  // of from..to; distance = fraction * length
};

// Extra room around the broadphase box when clipping: a flat floor has a box of no
// thickness, and a ray clipped to end exactly on it would not cross it.
constexpr float kClipSlack = 0.01f;

// The part of origin + t * dir, t in [0, maxDistance], that lies inside everything the
// broadphase holds (grown by `grow` and the slack). Clipping keeps an infinite ray finite
// and keeps hit fractions precise; Bullet's tree visits nothing beyond it anyway.
std::optional<Segment> clipToWorld(const btBroadphaseInterface& broadphase, const Vec3& origin,
                                   const Vec3& dir, float maxDistance, float grow) {
  // Negated so that a NaN distance is refused along with zero and negative ones.
  if (!(maxDistance > 0) || dir == Vec3{}) return std::nullopt;
  btVector3 lo, hi;
  broadphase.getBroadphaseAabb(lo, hi);
  const btVector3 g(grow + kClipSlack, grow + kClipSlack, grow + kClipSlack);
  lo -= g;
  hi += g;
  float tMin = 0, tMax = maxDistance;
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {dir.x, dir.y, dir.z};
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this pair of faces is between them for its whole length or not at all, and
    // dividing by so small a component could give infinity or NaN.
    if (std::abs(d[axis]) < 1e-12f) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return std::nullopt;
      continue;
    }
    // With a box from -5 to 5 on x, an origin at -20, direction +1 and no grow, the slack gives t0
    // = 14.99 and t1 = 25.01, so an unlimited ray ends at 25.01.
    float t0 = (lo[axis] - o[axis]) / d[axis];
    float t1 = (hi[axis] - o[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    tMin = std::max(tMin, t0);
    tMax = std::min(tMax, t1);
    if (tMin > tMax) return std::nullopt;
  }
  // Only the far end is clipped: the segment still starts at the origin, so fraction times length
  // stays the distance travelled. tMax is a true length only because callers pass a normalized
  // direction.
  return Segment{toBullet(origin), toBullet(origin + dir * tMax), tMax};
}

// Bullet's hit, made exact where the collider is a sphere or capsule. `grow` is the radius
// of a swept sphere (0 for rays): the point then lies that far back from the sphere's center
// along the normal, on the collider's surface.
struct BulletHit {
  btScalar fraction;
  btVector3 point;
  btVector3 normal;
};
BulletHit exactWhereRound(const btCollisionObject& object, const Segment& seg, btScalar grow,
                          BulletHit hit) {
  if (const auto exact = roundShapeHit(object, seg.from, seg.to, grow)) {
    hit.fraction = exact->fraction;
    hit.normal = exact->normal;
    // This is the swept center at contact. For a sphere of radius 0.5 falling from y = 10 to y = 0
    // onto a sphere of radius 1 at the origin, the fraction is 0.85, the center is at 1.5 and the
    // point ends at y = 1.
    hit.point.setInterpolate3(seg.from, seg.to, exact->fraction);
    hit.point -= exact->normal * grow;
  }
  return hit;
}

// A query can narrow the world's trigger setting but not widen it: triggers count only when the
// world allows them and the query is not solid-only.
QueryFilter filterFor(const ShapeFilter& f, bool worldHitsTriggers) {
  return {f.layerMask, worldHitsTriggers && !f.solidOnly, f.ignoreBody};
}

RayHit makeHit(const btCollisionObject* object, const btVector3& point, const btVector3& normal,
               float distance) {
  // A collider without a body has bodyObject 0 and reports its own object as the hit object.
  const ColliderRecord& c = *colliderOf(object);
  return {fromBullet(point), normalized(fromBullet(normal)),
          distance,          c.id,
          c.desc.object,     c.desc.bodyObject != 0 ? c.desc.bodyObject : c.desc.object};
}

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 dir, float maxDistance,
                                            std::uint32_t layerMask) const {
  return raycast(origin, dir, maxDistance, ShapeFilter{layerMask, false, 0});
}

// Empty on a miss, and also when the distance is not positive or the ray passes by the world's
// box, in which case Bullet is not asked at all.
std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 dir, float maxDistance,
                                            const ShapeFilter& filter) const {
  Impl& s = *impl_;
  s.flush();
  const Vec3 d = normalized(dir);
  const auto seg = clipToWorld(s.broadphase, origin, d, maxDistance, 0);
  if (!seg) return std::nullopt;
  ClosestRayCallback cb(seg->from, seg->to, filterFor(filter, s.queriesHitTriggers));
  s.world.rayTest(seg->from, seg->to, cb);
  if (!cb.hasHit()) return std::nullopt;
  const BulletHit h =
      exactWhereRound(*cb.m_collisionObject, *seg, 0,
                      {cb.m_closestHitFraction, cb.m_hitPointWorld, cb.m_hitNormalWorld});
  return makeHit(cb.m_collisionObject, h.point, h.normal, h.fraction * seg->length);
}

// Hits keep the order in which the callback gathered them; a caller that wants the nearest first
// must sort.
std::vector<RayHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 dir, float maxDistance,
                                             std::uint32_t layerMask) const {
  Impl& s = *impl_;
  s.flush();
  std::vector<RayHit> out;
  const Vec3 d = normalized(dir);
  const auto seg = clipToWorld(s.broadphase, origin, d, maxDistance, 0);
  if (!seg) return out;
  EveryRayHitCallback cb({layerMask, s.queriesHitTriggers});
  s.world.rayTest(seg->from, seg->to, cb);
  out.reserve(cb.hits.size());
  for (const auto& raw : cb.hits) {
    btVector3 point;
    point.setInterpolate3(seg->from, seg->to, raw.fraction);
    const BulletHit h = exactWhereRound(*raw.object, *seg, 0, {raw.fraction, point, raw.normal});
    out.push_back(makeHit(raw.object, h.point, h.normal, h.fraction * seg->length));
  }
  return out;
}

std::optional<RayHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 dir,
                                               float maxDistance, std::uint32_t layerMask) const {
  Impl& s = *impl_;
  s.flush();
  const Vec3 d = normalized(dir);
  const float r = std::abs(radius);
  // The clip follows the sphere's center, which may be up to r outside the box while its surface
  // touches something, so the box grows by r.
  const auto seg = clipToWorld(s.broadphase, origin, d, maxDistance, r);
  // A negative radius was taken by magnitude above; zero and NaN give no hit.
  if (!seg || !(r > 0)) return std::nullopt;
  const btSphereShape sphere(r);
  const btTransform from(btQuaternion::getIdentity(), seg->from);
  const btTransform to(btQuaternion::getIdentity(), seg->to);
  ClosestSweepCallback cb(seg->from, seg->to, {layerMask, s.queriesHitTriggers});
  s.world.convexSweepTest(&sphere, from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  const BulletHit h =
      exactWhereRound(*cb.m_hitCollisionObject, *seg, r,
                      {cb.m_closestHitFraction, cb.m_hitPointWorld, cb.m_hitNormalWorld});
  return makeHit(cb.m_hitCollisionObject, h.point, h.normal, h.fraction * seg->length);
}

// The segment's length is the ray's limit, so nothing past `to` is reported. Equal ends give
// length 0, which the ray refuses, and *hit is left untouched on a miss.
bool PhysicsWorld::linecast(Vec3 from, Vec3 to, std::uint32_t layerMask, RayHit* hit) const {
  const Vec3 delta = to - from;
  const float length = platform::length(delta);
  const auto found = raycast(from, delta, length, layerMask);
  if (found && hit != nullptr) *hit = *found;
  return found.has_value();
}

namespace {

// Bullet's capsule: its height is the cylinder between the cap centers.
btCapsuleShape bulletCapsule(const Capsule& c, float& radius) {
  radius = std::abs(c.radius);
  // A height of 2 with radius 0.5 leaves a cylinder of 1; a height of 0.6 would leave -0.4, which
  // becomes 0 and makes the capsule a sphere.
  return btCapsuleShape(radius, std::max(std::abs(c.height) - 2.0f * radius, 0.0f));
}

// The closest points of the query shape and one collider, as Bullet's algorithm for the pair
// reports them, turned so that the normal points at the query shape whichever side the
// algorithm put it on.
class ClosestPointsResult final : public btManifoldResult {
 public:
  // The query must come first and the collider second, as addContactPoint takes the collider's
  // record from the second wrapper.
  ClosestPointsResult(const btCollisionObjectWrapper* query, const btCollisionObjectWrapper* other,
                      float margin, std::vector<ShapeContact>& out)
      : btManifoldResult(query, other), out_(out) {
    // Bullet's closest-point algorithms read this as the gap up to which they still report points.
    m_closestPointDistanceThreshold = margin;
  }
  void addContactPoint(const btVector3& normalOnB, const btVector3& pointOnB,
                       btScalar depth) override {
    // The depth is a signed distance: negative when the shapes overlap, positive across a gap.
    if (depth > m_closestPointDistanceThreshold) return;
    const bool swapped =
        m_manifoldPtr != nullptr && m_manifoldPtr->getBody0() != m_body0Wrap->getCollisionObject();
    const btVector3 normal = swapped ? -normalOnB : normalOnB;
    // Bullet gives the point on the second body. When that is the query shape, moving by depth
    // along the normal crosses to the collider, so the reported point lies on the collider's
    // surface either way.
    const btVector3 point = swapped ? pointOnB + normalOnB * depth : pointOnB;
    const ColliderRecord& c = *colliderOf(m_body1Wrap->getCollisionObject());
    out_.push_back({fromBullet(point), normalized(fromBullet(normal)), depth, c.id, c.desc.object,
                    c.desc.bodyObject != 0 ? c.desc.bodyObject : c.desc.object});
  }

 private:
  std::vector<ShapeContact>& out_;
};

// Bullet's own contact test looks only where the query shape's box reaches; the box here is
// grown by the margin, so colliders a little apart are found too.
class NearbyColliders final : public btBroadphaseAabbCallback {
 public:
  NearbyColliders(btCollisionDispatcher& dispatcher, const btDispatcherInfo& info,
                  const btCollisionObject& query, const QueryFilter& filter, float margin,
                  std::vector<ShapeContact>& out)
      : dispatcher_(dispatcher),
        info_(info),
        query_(query),
        filter_(filter),
        margin_(margin),
        out_(out) {}

  // Returns true on every path, as a refused collider must not end the walk over the others.
  bool process(const btBroadphaseProxy* proxy) override {
    if (!filter_.accepts(proxy)) return true;
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionObjectWrapper a(nullptr, query_.getCollisionShape(), &query_,
                                     query_.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper b(nullptr, other->getCollisionShape(), other,
                                     other->getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm =
        dispatcher_.findAlgorithm(&a, &b, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (algorithm == nullptr) return true;
    ClosestPointsResult result(&a, &b, margin_, out_);
    algorithm->processCollision(&a, &b, info_, &result);
    // The algorithm sits in memory that belongs to the dispatcher, so it is destroyed by hand and
    // then returned there instead of being deleted. The destructor must run first, as it releases
    // what the algorithm holds.
    algorithm->~btCollisionAlgorithm();
    dispatcher_.freeCollisionAlgorithm(algorithm);
    return true;
  }

 private:
  btCollisionDispatcher& dispatcher_;
  const btDispatcherInfo& info_;
  const btCollisionObject& query_;
  QueryFilter filter_;
  float margin_;
  std::vector<ShapeContact>& out_;
};

}  // namespace

std::optional<RayHit> PhysicsWorld::capsuleCast(const Capsule& capsule, Vec3 dir, float maxDistance,
                                                const ShapeFilter& filter) const {
  Impl& s = *impl_;
  s.flush();
  float r = 0;
  const btCapsuleShape shape = bulletCapsule(capsule, r);
  if (!(r > 0)) return std::nullopt;
  const Vec3 d = normalized(dir);
  // Half the full height, or the radius if larger, is the farthest the surface gets from the
  // center: 1 for height 2 and radius 0.5. Using it on all axes only makes the clip looser.
  const float reach = std::max(r, 0.5f * std::abs(capsule.height));
  const auto seg = clipToWorld(s.broadphase, capsule.center, d, maxDistance, reach);
  if (!seg) return std::nullopt;
  const btTransform from(btQuaternion::getIdentity(), seg->from);
  const btTransform to(btQuaternion::getIdentity(), seg->to);
  ClosestSweepCallback cb(seg->from, seg->to, filterFor(filter, s.queriesHitTriggers));
  s.world.convexSweepTest(&shape, from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  // The distance is how far the capsule's center travels. Bullet's hit is used as it is, without
  // the exact step that rays and spheres get.
  return makeHit(cb.m_hitCollisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                 cb.m_closestHitFraction * seg->length);
}

void PhysicsWorld::capsuleContacts(const Capsule& capsule, float margin, const ShapeFilter& filter,
                                   std::vector<ShapeContact>& out) const {
  // Cleared before any early return, so a zero radius leaves an empty list and not the last call's
  // contacts. One collider may add several entries, one for each point reported within the margin.
  out.clear();
  Impl& s = *impl_;
  s.flush();
  float r = 0;
  btCapsuleShape shape = bulletCapsule(capsule, r);
  if (!(r > 0)) return;
  btCollisionObject query;
  query.setCollisionShape(&shape);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(capsule.center)));
  // A negative margin counts as 0, which leaves only shapes that touch or overlap.
  const float reach = std::max(margin, 0.0f);
  btVector3 lo, hi;
  shape.getAabb(query.getWorldTransform(), lo, hi);
  lo -= btVector3(reach, reach, reach);
  hi += btVector3(reach, reach, reach);
  NearbyColliders nearby(s.dispatcher, s.world.getDispatchInfo(), query,
                         filterFor(filter, s.queriesHitTriggers), reach, out);
  s.broadphase.aabbTest(lo, hi, nearby);
}

Bounds PhysicsWorld::bounds(ColliderId id) const {
  Impl& s = *impl_;
  const ColliderRecord* c = s.find(id);
  if (c == nullptr) return {};
  s.flush();
  btVector3 lo, hi;
  // Measured from the shape at its transform, not read from the broadphase, so a collider that is
  // not in the world has bounds too. An unknown id has already returned a default Bounds.
  c->shape.bullet()->getAabb(c->object.getWorldTransform(), lo, hi);
  return {fromBullet(lo), fromBullet(hi)};
}

std::optional<Bounds> PhysicsWorld::worldBounds() const {
  Impl& s = *impl_;
  s.flush();
  std::optional<Bounds> out;
  for (const auto& [id, c] : s.colliders) {
    if (!c->inWorld) continue;
    btVector3 lo, hi;
    c->shape.bullet()->getAabb(c->object.getWorldTransform(), lo, hi);
    // The first box starts the union, because merging into a default Bounds would stretch the
    // result to include that default. With no collider in the world the result stays empty.
    if (!out) {
      out = Bounds{fromBullet(lo), fromBullet(hi)};
      continue;
    }
    lo.setMin(toBullet(out->min));
    hi.setMax(toBullet(out->max));
    *out = {fromBullet(lo), fromBullet(hi)};
  }
  return out;
}

}  // namespace platform::physics
