// Scene queries: rays, every-hit rays, sphere casts and line casts, with their layer and
// trigger filters, hit ownership and the re-sync of moved colliders.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "physics_test_support.h"

namespace platform::physics {
namespace {

using namespace testing;

// Drives PhysicsWorld directly, with no engine: a test adds collider descriptions with a pose,
// keeps the ids it gets back, and checks which id a query reports and at what distance, normal and
// point. Box sizes here are half sizes, so a default box at z = 5 has its near face at 4.5.
// Changes made through an id, such as a layer, pose, owner or enabled state, are followed at once
// by a query, since the world has to apply them without a simulation step. Parameter tables hold
// the expected numbers, with negative values standing for a miss.
constexpr float kTolerance = 1e-3f;
// Sweeps converge iteratively, so their distances are a little less exact than rays'.
constexpr float kSweepTolerance = 5e-3f;

// Works on its own copy of the description, so the caller's stays as it was.
ColliderDesc onLayer(ColliderDesc d, int layer) {
  d.layer = layer;
  return d;
}

struct MaskCase {
  const char* name;
  int layer;
  std::uint32_t mask;
  bool hits;
};
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class RayMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(RayMask, HitsOnlyLayersInTheMask) {
  PhysicsWorld world;
  // The near face is at 4.5 and the ray is 10 long, so only the layer and the mask decide.
  world.add(onLayer(box(), GetParam().layer), at({0, 0, 5}));
  const auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, 10, GetParam().mask);
  EXPECT_EQ(hit.has_value(), GetParam().hits);
}

// Layer 3 is hit with the default mask while layer 2 is not, which pins the gap to a single bit.
// Layer 40 has no bit in a 32-bit mask and counts as layer 31, so 1u << 31 sees it. An empty mask
// sees nothing, not even layer 0.
INSTANTIATE_TEST_SUITE_P(
    Queries, RayMask,
    ::testing::Values(MaskCase{"DefaultLayerDefaultMask", 0, kDefaultRaycastLayers, true},
                      MaskCase{"IgnoreRayLayerDefaultMask", 2, kDefaultRaycastLayers, false},
                      MaskCase{"IgnoreRayLayerAllLayers", 2, kAllLayers, true},
                      MaskCase{"IgnoreRayLayerOwnBit", 2, 1u << 2, true},
                      MaskCase{"NeighbourLayersDefaultMask", 3, kDefaultRaycastLayers, true},
                      MaskCase{"LayerInMask", 5, 1u << 5, true},
                      MaskCase{"LayerNotInMask", 5, 1u << 4, false},
                      // Bit 31 is the sign bit of Bullet's int filter fields.
                      MaskCase{"TopLayerDefaultMask", 31, kDefaultRaycastLayers, true},
                      MaskCase{"TopLayerOwnBit", 31, 1u << 31, true},
                      MaskCase{"TopLayerOtherBits", 31, ~(1u << 31), false},
                      MaskCase{"LayerAboveRangeClampsToTop", 40, 1u << 31, true},
                      MaskCase{"EmptyMask", 0, 0, false}),
    [](const auto& info) { return info.param.name; });

// The layer changes after the collider was added, and all four kinds of query must follow it.
TEST(Queries, SetLayerMovesAColliderOutOfTheDefaultMask) {
  PhysicsWorld world;
  const ColliderId id = world.add(box(), at({0, 0, 5}));
  world.setLayer(id, 2);
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 10).has_value());
  EXPECT_FALSE(world.sphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 10).has_value());
  EXPECT_FALSE(world.linecast({0, 0, 0}, {0, 0, 10}));
  EXPECT_TRUE(world.raycastAll({0, 0, 0}, {0, 0, 1}, 10).empty());
  // Going back to layer 0 brings the hit back, so the collider was filtered and not lost.
  world.setLayer(id, 0);
  EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 10).has_value());
}

// A trigger in front of a solid box, both across the query's path.
class TriggerInPath : public ::testing::Test {
 protected:
  // The trigger reaches from z = 3 to 5 and the solid box from 7.5 to 8.5, which leaves a gap
  // where a segment can end between them.
  void SetUp() override {
    solid = world.add(box(), at({0, 0, 8}));
    trigger = world.add(box({1, 1, 1}, true), at({0, 0, 4}));
  }
  PhysicsWorld world;
  ColliderId solid = kNoCollider;
  ColliderId trigger = kNoCollider;
};

TEST_F(TriggerInPath, QueriesHitTriggersByDefault) {
  ASSERT_TRUE(world.queriesHitTriggers());
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 20)->collider, trigger);
  EXPECT_EQ(world.sphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, 20)->collider, trigger);
  // The every-hit ray passes through the trigger and also reports the box behind it.
  EXPECT_EQ(world.raycastAll({0, 0, 0}, {0, 0, 1}, 20).size(), 2u);
  RayHit hit;
  ASSERT_TRUE(world.linecast({0, 0, 0}, {0, 0, 20}, kDefaultRaycastLayers, &hit));
  EXPECT_EQ(hit.collider, trigger);
}

TEST_F(TriggerInPath, TurningTriggerHitsOffSeesThroughThem) {
  world.setQueriesHitTriggers(false);
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 20)->collider, solid);
  EXPECT_EQ(world.sphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, 20)->collider, solid);
  const auto all = world.raycastAll({0, 0, 0}, {0, 0, 1}, 20);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].collider, solid);
  // The segment ends at z = 6, past the trigger and short of the solid box, so the trigger alone
  // could stop it.
  EXPECT_FALSE(world.linecast({0, 0, 0}, {0, 0, 6}));
  // The setting is read per query: the same segment is blocked again although no collider was
  // touched.
  world.setQueriesHitTriggers(true);
  EXPECT_TRUE(world.linecast({0, 0, 0}, {0, 0, 6}));
}

// Boxes of half size 0.5 along +z at 3, 6 and 9, added out of order.
class BoxesInARow : public ::testing::Test {
 protected:
  // Near is added second, so picking the first or the last collider gives a wrong answer.
  void SetUp() override {
    far = world.add(box(), at({0, 0, 9}));
    near = world.add(box(), at({0, 0, 3}));
    middle = world.add(box(), at({0, 0, 6}));
  }
  PhysicsWorld world;
  ColliderId near = kNoCollider, middle = kNoCollider, far = kNoCollider;
};

// For a miss, distance and normal are not looked at and can stay empty.
struct NearestCase {
  const char* name;
  Vec3 origin;
  Vec3 dir;
  float maxDistance;
  int expected;  // 0 near, 1 middle, 2 far, -1 nothing
  float distance;
  Vec3 normal;
};
void PrintTo(const NearestCase& c, std::ostream* os) { *os << c.name; }

class NearestHit : public BoxesInARow, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(NearestHit, PicksTheClosestCollider) {
  const NearestCase& c = GetParam();
  const auto hit = world.raycast(c.origin, c.dir, c.maxDistance);
  if (c.expected < 0) {
    EXPECT_FALSE(hit.has_value());
    return;
  }
  ASSERT_TRUE(hit.has_value());
  // The ids exist only after SetUp, so the table stores a position in this array instead.
  const ColliderId ids[] = {near, middle, far};
  EXPECT_EQ(hit->collider, ids[c.expected]);
  EXPECT_NEAR(hit->distance, c.distance, kTolerance);
  expectNear(hit->normal, c.normal, kTolerance);
  // Distance is measured in world units and not in lengths of the direction, so the direction is
  // normalized before the point is rebuilt.
  expectNear(hit->point, c.origin + normalized(c.dir) * c.distance, kTolerance);
}

// Infinity times a zero component is NaN, so the end of such a ray cannot be found as origin plus
// direction times distance.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Faces lie 0.5 either side of 3, 6 and 9. From z = 12 backwards the first is 9.5, at 2.5; from
// 4.5 forwards it is 5.5, at 1.0. A direction of length 7 gives the same distance as one of length
// 1. A ray with no direction or no length is a miss, not an error. Starting at z = 3, inside the
// near box, the hit is the middle box at 5.5, so 2.5 away.
INSTANTIATE_TEST_SUITE_P(
    Queries, NearestHit,
    ::testing::Values(
        NearestCase{"Forward", {0, 0, 0}, {0, 0, 1}, 20, 0, 2.5f, {0, 0, -1}},
        NearestCase{"Backward", {0, 0, 12}, {0, 0, -1}, 20, 2, 2.5f, {0, 0, 1}},
        NearestCase{"UnnormalisedDirection", {0, 0, 0}, {0, 0, 7}, 20, 0, 2.5f, {0, 0, -1}},
        NearestCase{"InfiniteDistance", {0, 0, 0}, {0, 0, 1}, kInfinity, 0, 2.5f, {0, 0, -1}},
        NearestCase{"BetweenTwo", {0, 0, 4.5f}, {0, 0, 1}, 20, 1, 1.0f, {0, 0, -1}},
        NearestCase{"ShortOfTheFirst", {0, 0, 0}, {0, 0, 1}, 2.4f, -1, 0, {}},
        NearestCase{"FromTheSide", {-5, 0, 6}, {1, 0, 0}, 20, 1, 4.5f, {-1, 0, 0}},
        NearestCase{"FromAbove", {0, 3, 3}, {0, -1, 0}, 20, 0, 2.5f, {0, 1, 0}},
        NearestCase{"PastEverything", {0, 2, 0}, {0, 0, 1}, 20, -1, 0, {}},
        NearestCase{"ZeroDirection", {0, 0, 0}, {0, 0, 0}, 20, -1, 0, {}},
        NearestCase{"ZeroDistance", {0, 0, 0}, {0, 0, 1}, 0, -1, 0, {}},
        // A ray that starts inside a collider passes out of it and hits the next.
        NearestCase{"StartsInside", {0, 0, 3}, {0, 0, 1}, 20, 1, 2.5f, {0, 0, -1}}),
    [](const auto& info) { return info.param.name; });

// The hits are matched by id, because this test does not rely on the order in which the world
// returns them.
TEST_F(BoxesInARow, RaycastAllReportsEachColliderOnceWithItsOwnDistance) {
  const auto hits = world.raycastAll({0, 0, 0}, {0, 0, 1}, 20);
  ASSERT_EQ(hits.size(), 3u);
  for (const RayHit& h : hits) {
    // The near faces of the three boxes, at 2.5, 5.5 and 8.5; a distance shared between hits would
    // fail here.
    const float expected = h.collider == near ? 2.5f : h.collider == middle ? 5.5f : 8.5f;
    EXPECT_NEAR(h.distance, expected, kTolerance) << "collider " << h.collider;
    expectNear(h.point, {0, 0, expected}, kTolerance);
    expectNear(h.normal, {0, 0, -1}, kTolerance);
  }
  std::vector<ColliderId> ids, expected{near, middle, far};
  for (const RayHit& h : hits) ids.push_back(h.collider);
  // Sorting both lists compares them as sets, yet a collider reported twice would still show.
  std::sort(ids.begin(), ids.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ids, expected);
}

TEST_F(BoxesInARow, RaycastAllStopsAtMaxDistanceAndHonoursTheMask) {
  // A length of 6 reaches the faces at 2.5 and 5.5 but not the one at 8.5.
  EXPECT_EQ(world.raycastAll({0, 0, 0}, {0, 0, 1}, 6).size(), 2u);
  world.setLayer(middle, 2);
  const auto hits = world.raycastAll({0, 0, 0}, {0, 0, 1}, 20);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_TRUE(std::none_of(hits.begin(), hits.end(),
                           [&](const RayHit& h) { return h.collider == middle; }));
}

// Disabling keeps the collider and its id for later use, as the last check shows; after remove the
// id of the middle box is not used again.
TEST_F(BoxesInARow, DisabledAndRemovedCollidersAreNotHit) {
  world.setEnabled(near, false);
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 20)->collider, middle);
  world.remove(middle);
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 20)->collider, far);
  EXPECT_EQ(world.raycastAll({0, 0, 0}, {0, 0, 1}, 20).size(), 1u);
  world.setEnabled(near, true);
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 20)->collider, near);
}

TEST_F(BoxesInARow, LinecastSeesOnlyTheSegment) {
  // The two segments end 0.1 before and 0.1 behind the face at 2.5, so the limit is tested from
  // both sides.
  EXPECT_FALSE(world.linecast({0, 0, 0}, {0, 0, 2.4f}));
  RayHit hit;
  ASSERT_TRUE(world.linecast({0, 0, 0}, {0, 0, 2.6f}, kDefaultRaycastLayers, &hit));
  EXPECT_EQ(hit.collider, near);
  EXPECT_NEAR(hit.distance, 2.5f, kTolerance);
  // From the far end the first hit is the far box.
  ASSERT_TRUE(world.linecast({0, 0, 12}, {0, 0, 0}, kDefaultRaycastLayers, &hit));
  EXPECT_EQ(hit.collider, far);
  // A segment of no length has no direction and hits nothing.
  EXPECT_FALSE(world.linecast({0, 0, 0}, {0, 0, 0}));
}

TEST(Queries, RaycastAllKeepsOnlyTheNearestHitOfAMesh) {
  PhysicsWorld world;
  // Two stacked floors in one mesh: the ray from above crosses both.
  ColliderDesc mesh = floorMesh(5);
  // Taken before the loop, because the vector grows while its first part is being copied.
  const std::size_t base = mesh.shape.vertices.size();
  for (std::size_t i = 0; i < base; ++i) {
    // The second floor is a copy of the first, one unit lower.
    mesh.shape.vertices.push_back(mesh.shape.vertices[i] - Vec3{0, 1, 0});
  }
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
    // Moving the indices up by the old vertex count makes the new triangles use the copied
    // corners.
    mesh.shape.indices.push_back(i + static_cast<std::uint32_t>(base));
  }
  const ColliderId id = world.add(mesh, at({0, 0, 0}));
  // From y = 5 the ray crosses the floors at distances 5 and 6. One collider gives one hit, and it
  // has to be the nearer.
  const auto hits = world.raycastAll({1, 5, 1}, {0, -1, 0}, 20);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].collider, id);
  EXPECT_NEAR(hits[0].distance, 5.0f, kTolerance);
}

struct SphereCastCase {
  const char* name;
  ColliderDesc target;
  Vec3 targetAt;
  Vec3 origin;
  float radius;
  float expected;  // distance the center travels; negative for no hit
};
void PrintTo(const SphereCastCase& c, std::ostream* os) { *os << c.name; }

class SphereCastDistance : public ::testing::TestWithParam<SphereCastCase> {};

// The sweep runs along +z for at most 20; the table varies the target, the start and the radius.
TEST_P(SphereCastDistance, TravelsUntilTheSphereTouches) {
  const SphereCastCase& c = GetParam();
  PhysicsWorld world;
  const ColliderId id = world.add(c.target, at(c.targetAt));
  const auto hit = world.sphereCast(c.origin, c.radius, {0, 0, 1}, 20);
  if (c.expected < 0) {
    EXPECT_FALSE(hit.has_value());
    return;
  }
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, id);
  // The distance belongs to the sphere's centre, so it is shorter than the way to the surface by
  // as much as the radius.
  EXPECT_NEAR(hit->distance, c.expected, kSweepTolerance);
  // The reported point is where the swept sphere touches the surface.
  const Vec3 center = c.origin + Vec3{0, 0, hit->distance};
  // Holds for faces, edges and round shapes alike: the contact lies one radius from the centre
  // where it stopped.
  EXPECT_NEAR(distance(hit->point, center), c.radius, kSweepTolerance);
}

// For the grazing case, the rounded edge is an arc of radius 0.01 around x = 0.49, z = 5.01. The
// centres touch at 1.01 apart with 0.71 of that across, and sqrt(1.0201 - 0.5041) = 0.71833 is
// left along z. At x = 1.6 the gap of 1.1 exceeds the radius, so it misses. The two spheres meet
// at 10 - 1.5 = 8.5. The last box would be touched at 24, beyond the 20 allowed.
INSTANTIATE_TEST_SUITE_P(
    Queries, SphereCastDistance,
    ::testing::Values(
        // Box face at z = 5.
        SphereCastCase{"SmallSphereOnBoxFace", box(), {0, 0, 5.5f}, {0, 0, 0}, 0.25f, 4.75f},
        SphereCastCase{"UnitSphereOnBoxFace", box(), {0, 0, 5.5f}, {0, 0, 0}, 1.0f, 4.0f},
        // The center passes 0.7 beside the box's edge, so the sphere meets the edge
        // 0.714 before the face plane; a ray on the same path misses. The 1 cm rounding of
        // the edge lets the sphere go 6 mm further.
        SphereCastCase{
            "SphereGrazesBoxEdge", box(), {0, 0, 5.5f}, {1.2f, 0, 0}, 1.0f, 5.01f - 0.71833f},
        SphereCastCase{"SphereMissesBoxBeside", box(), {0, 0, 5.5f}, {1.6f, 0, 0}, 1.0f, -1},
        SphereCastCase{"SphereOnSphere", sphere(1), {0, 0, 10}, {0, 0, 0}, 0.5f, 8.5f},
        SphereCastCase{
            "SphereOnCapsuleSide", capsule(0.5f, 3, 1), {0, 0, 6}, {0, 1, 0}, 0.5f, 5.0f},
        SphereCastCase{"BeyondMaxDistance", box(), {0, 0, 25}, {0, 0, 0}, 0.5f, -1}),
    [](const auto& info) { return info.param.name; });

TEST(Queries, SphereCastIgnoresWhatItStartsIn) {
  PhysicsWorld world;
  // Half height 0.5 at y = -0.5 puts the top at y = 0, exactly where the sphere of radius 0.5
  // rests. Counting that contact would end the sweep at distance 0.
  const ColliderId floor = world.add(box({10, 0.5f, 10}), at({0, -0.5f, 0}));
  const ColliderId wall = world.add(box({2, 2, 0.5f}), at({0, 0, 6}));
  // A sphere resting on the floor sweeps along it and meets only the wall.
  const auto hit = world.sphereCast({0, 0.5f, 0}, 0.5f, {0, 0, 1}, 20);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, wall);
  // The wall's near face is at 5.5, and the sphere stops 0.5 before it.
  EXPECT_NEAR(hit->distance, 5.0f, kSweepTolerance);
  expectNear(hit->normal, {0, 0, -1}, kSweepTolerance);
  EXPECT_NE(hit->collider, floor);
}

TEST(Queries, SphereCastMeetsAMeshFromEitherSide) {
  PhysicsWorld world;
  // The floor turned a quarter about x stands as a wall at z = 8 facing -z.
  const ColliderId wall = world.add(floorMesh(5), at({0, 0, 8}, Quat::euler(-90, 0, 0)));
  // The wall is at z = 8, so from 0, and from 16 on the other side, the centre travels 8 - 0.5 =
  // 7.5.
  const auto front = world.sphereCast({1, 1, 0}, 0.5f, {0, 0, 1}, 20);
  ASSERT_TRUE(front.has_value());
  EXPECT_EQ(front->collider, wall);
  EXPECT_NEAR(front->distance, 7.5f, kSweepTolerance);
  // Unlike rays, a sweep is stopped by the back of a triangle too.
  const auto back = world.sphereCast({1, 1, 16}, 0.5f, {0, 0, -1}, 20);
  ASSERT_TRUE(back.has_value());
  EXPECT_NEAR(back->distance, 7.5f, kSweepTolerance);
}

TEST(Queries, SphereCastPicksTheNearestOfSeveral) {
  PhysicsWorld world;
  world.add(box(), at({0, 0, 9}));
  // A ray along the path would miss this sphere, since it lies 0.8 to the side with a radius of
  // 0.5. The swept sphere touches it before the box at z = 7, which it would reach at 6.0.
  const ColliderId nearest = world.add(sphere(0.5f), at({0.8f, 0, 6}));
  world.add(box(), at({0, 0, 7}));
  const auto hit = world.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 20);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, nearest);
  // Centers 1.0 apart at contact: 0.8 across, so 0.6 along.
  EXPECT_NEAR(hit->distance, 5.4f, kSweepTolerance);
}

// A radius of zero is not treated as a ray: the box would be hit by one at 4.5, yet the cast
// reports nothing.
TEST(Queries, ZeroRadiusSphereCastHitsNothing) {
  PhysicsWorld world;
  world.add(box(), at({0, 0, 5}));
  EXPECT_FALSE(world.sphereCast({0, 0, 0}, 0, {0, 0, 1}, 20).has_value());
}

// The ids are plain numbers chosen by the test; a body of 0 means that the collider has no owner.
struct OwnershipCase {
  const char* name;
  std::uint64_t object;
  std::uint64_t body;
  std::uint64_t hitObject;
};
void PrintTo(const OwnershipCase& c, std::ostream* os) { *os << c.name; }

class HitOwnership : public ::testing::TestWithParam<OwnershipCase> {};

TEST_P(HitOwnership, EveryQueryNamesTheColliderItsObjectAndTheOwner) {
  const OwnershipCase& c = GetParam();
  PhysicsWorld world;
  const ColliderId id = world.add(box({0.5f, 0.5f, 0.5f}, false, c.object, c.body), at({0, 0, 5}));
  std::vector<RayHit> hits = world.raycastAll({0, 0, 0}, {0, 0, 1}, 10);
  // Both optionals are dereferenced unchecked, which relies on the box standing in the path with
  // its face at 4.5.
  hits.push_back(*world.raycast({0, 0, 0}, {0, 0, 1}, 10));
  hits.push_back(*world.sphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, 10));
  RayHit line;
  ASSERT_TRUE(world.linecast({0, 0, 0}, {0, 0, 10}, kDefaultRaycastLayers, &line));
  hits.push_back(line);
  // One hit from each kind of query. If the every-hit ray reported the collider twice or not at
  // all, the count would be off.
  ASSERT_EQ(hits.size(), 4u);
  for (const RayHit& h : hits) {
    EXPECT_EQ(h.collider, id);
    EXPECT_EQ(h.object, c.object);
    EXPECT_EQ(h.hitObject, c.hitObject);
  }
}

// With body 0 the hit goes to the collider's own object, 11. Otherwise it goes to the body, so
// object 13 under body 10 reports 10, while the object field still says 13.
INSTANTIATE_TEST_SUITE_P(Queries, HitOwnership,
                         ::testing::Values(OwnershipCase{"PlainCollider", 11, 0, 11},
                                           OwnershipCase{"BodyOnItsOwnObject", 12, 12, 12},
                                           OwnershipCase{"ChildOfABody", 13, 10, 10}),
                         [](const auto& info) { return info.param.name; });

// The owner can change while the collider is in the world, and setting it back to 0 returns the
// hits to the collider's own object.
TEST(Queries, HitObjectFollowsSetBodyObject) {
  PhysicsWorld world;
  const ColliderId id = world.add(box({0.5f, 0.5f, 0.5f}, false, 21, 0), at({0, 0, 5}));
  world.setBodyObject(id, 20);
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 10)->hitObject, 20u);
  world.setBodyObject(id, 0);
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 10)->hitObject, 21u);
}

TEST(Queries, MovedCollidersAreSeenByTheNextQuery) {
  PhysicsWorld world;
  const ColliderId id = world.add(box(), at({0, 0, 5}));
  ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 10).has_value());
  // Only the last pose before a query counts.
  world.setPose(id, at({0, 3, 5}));
  // Replaces the pose set just before it. The ray at y = 3 below misses, so the skipped pose left
  // nothing behind.
  world.setPose(id, at({4, 0, 5}));
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 10).has_value());
  EXPECT_FALSE(world.raycast({0, 3, 0}, {0, 0, 1}, 10).has_value());
  const auto moved = world.raycast({4, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(moved.has_value());
  EXPECT_NEAR(moved->distance, 4.5f, kTolerance);
  // Scale and rotation resync too: stretched along x and turned to lie along z.
  world.setPose(id, at({0, 0, 5}, Quat::euler(0, 90, 0), {6, 1, 1}));
  // The box is 6 long and turned to lie along z, so it reaches from 2 to 8 and is met at 2.
  const auto turned = world.raycast({0, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(turned.has_value());
  EXPECT_NEAR(turned->distance, 2.0f, kTolerance);
  // At x = 2 the stretched box would be hit if the turn had been ignored; turned, it reaches only
  // to 0.5 in x.
  EXPECT_FALSE(world.raycast({2, 5, 5}, {0, -1, 0}, 10).has_value());
  // At z = 7.5 the ray is still over the long side, and the top at 0.5 is 4.5 below the start.
  EXPECT_NEAR(world.raycast({0, 5, 7.5f}, {0, -1, 0}, 10)->distance, 4.5f, kTolerance);
}

// Applying one changed pose must not shift or drop the neighbour: the moved box is met at 7.5, the
// other still at 4.5.
TEST(Queries, MovingOneColliderLeavesTheOthersWhereTheyAre) {
  PhysicsWorld world;
  const ColliderId moving = world.add(box(), at({0, 0, 5}));
  const ColliderId still = world.add(box(), at({3, 0, 5}));
  world.setPose(moving, at({0, 0, 8}));
  EXPECT_NEAR(world.raycast({0, 0, 0}, {0, 0, 1}, 20)->distance, 7.5f, kTolerance);
  EXPECT_EQ(world.raycast({3, 0, 0}, {0, 0, 1}, 20)->collider, still);
  EXPECT_NEAR(world.raycast({3, 0, 0}, {0, 0, 1}, 20)->distance, 4.5f, kTolerance);
}

struct MeshRayCase {
  const char* name;
  Pose pose;
  Vec3 origin;
  Vec3 dir;
  float distance;  // negative for no hit
  Vec3 normal;
};
void PrintTo(const MeshRayCase& c, std::ostream* os) { *os << c.name; }

class MeshRay : public ::testing::TestWithParam<MeshRayCase> {};

// Triangles stop a ray from their front alone, so the pose decides both where the floor is and
// which way it faces.
TEST_P(MeshRay, HitsTheFrontOfTheTriangles) {
  const MeshRayCase& c = GetParam();
  PhysicsWorld world;
  const ColliderId id = world.add(floorMesh(5), c.pose);
  const auto hit = world.raycast(c.origin, c.dir, 20);
  if (c.distance < 0) {
    EXPECT_FALSE(hit.has_value());
    return;
  }
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, id);
  EXPECT_NEAR(hit->distance, c.distance, kTolerance);
  expectNear(hit->normal, c.normal, kTolerance);
}

// The floor reaches 5 from its centre, so x = 6 is outside, while a scale of 2 stretches it to 10
// and x = 8 is on it. A scale of -2 mirrors the triangles, which by itself would turn their front
// down; the hit from above with normal +y shows that the front is kept. From below, the ray passes
// through.
INSTANTIATE_TEST_SUITE_P(
    Queries, MeshRay,
    ::testing::Values(
        MeshRayCase{"FromAbove", at({0, 0, 0}), {1, 3, 1}, {0, -1, 0}, 3, {0, 1, 0}},
        MeshRayCase{"FromBelowPassesThrough", at({0, 0, 0}), {1, -3, 1}, {0, 1, 0}, -1, {}},
        MeshRayCase{"OutsideTheFloor", at({0, 0, 0}), {6, 3, 0}, {0, -1, 0}, -1, {}},
        MeshRayCase{"RaisedFloor", at({0, 2, 0}), {1, 3, 1}, {0, -1, 0}, 1, {0, 1, 0}},
        MeshRayCase{"ScaledFloorReachesFurther",
                    at({0, 0, 0}, {}, {2, 1, 2}),
                    {8, 3, 0},
                    {0, -1, 0},
                    3,
                    {0, 1, 0}},
        MeshRayCase{"MirroredScaleStillFacesUp",
                    at({0, 0, 0}, {}, {-2, 1, 2}),
                    {8, 3, 0},
                    {0, -1, 0},
                    3,
                    {0, 1, 0}},
        // Turned a quarter about x: the floor becomes a wall facing -z.
        MeshRayCase{"TurnedIntoAWall",
                    at({0, 0, 4}, Quat::euler(-90, 0, 0)),
                    {1, 1, 0},
                    {0, 0, 1},
                    4,
                    {0, 0, -1}}),
    [](const auto& info) { return info.param.name; });

TEST(Queries, MeshWithBadIndicesHitsOnlyItsValidTriangles) {
  PhysicsWorld world;
  ColliderDesc mesh = floorMesh(5);
  mesh.shape.indices = {0, 1, 2, 0, 2, 99, 7};  // second triangle out of range, a stray index
  world.add(mesh, at({0, 0, 0}));
  // This point lies in the half covered by the first triangle. The next ray falls in the half
  // whose triangle was dropped.
  EXPECT_TRUE(world.raycast({-2, 3, 2}, {0, -1, 0}, 10).has_value());
  EXPECT_FALSE(world.raycast({2, 3, -2}, {0, -1, 0}, 10).has_value());
  ColliderDesc empty = floorMesh(5);
  // With no valid triangle left, the mesh can still be added and is simply never met. It gets its
  // own world so that the first mesh cannot answer for it.
  empty.shape.indices = {5, 6, 7};
  PhysicsWorld other;
  other.add(empty, at({0, 0, 0}));
  EXPECT_FALSE(other.raycast({1, 3, 1}, {0, -1, 0}, 10).has_value());
}

TEST(Queries, RoundShapesAreHitExactly) {
  PhysicsWorld world;
  world.add(capsule(0.5f, 3, 1), at({0, 0, 0}));
  world.add(sphere(1), at({10, 0, 0}));
  // From above the top cap is 1.5 up; beside the axis the cap curves away.
  EXPECT_NEAR(world.raycast({0, 5, 0}, {0, -1, 0}, 10)->distance, 3.5f, kTolerance);
  // The top cap is a half sphere of radius 0.5 around y = 1. At 0.3 from the axis it is sqrt(0.25
  // - 0.09) = 0.4 high, so the surface is at 1.4 and the ray travels 3.6.
  EXPECT_NEAR(world.raycast({0.3f, 5, 0}, {0, -1, 0}, 10)->distance, 3.6f, kTolerance);
  // At y = 0.9 the ray still meets the straight side, which ends at y = 1, so the surface is a
  // full radius before the axis.
  EXPECT_NEAR(world.raycast({0, 0.9f, -5}, {0, 0, 1}, 10)->distance, 4.5f, kTolerance);
  EXPECT_NEAR(world.raycast({10, 0, -5}, {0, 0, 1}, 10)->distance, 4.0f, kTolerance);
  // 0.6 off the sphere's center the surface is 0.8 before it.
  const auto off = world.raycast({10.6f, 0, -5}, {0, 0, 1}, 10);
  ASSERT_TRUE(off.has_value());
  EXPECT_NEAR(off->distance, 4.2f, kTolerance);
  // The normal points from the sphere's centre to the hit, and with a radius of 1 that offset is
  // already a unit vector.
  expectNear(off->normal, {0.6f, 0, -0.8f}, kTolerance);
}

}  // namespace
}  // namespace platform::physics
