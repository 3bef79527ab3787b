/*
 * Lets a physics test write its scene and its expected contacts as short expressions. A builder
 * fills a ColliderDesc, withBody can tie it to a body, and at supplies the pose that goes with it
 * into the world. EventLog runs one step at a time and hands back that step's events, which a test
 * compares in order with an Events list made from enter, stay and leave.
 */
#pragma once
// Small builders for colliders, a recorder for contact events and a vector comparison.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/physics/physics_world.h"

namespace platform::physics::testing {

inline ColliderDesc box(Vec3 halfExtents = {0.5f, 0.5f, 0.5f}, bool trigger = false,
                        std::uint64_t object = 0, std::uint64_t body = 0) {
  ColliderDesc d;
  d.shape.kind = ShapeKind::Box;
  d.shape.halfExtents = halfExtents;
  d.isTrigger = trigger;
  d.object = object;
  d.bodyObject = body;
  return d;
}

inline ColliderDesc sphere(float radius, bool trigger = false, std::uint64_t object = 0,
                           std::uint64_t body = 0) {
  // box fills in the trigger flag and both ids; its half extents stay in the descriptor beside the
  // radius.
  ColliderDesc d = box({0.5f, 0.5f, 0.5f}, trigger, object, body);
  d.shape.kind = ShapeKind::Sphere;
  d.shape.radius = radius;
  return d;
}

inline ColliderDesc capsule(float radius, float height, int axis) {
  ColliderDesc d;
  d.shape.kind = ShapeKind::Capsule;
  d.shape.radius = radius;
  d.shape.height = height;
  d.shape.axis = axis;
  return d;
}

inline ColliderDesc withBody(ColliderDesc d, std::uint64_t body) {
  d.object = body;
  d.bodyObject = body;
  return d;
}

// A square floor of two triangles in the plane y = 0, facing up, from -half to +half.
inline ColliderDesc floorMesh(float half) {
  ColliderDesc d;
  d.shape.kind = ShapeKind::Mesh;
  // The index order sets the facing: for half = 5 the first triangle's edges (0, 0, 10) and (10,
  // 0, 10) cross to (0, 100, 0), which points up.
  d.shape.vertices = {{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}};
  d.shape.indices = {0, 1, 2, 0, 2, 3};
  return d;
}

inline void expectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline Pose at(Vec3 position, Quat rotation = {}, Vec3 scale = {1, 1, 1}) {
  return {position, rotation, scale};
}

// Steps the world and keeps what it delivered, per step.
class EventLog {
 public:
  // The reference is to the log's own vector, so the next step overwrites it. A step that delivers
  // nothing gives an empty list.
  const std::vector<ContactEvent>& step(PhysicsWorld& world) {
    last_.clear();
    world.step([this](const ContactEvent& e) { last_.push_back(e); });
    return last_;
  }
  const std::vector<ContactEvent>& last() const { return last_; }

 private:
  std::vector<ContactEvent> last_;
};

inline ContactEvent enter(ColliderId a, ColliderId b) { return {ContactKind::Enter, a, b}; }
inline ContactEvent stay(ColliderId a, ColliderId b) { return {ContactKind::Stay, a, b}; }
inline ContactEvent leave(ColliderId a, ColliderId b) { return {ContactKind::Leave, a, b}; }

using Events = std::vector<ContactEvent>;

}  // namespace platform::physics::testing

namespace platform::physics {
// Sits in ContactEvent's own namespace so that argument-dependent lookup finds it when gtest
// prints a failed comparison.
inline std::ostream& operator<<(std::ostream& os, const ContactEvent& e) {
  const char* kind = e.kind == ContactKind::Enter  ? "Enter"
                     : e.kind == ContactKind::Stay ? "Stay"
                                                   : "Leave";
  return os << kind << "(" << e.a << "," << e.b << ")";
}
}  // namespace platform::physics
