// PhysicsWorld's scene queries: rays, sphere sweeps, line casts and bounds.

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
    if (std::abs(d[axis]) < 1e-12f) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return std::nullopt;
      continue;
    }
    float t0 = (lo[axis] - o[axis]) / d[axis];
    float t1 = (hi[axis] - o[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    tMin = std::max(tMin, t0);
    tMax = std::min(tMax, t1);
    if (tMin > tMax) return std::nullopt;
  }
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
    hit.point.setInterpolate3(seg.from, seg.to, exact->fraction);
    hit.point -= exact->normal * grow;
  }
  return hit;
}

RayHit makeHit(const btCollisionObject* object, const btVector3& point, const btVector3& normal,
               float distance) {
  const ColliderRecord& c = *colliderOf(object);
  return {fromBullet(point), normalized(fromBullet(normal)),
          distance,          c.id,
          c.desc.object,     c.desc.bodyObject != 0 ? c.desc.bodyObject : c.desc.object};
}

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 dir, float maxDistance,
                                            std::uint32_t layerMask) const {
  Impl& s = *impl_;
  s.flush();
  const Vec3 d = normalized(dir);
  const auto seg = clipToWorld(s.broadphase, origin, d, maxDistance, 0);
  if (!seg) return std::nullopt;
  ClosestRayCallback cb(seg->from, seg->to, {layerMask, s.queriesHitTriggers});
  s.world.rayTest(seg->from, seg->to, cb);
  if (!cb.hasHit()) return std::nullopt;
  const BulletHit h =
      exactWhereRound(*cb.m_collisionObject, *seg, 0,
                      {cb.m_closestHitFraction, cb.m_hitPointWorld, cb.m_hitNormalWorld});
  return makeHit(cb.m_collisionObject, h.point, h.normal, h.fraction * seg->length);
}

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
  const auto seg = clipToWorld(s.broadphase, origin, d, maxDistance, r);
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

bool PhysicsWorld::linecast(Vec3 from, Vec3 to, std::uint32_t layerMask, RayHit* hit) const {
  const Vec3 delta = to - from;
  const float length = platform::length(delta);
  const auto found = raycast(from, delta, length, layerMask);
  if (found && hit != nullptr) *hit = *found;
  return found.has_value();
}

Bounds PhysicsWorld::bounds(ColliderId id) const {
  Impl& s = *impl_;
  const ColliderRecord* c = s.find(id);
  if (c == nullptr) return {};
  s.flush();
  btVector3 lo, hi;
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
