// What the window draws of a scene: the shapes colliders make and where they stand, triggers
// only with the debug shapes on, the bodies of the player and the NPCs with their facing and
// their animation state's colour, and the pick-ups' items and markers.

#include "front/scene_draw_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/body_model.h"
#include "kit/character_health.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"

namespace front {
namespace {

using platform::BoxCollider;
using platform::GameObject;

void expectNear(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

Vec3 centreOf(const ShapeInstance& i) { return i.model.transformPoint({0, 0, 0}); }
// The length of the unit shape's local axis once placed.
float extentAlong(const ShapeInstance& i, Vec3 axis) {
  return platform::length(i.model.transformPoint(axis) - centreOf(i));
}

std::vector<ShapeInstance> ofShape(const std::vector<ShapeInstance>& all, Shape s) {
  std::vector<ShapeInstance> out;
  std::copy_if(all.begin(), all.end(), std::back_inserter(out),
               [&](const ShapeInstance& i) { return i.shape == s; });
  return out;
}

struct DrawFixture : ::testing::Test {
  platform::Engine engine;
  GameObject& object(const char* name, Vec3 at = {}) {
    GameObject& o = engine.createObject(name);
    o.setPosition(at);
    return o;
  }
  DrawList draw(bool debug = false, Vec3 eye = {0, 50, 0}) {
    return buildDrawList(engine, {eye, debug, 0});
  }
};

TEST_F(DrawFixture, CollidersStandWhereTheyAreAsTheirShapes) {
  GameObject& crate = object("Crate", {0, 0, 5});
  crate.setLocalScale({1, 2, 1});
  auto* box = crate.addComponent<BoxCollider>();
  box->size = {2, 1, 4};
  box->center = {0, 0.5f, 0};  // in the scaled frame: one metre up
  object("Ball", {3, 0, 5}).addComponent<platform::SphereCollider>()->radius = 0.75f;
  auto* pill = object("Pill").addComponent<platform::CapsuleCollider>();
  pill->radius = 0.5f;
  pill->height = 3;
  pill->direction = 0;  // along x
  GameObject& hidden = object("Hidden");
  hidden.addComponent<BoxCollider>();
  hidden.setActive(false);
  object("Off").addComponent<BoxCollider>()->setEnabled(false);

  const DrawList list = draw();
  ASSERT_EQ(list.solid.size(), 5u);  // the box, the ball, the capsule's cylinder and two ends
  const auto cubes = ofShape(list.solid, Shape::Cube);
  ASSERT_EQ(cubes.size(), 1u);
  expectNear(centreOf(cubes[0]), {0, 1, 5}, "box centre");
  EXPECT_NEAR(extentAlong(cubes[0], {0.5f, 0, 0}), 1, 1e-4f);
  EXPECT_NEAR(extentAlong(cubes[0], {0, 0.5f, 0}), 1, 1e-4f);  // 1 m high, twice scaled
  EXPECT_NEAR(extentAlong(cubes[0], {0, 0, 0.5f}), 2, 1e-4f);

  const auto spheres = ofShape(list.solid, Shape::Sphere);
  ASSERT_EQ(spheres.size(), 3u);
  expectNear(centreOf(spheres[0]), {3, 0, 5}, "ball");
  EXPECT_NEAR(extentAlong(spheres[0], {0.5f, 0, 0}), 0.75f, 1e-4f);
  // The capsule: a two-metre cylinder along x between caps centred a metre either side.
  const auto cylinders = ofShape(list.solid, Shape::Cylinder);
  ASSERT_EQ(cylinders.size(), 1u);
  expectNear(cylinders[0].model.transformPoint({0, 0.5f, 0}), {1, 0, 0}, "cylinder end");
  expectNear(centreOf(spheres[1]), {-1, 0, 0}, "cap");
  expectNear(centreOf(spheres[2]), {1, 0, 0}, "cap");
  EXPECT_TRUE(list.seeThrough.empty());
  EXPECT_TRUE(list.lines.empty());
}

TEST_F(DrawFixture, TriggersShowOnlyWithTheDebugShapes) {
  auto* zone = object("Zone").addComponent<BoxCollider>();
  zone->isTrigger = true;
  platform::GuiSystem& gui = platform::installGui(engine);
  gui.debugDraw().setEnabled(true);
  gui.debugDraw().wireBox({0, 0, 0}, {1, 1, 1});
  gui.debugDraw().line({0, 0, 0}, {1, 0, 0});
  EXPECT_TRUE(draw(false).solid.empty());
  EXPECT_TRUE(draw(false).seeThrough.empty());
  EXPECT_TRUE(draw(false).lines.empty());
  const DrawList debug = draw(true);
  ASSERT_EQ(debug.seeThrough.size(), 1u);
  EXPECT_LT(debug.seeThrough[0].color.a, 1);
  EXPECT_EQ(debug.lines.size(), 12u + 1);
}

TEST_F(DrawFixture, TheMeshColliderKeepsItsTrianglesAndIsPlacedByItsObject) {
  GameObject& ramp = object("Ramp", {10, 0, 0});
  auto* mesh = ramp.addComponent<platform::MeshCollider>();
  mesh->vertices = {{0, 0, 0}, {4, 0, 0}, {0, 1, 4}};
  mesh->indices = {0, 1, 2};
  const DrawList list = draw();
  ASSERT_EQ(list.meshes.size(), 1u);
  EXPECT_EQ(list.meshes[0].vertices, &mesh->vertices);
  expectNear(list.meshes[0].model.transformPoint({4, 0, 0}), {14, 0, 0}, "mesh corner");
}

TEST(NpcColours, FollowTheAnimationState) {
  // Each state its own colour; no state machine, or a state past the four, one more.
  const Color none = npcColor(std::nullopt);
  const Color states[] = {npcColor(0), npcColor(1), npcColor(2), npcColor(3)};
  const auto same = [](const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(same(states[i], none)) << i;
    for (int j = i + 1; j < 4; ++j) EXPECT_FALSE(same(states[i], states[j])) << i << " " << j;
  }
  EXPECT_TRUE(same(npcColor(7), none));
  EXPECT_TRUE(same(npcColor(-1), none));
  // Attacking reads as red, walking as green.
  EXPECT_GT(states[3].r, states[3].g + 0.4f);
  EXPECT_GT(states[1].g, states[1].r + 0.2f);
}

TEST_F(DrawFixture, AnNpcIsABodyFacingItsWayInItsStatesColour) {
  GameObject& npc = object("Guard", {2, 0, 0});
  npc.setEulerAngles({0, 90, 0});  // facing +x
  auto* agent = npc.addComponent<platform::NavMeshAgent>();
  auto* animator = npc.addComponent<platform::Animator>();
  animator->parameters.push_back({"AnimState", platform::AnimatorParameterType::Int, 0});
  animator->setInteger("AnimState", 2);

  const DrawList list = draw();
  const auto cylinders = ofShape(list.solid, Shape::Cylinder);
  ASSERT_EQ(cylinders.size(), 1u);
  // Standing on its position, as tall as its agent.
  const Vec3 middle = centreOf(cylinders[0]);
  EXPECT_NEAR(middle.x, 2, 1e-4f);
  EXPECT_NEAR(middle.y, agent->height() * 0.5f, 1e-4f);
  // Coloured as running rather than any other state.
  const Color c = cylinders[0].color;
  float best = 1e9f;
  int nearest = -1;
  for (int s = -1; s < 4; ++s) {
    const Color k = npcColor(s < 0 ? std::nullopt : std::optional<int>(s));
    const float d = std::fabs(k.r - c.r) + std::fabs(k.g - c.g) + std::fabs(k.b - c.b);
    if (d < best) best = d, nearest = s;
  }
  EXPECT_EQ(nearest, 2);
  // The visor and the ground arrow are ahead of the body, along +x.
  const auto cubes = ofShape(list.solid, Shape::Cube);
  ASSERT_EQ(cubes.size(), 1u);
  EXPECT_GT(centreOf(cubes[0]).x, 2 + agent->radius() * 0.5f);
  const auto arrows = ofShape(list.solid, Shape::Diamond);
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_GT(centreOf(arrows[0]).x, 2 + agent->radius());
  EXPECT_NEAR(centreOf(arrows[0]).z, 0, 1e-4f);
}

TEST_F(DrawFixture, ACharactersOwnCapsuleIsItsBodyAndIsNotDrawnTwice) {
  // A ghoul without an agent: the kit's damage receiver makes it an NPC.
  GameObject& ghoul = object("Ghoul", {0, 0, 4});
  ghoul.addComponent<kit::CharacterHealth>();
  auto* capsule = ghoul.addComponent<platform::CapsuleCollider>();
  capsule->center = {0, 1, 0};
  capsule->radius = 0.4f;
  capsule->height = 2;
  const DrawList list = draw();
  const auto cylinders = ofShape(list.solid, Shape::Cylinder);
  ASSERT_EQ(cylinders.size(), 1u);
  expectNear(centreOf(cylinders[0]), {0, 1, 4}, "body");
  EXPECT_NEAR(extentAlong(cylinders[0], {0, 0.5f, 0}), 0.6f, 1e-4f);  // 2 m less the caps
  // Without an animation state it has the colour for none.
  const Color none = npcColor(std::nullopt);
  EXPECT_NEAR(cylinders[0].color.g, none.g, 0.06f);
  EXPECT_EQ(ofShape(list.solid, Shape::Sphere).size(), 2u);
}

TEST_F(DrawFixture, ThePlayersBodyShowsOnlyWhenTheEyeIsOutsideIt) {
  GameObject& player = object("Player", {0, 0, 0});
  player.setTag("Player");
  player.addComponent<platform::CharacterController>()->center = {0, 1, 0};
  const auto bodyParts = [&](Vec3 eye) {
    return ofShape(draw(false, eye).solid, Shape::Cylinder).size();
  };
  EXPECT_EQ(bodyParts({0, 1.7f, 0}), 0u) << "first person: the eyes are inside";
  EXPECT_EQ(bodyParts({0, 2.3f, -3}), 1u) << "third person: behind and above";
}

// With the kit's body model the body shows only while the model is visible (third person):
// a first-person eye leaning 0.6 m aside is outside the capsule and still sees no body.
TEST_F(DrawFixture, ThePlayersBodyModelSaysWhenTheBodyIsInView) {
  GameObject& player = object("Player", {0, 0, 0});
  player.setTag("Player");
  player.addComponent<platform::CharacterController>()->center = {0, 1, 0};
  GameObject& body = engine.createObject("Body", &player);
  auto* model = body.addComponent<kit::BodyModel>();
  struct Case {
    const char* what;
    bool visible;
    Vec3 eye;
    std::size_t parts;
  };
  for (const Case& c : {Case{"first person, leaning", false, {0.6f, 1.6f, 0}, 0},
                        Case{"third person", true, {0, 1.2f, -6.5f}, 1},
                        Case{"third person, the eye still inside", true, {0, 1.6f, -0.2f}, 0}}) {
    SCOPED_TRACE(c.what);
    model->visible = c.visible;
    EXPECT_EQ(ofShape(draw(false, c.eye).solid, Shape::Cylinder).size(), c.parts);
  }
}

TEST_F(DrawFixture, APickupZoneShowsItsItemAtTheBottomWithAMarkerAbove) {
  GameObject& crate = object("AmmoCrate", {4, 1, 0});
  crate.setTag("Ammo");
  auto* zone = crate.addComponent<BoxCollider>();
  zone->size = {2, 2, 2};
  zone->isTrigger = true;
  GameObject& door = object("Door", {0, 1, 6});
  door.setTag("Usable");
  door.addComponent<BoxCollider>()->size = {1, 2, 0.2f};

  const DrawList list = draw();
  const auto cubes = ofShape(list.solid, Shape::Cube);
  ASSERT_EQ(cubes.size(), 2u);
  // The crate: half a metre, resting on the zone's floor at y = 0.
  expectNear(centreOf(cubes[0]), {4, 0.25f, 0}, "item");
  EXPECT_NEAR(extentAlong(cubes[0], {0.5f, 0, 0}), 0.25f, 1e-4f);
  // The usable door: itself, tinted.
  expectNear(centreOf(cubes[1]), {0, 1, 6}, "door");
  EXPECT_GT(cubes[1].color.b, cubes[1].color.r);
  // Markers half a metre over the top of each.
  const auto markers = ofShape(list.solid, Shape::Diamond);
  ASSERT_EQ(markers.size(), 2u);
  expectNear(centreOf(markers[0]), {4, 1.0f, 0}, "marker over the item");
  expectNear(centreOf(markers[1]), {0, 2.5f, 6}, "marker over the door");
  EXPECT_TRUE(list.seeThrough.empty()) << "the zone itself is a trigger";
}

}  // namespace
}  // namespace front
