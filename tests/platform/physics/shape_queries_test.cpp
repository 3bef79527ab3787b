// Capsule sweeps and the colliders near a capsule: the distances and normals a character
// mover relies on, worked by hand, and their filters (layers, triggers, the mover's own body);
// a collider taking a new shape keeps its trigger contacts.

#include <gtest/gtest.h>

#include <vector>

#include "engine_physics_support.h"
#include "physics_test_support.h"

namespace platform::physics {
namespace {

using namespace testing;

// The sweep converges on the contact and stops up to a millimetre short of it.
constexpr float kSweepTolerance = 2e-3f;
constexpr float kTolerance = 1e-3f;

// A 0.4 radius, 1.8 tall capsule: its caps' centers lie 0.5 above and below its center.
constexpr float kRadius = 0.4f;
constexpr float kHeight = 1.8f;
Capsule capsuleAt(Vec3 center) { return {center, kRadius, kHeight}; }

struct CastCase {
  const char* name;
  ColliderDesc target;
  Vec3 targetAt;
  Vec3 from;  // the capsule's center
  Vec3 dir;
  float expected;  // how far the center travels; negative for no hit
  Vec3 normal;
};
void PrintTo(const CastCase& c, std::ostream* os) { *os << c.name; }

class CapsuleCastDistance : public ::testing::TestWithParam<CastCase> {};

TEST_P(CapsuleCastDistance, TravelsUntilTheCapsuleTouches) {
  const CastCase& c = GetParam();
  PhysicsWorld world;
  const ColliderId id = world.add(c.target, at(c.targetAt));
  const auto hit = world.capsuleCast(capsuleAt(c.from), c.dir, 10);
  if (c.expected < 0) {
    EXPECT_FALSE(hit.has_value());
    return;
  }
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, id);
  EXPECT_NEAR(hit->distance, c.expected, kSweepTolerance);
  EXPECT_LE(hit->distance, c.expected + 1e-4f);  // never past the contact
  expectNear(hit->normal, c.normal, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, CapsuleCastDistance,
    ::testing::Values(
        // Wall face at z = 4.5; the capsule's side is 0.4 in front of its center.
        CastCase{
            "SideOnAWall", box({2, 2, 0.5f}), {0, 1, 5}, {0, 1, 0}, {0, 0, 1}, 4.1f, {0, 0, -1}},
        // Floor top at y = 0; the bottom cap reaches 0.9 below the center.
        CastCase{"DownOnAFloor",
                 box({5, 0.5f, 5}),
                 {0, -0.5f, 0},
                 {0, 3, 0},
                 {0, -1, 0},
                 2.1f,
                 {0, 1, 0}},
        // Ceiling underside at y = 3.5; the top cap reaches 0.9 above the center at 1.
        CastCase{"UpUnderACeiling",
                 box({5, 0.5f, 5}),
                 {0, 4, 0},
                 {0, 1, 0},
                 {0, 1, 0},
                 1.6f,
                 {0, -1, 0}},
        // A sphere of 0.6 at z = 5 level with the capsule's center: 5 - 0.6 - 0.4.
        CastCase{"SideOnASphere", sphere(0.6f), {0, 1, 5}, {0, 1, 0}, {0, 0, 1}, 4.0f, {0, 0, -1}},
        // A sphere level with the upper cap's center (1.5): the cap meets it, 5 - 1.
        CastCase{
            "CapOnASphere", sphere(0.6f), {0, 1.5f, 5}, {0, 1, 0}, {0, 0, 1}, 4.0f, {0, 0, -1}},
        // The sphere's center 1.1 above the upper cap's center: more than the 0.9 the two
        // radii need, so it passes overhead.
        CastCase{"PassesASphereAbove", sphere(0.5f), {0, 2.6f, 3}, {0, 1, 0}, {0, 0, 1}, -1, {}},
        CastCase{"MissesBeside", box({0.5f, 2, 0.5f}), {1.5f, 1, 5}, {0, 1, 0}, {0, 0, 1}, -1, {}}),
    [](const auto& info) { return info.param.name; });

TEST(Queries, CapsuleCastSlidesFreelyAlongWhatItRestsOn) {
  PhysicsWorld world;
  world.add(box({10, 0.5f, 10}), at({0, -0.5f, 0}));
  const ColliderId wall = world.add(box({2, 2, 0.5f}), at({0, 1, 6}));
  // Resting 2 cm above the floor, then touching it: neither stops a sweep along it.
  for (const float gap : {0.02f, 0.0f}) {
    const auto hit = world.capsuleCast(capsuleAt({0, 0.9f + gap, 0}), {0, 0, 1}, 10);
    ASSERT_TRUE(hit.has_value()) << gap;
    EXPECT_EQ(hit->collider, wall) << gap;
    EXPECT_NEAR(hit->distance, 5.1f, kSweepTolerance) << gap;
  }
}

// Along +z: a trigger, then a box on layer 10 belonging to body 7, then a plain wall.
class CapsuleFilters : public ::testing::Test {
 protected:
  void SetUp() override {
    trigger = world.add(box({1, 1, 0.25f}, true), at({0, 1, 2}));
    ColliderDesc own = box({1, 1, 0.25f}, false, 7, 7);
    own.layer = 10;
    body = world.add(own, at({0, 1, 4}));
    wall = world.add(box({1, 1, 0.25f}), at({0, 1, 6}));
  }
  // What the capsule meets first; a ray along the same way must agree.
  ColliderId first(const ShapeFilter& f) {
    const auto hit = world.capsuleCast(capsuleAt({0, 1, 0}), {0, 0, 1}, 10, f);
    const auto ray = world.raycast({0, 1, 0}, {0, 0, 1}, 10, f);
    EXPECT_EQ(ray ? ray->collider : kNoCollider, hit ? hit->collider : kNoCollider);
    return hit ? hit->collider : kNoCollider;
  }
  PhysicsWorld world;
  ColliderId trigger = 0, body = 0, wall = 0;
};

TEST_F(CapsuleFilters, TriggersLayersAndTheMoversOwnBodyForCapsulesAndRays) {
  EXPECT_EQ(first({}), trigger);
  EXPECT_EQ(first({.solidOnly = true}), body);
  EXPECT_EQ(first({.solidOnly = true, .ignoreBody = 7}), wall);
  EXPECT_EQ(first({.layerMask = ~(1u << 10), .solidOnly = true}), wall);
  // Another body's id hides nothing.
  EXPECT_EQ(first({.solidOnly = true, .ignoreBody = 8}), body);
  world.setQueriesHitTriggers(false);
  EXPECT_EQ(first({}), body);
}

TEST_F(CapsuleFilters, ContactsSeeTheSameColliders) {
  std::vector<ShapeContact> near;
  // Centered at z = 4 the capsule overlaps the body's box and lies 1.35 from each other.
  world.capsuleContacts(capsuleAt({0, 1, 4}), 1.5f, {}, near);
  EXPECT_EQ(near.size(), 3u);
  world.capsuleContacts(capsuleAt({0, 1, 4}), 1.5f, {.solidOnly = true, .ignoreBody = 7}, near);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0].collider, wall);
  EXPECT_NEAR(near[0].separation, 6 - 0.25f - 0.4f - 4, kTolerance);
}

struct ContactCase {
  const char* name;
  ColliderDesc target;
  Vec3 targetAt;
  Vec3 center;
  float separation;
  Vec3 normal;
  std::size_t entries = 1;  // a mesh: one per triangle near the capsule
};
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class CapsuleContact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(CapsuleContact, GivesTheGapAndTheWayOut) {
  const ContactCase& c = GetParam();
  PhysicsWorld world;
  const ColliderId id = world.add(c.target, at(c.targetAt));
  std::vector<ShapeContact> near;
  world.capsuleContacts(capsuleAt(c.center), 0.5f, {}, near);
  ASSERT_EQ(near.size(), c.entries);
  for (const ShapeContact& contact : near) {
    EXPECT_EQ(contact.collider, id);
    EXPECT_NEAR(contact.separation, c.separation, kTolerance);
    expectNear(contact.normal, c.normal, kTolerance);
    // The point lies on the collider's surface, `separation` away from the capsule along the
    // normal.
    const Vec3 capsulePoint = contact.point + contact.normal * contact.separation;
    const Vec3 axis{c.center.x, std::clamp(capsulePoint.y, c.center.y - 0.5f, c.center.y + 0.5f),
                    c.center.z};
    EXPECT_NEAR(distance(capsulePoint, axis), kRadius, kTolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Queries, CapsuleContact,
    ::testing::Values(
        ContactCase{"AboveAFloor", box({5, 0.5f, 5}), {0, -0.5f, 0}, {0, 1.0f, 0}, 0.1f, {0, 1, 0}},
        ContactCase{
            "SunkIntoAFloor", box({5, 0.5f, 5}), {0, -0.5f, 0}, {0, 0.7f, 0}, -0.2f, {0, 1, 0}},
        ContactCase{"BesideAWall", box({0.5f, 2, 2}), {1.2f, 1, 0}, {0, 1, 0}, 0.3f, {-1, 0, 0}},
        ContactCase{"IntoAWall", box({0.5f, 2, 2}), {0.8f, 1, 0}, {0, 1, 0}, -0.1f, {-1, 0, 0}},
        // Sphere of 0.5 at (0, 2.3, 0.6): 0.6 from the upper cap's center at 1.5 (0.8 up, 0.6
        // along): 1.0 apart, so 0.1 gap along (0, -0.8, -0.6).
        ContactCase{
            "SphereOverTheCap", sphere(0.5f), {0, 2.3f, 0.6f}, {0, 1, 0}, 0.1f, {0, -0.8f, -0.6f}},
        ContactCase{"SphereIntoTheSide", sphere(0.5f), {0.8f, 1, 0}, {0, 1, 0}, -0.1f, {-1, 0, 0}},
        ContactCase{"MeshFloorBelow", floorMesh(5), {0, 0, 0}, {0, 0.95f, 0}, 0.05f, {0, 1, 0}, 2}),
    [](const auto& info) { return info.param.name; });

TEST(Queries, ContactsOnlyWithinTheMargin) {
  PhysicsWorld world;
  world.add(box({5, 0.5f, 5}), at({0, -0.5f, 0}));
  std::vector<ShapeContact> near{ShapeContact{}};
  world.capsuleContacts(capsuleAt({0, 1.0f, 0}), 0.05f, {}, near);
  EXPECT_TRUE(near.empty());
  world.capsuleContacts(capsuleAt({0, 1.0f, 0}), 0.15f, {}, near);
  EXPECT_EQ(near.size(), 1u);
}

TEST(Contacts, ANewShapeKeepsTheContactsThatStillTouch) {
  PhysicsWorld world;
  EventLog log;
  const ColliderId zone = world.add(box({1, 1, 1}, true), at({0, 0, 0}));
  ColliderDesc tall = withBody(capsule(0.3f, 2, 1), 5);
  const ColliderId body = world.add(tall, at({0, 0, 0}));
  EXPECT_EQ(log.step(world), (Events{enter(zone, body)}));

  ShapeDesc shorter = tall.shape;
  shorter.height = 1.2f;
  world.setShape(body, shorter);
  EXPECT_EQ(log.step(world), (Events{stay(zone, body)}));

  // The same capsule raised by its center offset clears the zone's top at y = 1.
  ShapeDesc raised = shorter;
  raised.center = {0, 2, 0};
  world.setShape(body, raised);
  EXPECT_EQ(log.step(world), (Events{leave(zone, body)}));
  EXPECT_TRUE(log.step(world).empty());
}

TEST(Contacts, ANewShapeBeforeTheColliderFirstEntersTheWorldStillEnters) {
  PhysicsWorld world;
  EventLog log;
  const ColliderId zone = world.add(box({1, 1, 1}, true), at({0, 0, 0}));
  ColliderDesc tall = withBody(capsule(0.3f, 2, 1), 5);
  const ColliderId body = world.add(tall, at({0, 0, 0}));
  tall.shape.height = 1.2f;
  world.setShape(body, tall.shape);
  EXPECT_EQ(log.step(world), (Events{enter(zone, body)}));
}

}  // namespace
}  // namespace platform::physics

namespace {

using namespace physics_support;

class ColliderUpdateShape : public PhysicsScene {};

TEST_F(ColliderUpdateShape, ACrouchingCharacterStaysInItsTrigger) {
  GameObject& zone = box("Zone", {0, 0.5f, 0}, {2, 1, 2}, true);
  listen(zone);
  GameObject& player = engine.createObject("Player");
  player.setTag("Player");
  auto& capsule = add<CharacterController>(player, [](CharacterController& c) {
    c.radius = 0.3f;
    c.center = {0, 1, 0};
  });
  frames(2);  // the first physics step comes at 0.02 s
  ASSERT_FALSE(take().empty());
  capsule.height = 1.2f;
  capsule.center = {0, 0.6f, 0};
  capsule.updateShape();
  frames(1);
  for (const Heard& h : take()) EXPECT_EQ(h.kind, "Stay") << h;
  // Lifted so that the short capsule's bottom (1.9 up) clears the zone's top (1.5 up).
  capsule.center = {0, 2.5f, 0};
  capsule.updateShape();
  frames(1);
  const std::vector<Heard> heard = take();
  ASSERT_FALSE(heard.empty());
  for (const Heard& h : heard) EXPECT_EQ(h.kind, "Exit") << h;
}

}  // namespace
