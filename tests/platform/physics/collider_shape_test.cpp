// How pose and scale shape each collider, seen through its world-space bounds, and the
// bounds of the whole world.

#include <gtest/gtest.h>

#include "physics_test_support.h"

namespace platform::physics {
namespace {

using namespace testing;

// Each test builds a fresh PhysicsWorld, adds colliders through pose and scale, and compares the
// axis-aligned boxes the world reports with boxes worked out by hand. The parameterized cases run
// twice, once with the pose given to add and once with it given to a later setPose, so both paths
// must agree. The remaining tests cover unknown ids, the stored description after its setters, and
// the merged bounds of the enabled colliders.
constexpr float kTolerance = 1e-4f;

// Checks the six coordinates one by one with non-fatal expectations, so a failure names the
// coordinate that is off and the rest are still checked. The tolerance absorbs rounding from
// rotations built out of Euler angles.
void expectBounds(const Bounds& actual, const Bounds& expected) {
  EXPECT_NEAR(actual.min.x, expected.min.x, kTolerance);
  EXPECT_NEAR(actual.min.y, expected.min.y, kTolerance);
  EXPECT_NEAR(actual.min.z, expected.min.z, kTolerance);
  EXPECT_NEAR(actual.max.x, expected.max.x, kTolerance);
  EXPECT_NEAR(actual.max.y, expected.max.y, kTolerance);
  EXPECT_NEAR(actual.max.z, expected.max.z, kTolerance);
}

// Takes the description by value, so the caller's copy keeps its center. The offset is given in
// local units, before the pose's scale and rotation apply.
ColliderDesc offset(ColliderDesc d, Vec3 center) {
  d.shape.center = center;
  return d;
}

// The name doubles as the test name suffix, so it must be unique within the suite and hold only
// letters and digits.
struct ShapeCase {
  const char* name;
  ColliderDesc desc;
  Pose pose;
  Bounds expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failure would print the case as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapeBounds : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeBounds, PoseAndScaleShapeTheCollider) {
  PhysicsWorld world;
  const ColliderId id = world.add(GetParam().desc, GetParam().pose);
  expectBounds(world.bounds(id), GetParam().expected);
}

// Starts from a distant, tilted pose that no case expects, so any position, rotation or scale left
// over from add would show up in the bounds.
TEST_P(ShapeBounds, SetPoseGivesTheSameShapeAsAdd) {
  PhysicsWorld world;
  const ColliderId id = world.add(GetParam().desc, at({50, 50, 50}, Quat::euler(10, 20, 30)));
  world.setPose(id, GetParam().pose);
  expectBounds(world.bounds(id), GetParam().expected);
}

// Sizes are half extents for boxes and full height, caps included, for capsules. OffsetScaledBox:
// center 1 times scale 2 gives x = 2, half size 0.5 grows to 1, so x runs from 1 to 3. A negative
// scale flips the offset but not the extents: -2 puts the center at -2, hence -3 to -1. A quarter
// turn about y sends +x to -z. Spheres use the largest scale, 0.5 * 3 = 1.5. A capsule's radius
// takes the larger of the two scales across its axis, so widening x also widens z.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeBounds,
    ::testing::Values(ShapeCase{"Box", box({1, 2, 3}), at({1, 1, 1}), {{0, -1, -2}, {2, 3, 4}}},
                      ShapeCase{"ScaledBox",
                                box({1, 2, 3}),
                                at({0, 0, 0}, {}, {2, 1, 0.5f}),
                                {{-2, -2, -1.5f}, {2, 2, 1.5f}}},
                      ShapeCase{"MirroredBox",
                                box({1, 2, 3}),
                                at({0, 0, 0}, {}, {-2, 1, 1}),
                                {{-2, -2, -3}, {2, 2, 3}}},
                      ShapeCase{"TurnedBox",
                                box({1, 2, 3}),
                                at({0, 0, 0}, Quat::euler(0, 90, 0)),
                                {{-3, -2, -1}, {3, 2, 1}}},
                      // The center offset is in the scaled, rotated local frame.
                      ShapeCase{"OffsetScaledBox",
                                offset(box(), {1, 0, 0}),
                                at({0, 0, 0}, {}, {2, 1, 1}),
                                {{1, -0.5f, -0.5f}, {3, 0.5f, 0.5f}}},
                      ShapeCase{"OffsetMirroredBox",
                                offset(box(), {1, 0, 0}),
                                at({0, 0, 0}, {}, {-2, 1, 1}),
                                {{-3, -0.5f, -0.5f}, {-1, 0.5f, 0.5f}}},
                      ShapeCase{"OffsetTurnedBox",
                                offset(box(), {1, 0, 0}),
                                at({0, 0, 0}, Quat::euler(0, 90, 0)),
                                {{-0.5f, -0.5f, -1.5f}, {0.5f, 0.5f, -0.5f}}},
                      ShapeCase{"SphereTakesTheLargestAxis",
                                sphere(0.5f),
                                at({0, 1, 0}, {}, {1, 3, 2}),
                                {{-1.5f, -0.5f, -1.5f}, {1.5f, 2.5f, 1.5f}}},
                      ShapeCase{"Capsule",
                                capsule(0.5f, 3, 1),
                                at({0, 0, 0}),
                                {{-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}}},
                      ShapeCase{"CapsuleWidened",
                                capsule(0.5f, 3, 1),
                                at({0, 0, 0}, {}, {2, 1, 1}),
                                {{-1, -1.5f, -1}, {1, 1.5f, 1}}},
                      ShapeCase{"CapsuleLengthened",
                                capsule(0.5f, 3, 1),
                                at({0, 0, 0}, {}, {1, 2, 1}),
                                {{-0.5f, -3, -0.5f}, {0.5f, 3, 0.5f}}},
                      ShapeCase{"CapsuleAlongX",
                                capsule(0.5f, 4, 0),
                                at({0, 0, 0}),
                                {{-2, -0.5f, -0.5f}, {2, 0.5f, 0.5f}}},
                      ShapeCase{"CapsuleAlongZLengthened",
                                capsule(0.5f, 4, 2),
                                at({0, 0, 0}, {}, {1, 1, 2}),
                                {{-0.5f, -0.5f, -4}, {0.5f, 0.5f, 4}}},
                      // Shorter than its width: only the two caps remain, touching.
                      ShapeCase{"CapsuleShorterThanWide",
                                capsule(0.5f, 0.5f, 1),
                                at({0, 0, 0}),
                                {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
                      ShapeCase{"MeshFloor", floorMesh(5), at({0, 1, 0}), {{-5, 1, -5}, {5, 1, 5}}},
                      ShapeCase{"ScaledMeshFloor",
                                floorMesh(5),
                                at({0, 0, 0}, {}, {2, 1, 3}),
                                {{-10, 0, -15}, {10, 0, 15}}}),
    [](const auto& info) { return info.param.name; });

// An id the world never handed out must yield default bounds and a null description instead of
// failing.
TEST(Shapes, UnknownColliderHasEmptyBounds) {
  PhysicsWorld world;
  expectBounds(world.bounds(42), {});
  EXPECT_EQ(world.desc(42), nullptr);
}

// The layer is clamped to 0..31, both on add (99 becomes 31) and in setLayer (-3 becomes 0).
// Fields without a setter call here, the object and the trigger flag, must come through unchanged.
TEST(Shapes, DescFollowsTheSetters) {
  PhysicsWorld world;
  ColliderDesc d = box({1, 1, 1}, true, 5, 0);
  d.layer = 99;
  const ColliderId id = world.add(d, at({0, 0, 0}));
  EXPECT_EQ(world.desc(id)->layer, 31);
  world.setLayer(id, -3);
  world.setEnabled(id, false);
  world.setBodyObject(id, 8);
  const ColliderDesc* now = world.desc(id);
  // Fatal, because the lines below dereference the pointer.
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->layer, 0);
  EXPECT_FALSE(now->enabled);
  EXPECT_EQ(now->bodyObject, 8u);
  EXPECT_EQ(now->object, 5u);
  EXPECT_TRUE(now->isTrigger);
  EXPECT_EQ(world.colliderCount(), 1u);
  world.remove(id);
  EXPECT_EQ(world.colliderCount(), 0u);
}

TEST(WorldBounds, CoversEveryEnabledColliderAndFollowsChanges) {
  PhysicsWorld world;
  // With nothing to cover the result is an empty optional, not a zero-sized box at the origin.
  EXPECT_FALSE(world.worldBounds().has_value());
  const ColliderId a = world.add(box(), at({-4, 0, 0}));
  const ColliderId trigger = world.add(sphere(1, true), at({0, 3, 0}));
  const ColliderId c = world.add(box(), at({0, 0, 6}));
  // Each side comes from a different collider: x from -4.5 by the first box and up to 1 by the
  // sphere, y up to 4 by the sphere at 3 with radius 1, z up to 6.5 by the last box. Triggers
  // count too.
  expectBounds(*world.worldBounds(), {{-4.5f, -0.5f, -1}, {1, 4, 6.5f}});

  // The bounds must shrink again, not just grow: without this box the sphere sets the far z at 1.
  world.setEnabled(c, false);
  expectBounds(*world.worldBounds(), {{-4.5f, -0.5f, -1}, {1, 4, 1}});
  world.setPose(a, at({-2, 0, 0}));
  expectBounds(*world.worldBounds(), {{-2.5f, -0.5f, -1}, {1, 4, 1}});
  world.remove(trigger);
  expectBounds(*world.worldBounds(), {{-2.5f, -0.5f, -0.5f}, {-1.5f, 0.5f, 0.5f}});
  // Two colliders still exist here, but both are disabled, so the result is empty again.
  world.setEnabled(a, false);
  EXPECT_FALSE(world.worldBounds().has_value());
  // The box comes back at the pose it had before it was disabled, z = 6.
  world.setEnabled(c, true);
  expectBounds(*world.worldBounds(), {{-0.5f, -0.5f, 5.5f}, {0.5f, 0.5f, 6.5f}});
}

}  // namespace
}  // namespace platform::physics
