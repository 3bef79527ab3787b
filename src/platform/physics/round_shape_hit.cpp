#include "platform/physics/round_shape_hit.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cmath>

namespace platform::physics {

namespace {

// Entry distance along the unit direction `dir` into a sphere, if the ray starts outside it
// and meets it.
std::optional<btScalar> enterSphere(const btVector3& origin, const btVector3& dir,
                                    const btVector3& center, btScalar radius) {
  const btVector3 oc = origin - center;
  const btScalar c = oc.dot(oc) - radius * radius;
  if (c <= 0) return std::nullopt;  // starts inside
  const btScalar b = oc.dot(dir);
  const btScalar h = b * b - c;
  if (b >= 0 || h < 0) return std::nullopt;
  return -b - std::sqrt(h);
}

// A capsule is the union of its two end spheres and the cylinder between them, so the ray
// enters it where it first enters any of the three; the cylinder counts only along its
// length, its flat ends lying inside the spheres.
std::optional<btScalar> enterCapsule(const btVector3& origin, const btVector3& dir,
                                     const btVector3& p0, const btVector3& p1, btScalar radius) {
  const btVector3 axis = p1 - p0;
  const btVector3 op = origin - p0;
  const btScalar axisLen2 = axis.dot(axis);
  const btScalar s = btClamped(op.dot(axis) / axisLen2, btScalar(0), btScalar(1));
  if ((op - axis * s).length2() <= radius * radius) return std::nullopt;  // starts inside
  std::optional<btScalar> best;
  const auto keep = [&best](std::optional<btScalar> t) {
    if (t && (!best || *t < *best)) best = t;
  };
  keep(enterSphere(origin, dir, p0, radius));
  keep(enterSphere(origin, dir, p1, radius));
  const btScalar a = axisLen2 - axis.dot(dir) * axis.dot(dir);
  if (a > SIMD_EPSILON * axisLen2) {
    const btScalar b = axisLen2 * op.dot(dir) - axis.dot(op) * axis.dot(dir);
    const btScalar c =
        axisLen2 * op.dot(op) - axis.dot(op) * axis.dot(op) - radius * radius * axisLen2;
    const btScalar h = b * b - a * c;
    if (c > 0 && h >= 0) {
      const btScalar t = (-b - std::sqrt(h)) / a;
      const btScalar along = axis.dot(op) + t * axis.dot(dir);
      if (t >= 0 && along > 0 && along < axisLen2) keep(t);
    }
  }
  return best;
}

}  // namespace

std::optional<RoundShapeHit> roundShapeHit(const btCollisionObject& object, const btVector3& from,
                                           const btVector3& to, btScalar grow) {
  const btVector3 delta = to - from;
  const btScalar length = delta.length();
  if (!(length > 0)) return std::nullopt;
  const btVector3 dir = delta / length;
  const btTransform& pose = object.getWorldTransform();
  const btCollisionShape* shape = object.getCollisionShape();

  btVector3 p0 = pose.getOrigin(), p1 = p0;
  btScalar radius = 0;
  std::optional<btScalar> t;
  if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    radius = static_cast<const btSphereShape*>(shape)->getRadius() + grow;
    t = enterSphere(from, dir, p0, radius);
  } else if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto* capsule = static_cast<const btCapsuleShape*>(shape);
    btVector3 half(0, 0, 0);
    half[capsule->getUpAxis()] = capsule->getHalfHeight();
    p0 = pose * -half;
    p1 = pose * half;
    radius = capsule->getRadius() + grow;
    t = capsule->getHalfHeight() > 0 ? enterCapsule(from, dir, p0, p1, radius)
                                     : enterSphere(from, dir, p0, radius);
  } else {
    return std::nullopt;
  }
  if (!t || *t > length) return std::nullopt;

  // The normal points from the nearest point of the core (center or axis) to the hit.
  const btVector3 point = from + dir * *t;
  const btVector3 axis = p1 - p0;
  const btScalar axisLen2 = axis.dot(axis);
  btScalar s = axisLen2 > 0 ? (point - p0).dot(axis) / axisLen2 : 0;
  s = btClamped(s, btScalar(0), btScalar(1));
  return RoundShapeHit{*t / length, (point - (p0 + axis * s)) / radius};
}

}  // namespace platform::physics
