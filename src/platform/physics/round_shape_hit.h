#pragma once
// Platform-internal: exact ray and sphere-sweep hits on spheres and capsules. Bullet's ray
// test converges on round surfaces iteratively and stops a couple of millimetres short,
// with normals off by a degree; these shapes have closed-form answers, so the nearest hit
// Bullet finds on one is recomputed exactly.

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <optional>

namespace platform::physics {

struct RoundShapeHit {
  btScalar fraction;  // of from..to
  btVector3 normal;   // unit, on the collider's surface
};

// First point where the segment from..to meets the collider's sphere or capsule grown by
// `grow` (a swept sphere's radius, or 0 for a ray). Nullopt for other shapes, for a
// segment that starts inside, and for a miss, so callers keep Bullet's answer then.
std::optional<RoundShapeHit> roundShapeHit(const btCollisionObject& object, const btVector3& from,
                                           const btVector3& to, btScalar grow);

}  // namespace platform::physics
