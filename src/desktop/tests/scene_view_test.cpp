// The window's 3D view without a window: projection, near-plane clipping, face culling and
// back-to-front order, the faces colliders make, the choice of camera and the walker.

#include "desktop/scene_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/walker.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace desktop {
namespace {

using platform::BoxCollider;
using platform::Engine;
using platform::GameObject;

// Ninety degrees up and down, 200x100 pixels: one metre across at two metres' distance is a
// quarter of the half-width.
Camera straightAhead() {
  Camera c;
  c.verticalFov = 90;
  c.nearPlane = 0.1f;
  return c;
}

struct ProjectCase {
  const char* name;
  float yawDegrees;
  Vec3 world;
  Vec2 expected;
};
void PrintTo(const ProjectCase& c, std::ostream* os) { *os << c.name; }

class Projecting : public ::testing::TestWithParam<ProjectCase> {};

TEST_P(Projecting, LandsOnTheExpectedPixel) {
  Camera camera = straightAhead();
  camera.rotation = Quat::euler(0, GetParam().yawDegrees, 0);
  const Projection p(camera, 200, 100);
  const Vec2 s = p.toScreen(p.toCamera(GetParam().world));
  EXPECT_NEAR(s.x, GetParam().expected.x, 1e-3f);
  EXPECT_NEAR(s.y, GetParam().expected.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    View, Projecting,
    ::testing::Values(ProjectCase{"ahead", 0, {0, 0, 5}, {100, 50}},
                      ProjectCase{"right", 0, {1, 0, 2}, {125, 50}},
                      ProjectCase{"up_is_towards_the_top", 0, {0, 1, 2}, {100, 25}},
                      ProjectCase{"twice_as_far_half_as_wide", 0, {1, 0, 4}, {112.5f, 50}},
                      ProjectCase{"turned_right_looks_along_x", 90, {3, 0, 0}, {100, 50}},
                      ProjectCase{"turned_right_left_is_forward", 90, {2, 0, 1}, {75, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NearClip, KeepsOnlyWhatIsInFront) {
  const float nearPlane = 1;
  // Wholly in front: unchanged.
  const std::vector<Vec3> front{{0, 0, 2}, {1, 0, 2}, {0, 1, 3}};
  EXPECT_EQ(clipNear(front, nearPlane), front);
  // Wholly behind: nothing.
  EXPECT_TRUE(clipNear({{0, 0, -2}, {1, 0, 0.5f}, {0, 1, -1}}, nearPlane).empty());
  // One corner behind: a quadrilateral whose new corners sit on the plane.
  const auto cut = clipNear({{0, 0, 3}, {2, 0, -1}, {0, 2, 3}}, nearPlane);
  ASSERT_EQ(cut.size(), 4u);
  int onPlane = 0;
  for (const Vec3& v : cut) {
    EXPECT_GE(v.z, nearPlane - 1e-5f);
    if (std::fabs(v.z - nearPlane) < 1e-5f) ++onPlane;
  }
  EXPECT_EQ(onPlane, 2);
  EXPECT_NEAR(cut[1].x, 1.0f, 1e-5f);  // halfway from (0,0,3) to (2,0,-1)

  // Outline flags follow the cut: the edge along the plane is not an outline, the two cut
  // edges keep theirs. Edge 0 (from the first corner) is marked a seam.
  std::vector<bool> outline;
  clipNear({{0, 0, 3}, {2, 0, -1}, {0, 2, 3}}, nearPlane, &outline, 0b110u);
  EXPECT_EQ(outline, (std::vector<bool>{false, false, true, true}));
}

Face quadAt(float z, Vec3 normal, bool twoSided = false, Color color = {1, 1, 1, 1}) {
  Face f;
  f.points = {{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}};
  f.normal = normal;
  f.color = color;
  f.twoSided = twoSided;
  return f;
}

TEST(Polygons, CullsBackFacesAndSortsFarthestFirst) {
  const Projection p(straightAhead(), 200, 100);
  const std::vector<Face> faces{
      quadAt(4, {0, 0, -1}),                         // faces the camera
      quadAt(9, {0, 0, -1}),                         // farther, also facing it
      quadAt(6, {0, 0, 1}),                          // turned away: culled
      quadAt(6, {0, 0, 1}, true, {0, 1, 0, 0.25f}),  // turned away but see-through: kept
      quadAt(-3, {0, 0, -1}),                        // behind the camera: gone
  };
  const auto polys = p.polygons(faces);
  ASSERT_EQ(polys.size(), 3u);
  EXPECT_FLOAT_EQ(polys[0].depth, 9);
  EXPECT_FLOAT_EQ(polys[1].depth, 6);
  EXPECT_FLOAT_EQ(polys[1].color.a, 0.25f);
  EXPECT_FLOAT_EQ(polys[2].depth, 4);
  for (const ScreenPolygon& poly : polys) {
    float area = 0;
    for (std::size_t i = 0; i < poly.points.size(); ++i) {
      const Vec2& a = poly.points[i];
      const Vec2& b = poly.points[(i + 1) % poly.points.size()];
      area += a.x * b.y - b.x * a.y;
    }
    EXPECT_GT(area, 0) << "clockwise on the y-down screen";
  }
  // Lit faces are never black and never brighter than their colour.
  EXPECT_GT(polys[2].color.r, 0.3f);
  EXPECT_LE(polys[2].color.r, 1.0f);
}

TEST(Segments, ClippedAtTheNearPlane) {
  const Projection p(straightAhead(), 200, 100);
  EXPECT_FALSE(p.segment({0, 0, -5}, {1, 0, -1}, {}).has_value());
  const auto s = p.segment({0, 0, -5}, {0, 0, 5}, {});
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->b.x, 100, 1e-3f);
  std::vector<ScreenSegment> lines;
  std::vector<ScreenDisc> discs;
  p.debugShapes({{platform::DebugShapeKind::WireBox, {0, 0, 5}, {1, 1, 1}, 0, {}},
                 {platform::DebugShapeKind::Sphere, {0, 0, 2}, {}, 1, {}}},
                lines, discs);
  EXPECT_EQ(lines.size(), 12u);
  ASSERT_EQ(discs.size(), 1u);
  EXPECT_NEAR(discs[0].radius, 25, 1e-3f);  // a metre at two metres: a quarter of 100 px
}

struct SceneFixture : ::testing::Test {
  Engine engine;
  GameObject& object(const char* name, Vec3 at = {}) {
    GameObject& o = engine.createObject(name);
    o.setPosition(at);
    return o;
  }
};

TEST_F(SceneFixture, CollidersBecomeFacesWhileEnabledAndActive) {
  object("Crate", {0, 0, 5}).addComponent<BoxCollider>()->size = {2, 2, 2};
  auto* sphere = object("Ball", {3, 0, 5}).addComponent<platform::SphereCollider>();
  auto* trigger = object("Zone").addComponent<BoxCollider>();
  trigger->isTrigger = true;
  auto* capsule = object("Pill").addComponent<platform::CapsuleCollider>();
  auto* mesh = object("Ramp").addComponent<platform::MeshCollider>();
  mesh->vertices = {{0, 0, 0}, {4, 0, 0}, {0, 1, 4}, {4, 1, 4}};
  mesh->indices = {0, 1, 2, 1, 3, 2, 0, 1, 9};  // the last triangle is out of range
  GameObject& hidden = object("Hidden");
  hidden.addComponent<BoxCollider>();
  hidden.setActive(false);
  object("Off").addComponent<BoxCollider>()->setEnabled(false);

  const auto faces = sceneFaces(engine);
  const auto count = [&](auto pred) { return std::count_if(faces.begin(), faces.end(), pred); };
  // Faces are tiled at most kTileSize across: the 2 m crate has 6 x 4 tiles, the unit
  // trigger 6, the capsule (a 1 x 2 x 1 box) 10; the sphere 6 x 12 facets; the mesh its two
  // good triangles.
  ASSERT_EQ(faces.size(), 24u + 6 + 10 + 72 + 2);
  EXPECT_EQ(count([](const Face& f) { return f.color.a < 1; }), 6);
  EXPECT_EQ(count([](const Face& f) { return f.points.size() == 3; }), 2);
  // The crate's tiles lie on its 2 m cube around (0, 0, 5), and their outlined edges are
  // the cube's 12 edges, each seen from its two faces in two pieces.
  int outlined = 0;
  for (std::size_t i = 0; i < 24; ++i) {
    for (const Vec3& v : faces[i].points) {
      const float m = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z - 5)});
      EXPECT_NEAR(m, 1, 1e-5f);
    }
    for (int bit = 0; bit < 4; ++bit) outlined += (faces[i].outline >> bit) & 1u;
  }
  EXPECT_EQ(outlined, 12 * 2 * 2);
  sphere->setEnabled(false);
  capsule->gameObject().setActive(false);
  EXPECT_EQ(sceneFaces(engine).size(), 24u + 6 + 2);
}

TEST_F(SceneFixture, CameraChoiceFollowsTheScene) {
  // Nothing: the overview.
  EXPECT_TRUE(chooseCamera(engine).overview);

  // A player alone: its eyes, just under the top of its character capsule.
  GameObject& player = object("Hero", {2, 1, 3});
  player.setTag("Player");
  player.addComponent<platform::CharacterController>();
  Camera c = chooseCamera(engine);
  EXPECT_FALSE(c.overview);
  EXPECT_NEAR(c.position.y, 1.9f, 1e-5f);
  EXPECT_EQ(findPlayer(engine), &player);

  // A child of the player: its head.
  GameObject& head = engine.createObject("Head", &player);
  head.setLocalPosition({0, 0.7f, 0});
  EXPECT_EQ(chooseCamera(engine).source, "/Hero/Head");

  // A camera by tag, and then by name, wins.
  GameObject& tagged = object("Eye", {0, 10, 0});
  tagged.setTag("MainCamera");
  EXPECT_EQ(chooseCamera(engine).source, "/Eye");
  object("Main Camera", {0, 20, 0});
  EXPECT_EQ(chooseCamera(engine).position.y, 20);
}

TEST_F(SceneFixture, WalkerFollowsItsFacingAndStopsAtWalls) {
  platform::PhysicsSystem& physics = platform::installPhysics(engine);
  GameObject& player = object("Player");
  player.setEulerAngles({0, 90, 0});  // facing +x
  walk(player, {1, 0, 0}, 0.5f, &physics);
  EXPECT_NEAR(player.position().x, kWalkSpeed * 0.5f, 1e-4f);
  EXPECT_NEAR(player.position().z, 0, 1e-4f);

  // Turning left a quarter: now facing +z, and "right" is +x.
  walk(player, {0, 1, -90}, 0.25f, &physics);
  EXPECT_NEAR(player.position().x, kWalkSpeed * 0.75f, 1e-4f);
  EXPECT_NEAR(player.forward().z, 1, 1e-4f);

  // A trigger in the way lets the walker through; a wall does not.
  GameObject& zone = object("Zone", {3, 0.5f, 1.5f});
  auto* z = zone.addComponent<BoxCollider>();
  z->isTrigger = true;
  z->size = {4, 2, 0.5f};
  walk(player, {1, 0, 0}, 0.5f, &physics);
  EXPECT_NEAR(player.position().z, 2, 1e-4f);
  object("Wall", {3, 0.5f, 3}).addComponent<BoxCollider>()->size = {4, 2, 0.5f};
  walk(player, {1, 0, 0}, 0.1f, &physics);
  EXPECT_NEAR(player.position().z, 2, 1e-4f);
  // Sideways along the wall still works.
  walk(player, {0, 1, 0}, 0.1f, &physics);
  EXPECT_NEAR(player.position().x, kWalkSpeed * 0.85f, 1e-4f);
}

}  // namespace
}  // namespace desktop
