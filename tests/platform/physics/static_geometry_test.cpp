// The scenery triangles handed to the navigation mesh builder: which colliders count, and
// that each shape comes out as a closed surface facing outwards where it stands.

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "engine_physics_support.h"

namespace {

using namespace physics_support;

// Every edge used by exactly two triangles, once in each direction: a closed surface whose
// triangles all face the same way.
void expectClosed(const StaticGeometry& g) {
  // Keyed by directed edge, so triangle 0, 1, 2 adds 0-1, 1-2 and 2-0. Vertices are matched by
  // index, not by position: triangles that meet at duplicated corners would count as open.
  std::map<std::pair<int, int>, int> edges;
  for (std::size_t i = 0; i < g.indices.size(); i += 3) {
    for (int k = 0; k < 3; ++k) {
      ++edges[{g.indices[i + k], g.indices[i + (k + 1) % 3]}];
    }
  }
  for (const auto& [edge, count] : edges) {
    // A count of 2 means two triangles run along the edge the same way, so one of them is flipped;
    // a missing reverse edge alone means a hole.
    EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
  }
}

// Each triangle's front normal points away from `inside`.
void expectOutward(const StaticGeometry& g, Vec3 inside) {
  for (std::size_t i = 0; i < g.indices.size(); i += 3) {
    const Vec3 a = g.vertices[static_cast<std::size_t>(g.indices[i])];
    const Vec3 b = g.vertices[static_cast<std::size_t>(g.indices[i + 1])];
    const Vec3 c = g.vertices[static_cast<std::size_t>(g.indices[i + 2])];
    // The normal is compared with the direction from `inside` to the triangle's centroid, which
    // suits convex shapes. A triangle without area has a zero normal and fails too.
    EXPECT_GT(dot(cross(b - a, c - a), (a + b + c) / 3 - inside), 0) << "triangle " << i / 3;
  }
}

// The minimum is taken per axis, so the result is a corner of the bounding box and need not be a
// vertex. Geometry without vertices makes at(0) throw.
Vec3 lowest(const StaticGeometry& g) {
  Vec3 lo = g.vertices.at(0);
  for (const Vec3& v : g.vertices)
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
  return lo;
}

TEST_F(PhysicsScene, OnlySolidCollidersWithoutABodyOnTheMaskedLayers) {
  GameObject& floor = box("Floor", {0, -0.5f, 0}, {20, 1, 10});
  box("Zone", {0, 1, 0}, {2, 2, 2}, true);
  body("Crate", {3, 1, 0});
  GameObject& hidden = box("Hidden", {0, 5, 0});
  hidden.setLayer(9);
  box("Off", {0, 8, 0}).getComponent<BoxCollider>()->setEnabled(false);

  // Clearing bit 9 drops Hidden; Zone is a trigger, Crate has a body and Off is disabled, which
  // leaves Floor alone: 8 shared corners and 12 triangles of 3 indices.
  const StaticGeometry mostly = physics.staticGeometry(~(1u << 9));
  ASSERT_EQ(mostly.vertices.size(), 8u);
  ASSERT_EQ(mostly.indices.size(), 36u);
  expectClosed(mostly);
  expectOutward(mostly, floor.position());
  const Vec3 lo = lowest(mostly);
  // The scene's box takes full sizes: half of 20, 1 and 10 below the center (0, -0.5, 0) gives
  // -10, -1 and -5.
  EXPECT_NEAR(lo.x, -10, 1e-4f);
  EXPECT_NEAR(lo.y, -1, 1e-4f);
  EXPECT_NEAR(lo.z, -5, 1e-4f);
  // With the default mask Hidden counts as well: two boxes of 36 indices.
  EXPECT_EQ(physics.staticGeometry().indices.size(), 72u);
}

struct HullCase {
  const char* name;
  std::function<void(GameObject&)> make;
  Vec3 lo;  // lowest corner expected, within a tenth
  Vec3 hi;
};
void PrintTo(const HullCase& c, std::ostream* os) { *os << c.name; }

// TestWithParam would bring in a second ::testing::Test beside the fixture's own, so just the
// parameter interface is mixed in.
class Hulls : public PhysicsScene, public ::testing::WithParamInterface<HullCase> {};

TEST_P(Hulls, ClosedOutwardAndWhereTheShapeIs) {
  GameObject& o = engine.createObject("Shape");
  // Off the origin and turned, so geometry left in local space would miss the expected bounds.
  o.setPosition({1, 2, 3});
  o.setEulerAngles({0, 90, 0});
  GetParam().make(o);
  const StaticGeometry g = physics.staticGeometry();
  ASSERT_FALSE(g.indices.empty());
  expectClosed(g);
  // The shapes are centered on their object, so its position serves as the interior point.
  expectOutward(g, o.position());
  Vec3 lo = g.vertices[0], hi = g.vertices[0];
  for (const Vec3& v : g.vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  for (int axis = 0; axis < 3; ++axis) {
    const auto pick = [axis](const Vec3& v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    EXPECT_NEAR(pick(lo), pick(GetParam().lo), 0.1f) << "axis " << axis;
    EXPECT_NEAR(pick(hi), pick(GetParam().hi), 0.1f) << "axis " << axis;
  }
}

INSTANTIATE_TEST_SUITE_P(StaticGeometry, Hulls,
                         ::testing::Values(
                             // Turned a quarter about y: the box's x extent lies along z.
                             HullCase{"TurnedBox",
                                      [](GameObject& o) {
                                        auto* b = o.addComponent<BoxCollider>();
                                        // Half sizes 2, 0.5 and 1 become 1, 0.5 and 2 after the
                                        // turn; around (1, 2, 3) that spans (0, 1.5, 1) to (2,
                                        // 2.5, 5).
                                        b->size = {4, 1, 2};
                                        b->refreshShape();
                                      },
                                      {0, 1.5f, 1},
                                      {2, 2.5f, 5}},
                             HullCase{"Sphere",
                                      [](GameObject& o) {
                                        // Only x is scaled, yet the expected bounds reach 1 from
                                        // the center on all three axes: the sphere grows as a
                                        // whole instead of stretching into an ellipsoid.
                                        o.setLocalScale({2, 1, 1});
                                        o.addComponent<SphereCollider>();
                                      },
                                      {0, 1, 2},
                                      {2, 3, 4}},
                             HullCase{"CapsuleAlongX",
                                      [](GameObject& o) {
                                        auto* c = o.addComponent<CapsuleCollider>();
                                        // Direction 0 is the local x axis, which the turn lays
                                        // along z: 3 - 2 to 3 + 2, so the height of 4 includes
                                        // both caps.
                                        c->direction = 0;
                                        c->height = 4;
                                        c->refreshShape();
                                      },
                                      {0.5f, 1.5f, 1},
                                      {1.5f, 2.5f, 5}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PhysicsScene, MeshTrianglesComeOutAsTheyAreInTheWorld) {
  GameObject& o = engine.createObject("Ground");
  o.setPosition({0, 1, 0});
  o.setLocalScale({2, 1, 2});
  auto* m = o.addComponent<MeshCollider>();
  m->vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
  m->indices = {0, 1, 2, 0, 2, 3};
  m->refreshShape();
  const StaticGeometry g = physics.staticGeometry();
  // The two triangles go on sharing corners 0 and 2; split triangles would give 6 vertices.
  ASSERT_EQ(g.vertices.size(), 4u);
  EXPECT_EQ(g.indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
  // Local (1, 0, 1) scaled by (2, 1, 2) and then raised by 1.
  EXPECT_EQ(g.vertices[2], (Vec3{2, 1, 2}));
  // The front faces up, as the navigation mesh builder reads walkable ground.
  EXPECT_GT(cross(g.vertices[1] - g.vertices[0], g.vertices[2] - g.vertices[0]).y, 0);
}

}  // namespace
