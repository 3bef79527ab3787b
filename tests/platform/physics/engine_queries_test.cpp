// Game-facing queries through the physics system: masks, triggers, nearest hits, sphere
// casts, body ownership, objects moved by code, collider lifecycle and the registered
// classes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "engine_physics_support.h"
#include "platform/physics/collider_bounds.h"

namespace {

using namespace physics_support;

// Both directions have length 1 and run along an axis, so expected distances can be read straight
// off the coordinates.
constexpr Vec3 kDown{0, -1, 0};
constexpr Vec3 kEast{1, 0, 0};

// Folds a query result into one comparable string: "-" for a miss, "?" for a hit whose object
// handle no longer resolves, otherwise the object's name. A test that expects a name therefore
// fails with a readable value instead of dereferencing an empty result.
std::string nameOf(const std::optional<RaycastHit>& hit) {
  if (!hit) return "-";
  const GameObject* o = hit->object.get();
  return o != nullptr ? o->name() : "?";
}

// The layer is a bit position and the mask holds one bit per layer, so 1u << 8 lets layer 8
// through and nothing else.
struct MaskCase {
  const char* name;
  int layer;
  std::uint32_t mask;
  bool hits;
};
// GoogleTest finds this by argument-dependent lookup. Without it the struct would be printed as
// raw bytes, pointer value included.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest builds a new fixture for each parameter, so every case starts with its own engine and
// an empty world.
class RayLayers : public PhysicsScene, public ::testing::WithParamInterface<MaskCase> {};

// The box stands squarely on the ray, with its near face at x = 4.5 and well within the 100 limit,
// so only the layer and the mask can turn the hit into a miss.
TEST_P(RayLayers, MaskDecides) {
  GameObject& target = box("Target", {5, 0, 0});
  target.setLayer(GetParam().layer);
  EXPECT_EQ(physics.raycast({0, 0, 0}, kEast, 100, GetParam().mask).has_value(), GetParam().hits);
}

// The last case uses the top bit of the 32-bit mask, which is why the shifts are done on unsigned
// literals. The lambda turns each case name into part of the test's name, so the names have to be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Queries, RayLayers,
    ::testing::Values(MaskCase{"DefaultSeesLayer0", 0, kDefaultRaycastLayers, true},
                      MaskCase{"DefaultSkipsIgnoreRaycast", 2, kDefaultRaycastLayers, false},
                      MaskCase{"AllSeesIgnoreRaycast", 2, kAllLayers, true},
                      MaskCase{"OnlyLayer8SkipsLayer0", 0, 1u << 8, false},
                      MaskCase{"OnlyLayer8SeesLayer8", 8, 1u << 8, true},
                      MaskCase{"Layer31", 31, 1u << 31, true}),
    [](const auto& info) { return info.param.name; });

// No frame runs between the layer change and the second ray, so the new layer must be honoured
// without waiting for a physics step. The first assertion proves that the ray reaches the box at
// all; otherwise the miss would mean nothing.
TEST_F(PhysicsScene, LayerChangedByCodeIsSeenByTheNextQuery) {
  GameObject& target = box("Target", {5, 0, 0});
  ASSERT_TRUE(physics.raycast({0, 0, 0}, kEast).has_value());
  target.setLayer(2);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, kEast).has_value());
}

// The trigger's near face is at x = 2.5 and the wall's at x = 5.5, so the trigger hides the wall
// until the switch is turned off. The switch is then checked against all three query kinds, since
// each has to apply it.
TEST_F(PhysicsScene, TriggersAreHitUnlessTurnedOff) {
  box("Zone", {3, 0, 0}, {1, 1, 1}, true);
  box("Wall", {6, 0, 0});
  EXPECT_TRUE(physics.queriesHitTriggers());
  EXPECT_EQ(nameOf(physics.raycast({0, 0, 0}, kEast)), "Zone");
  physics.setQueriesHitTriggers(false);
  EXPECT_EQ(nameOf(physics.raycast({0, 0, 0}, kEast)), "Wall");
  EXPECT_EQ(nameOf(physics.sphereCast({0, 0, 0}, 0.2f, kEast)), "Wall");
  EXPECT_EQ(physics.raycastAll({0, 0, 0}, kEast).size(), 1u);
}

// The nearest box is created second of three, so an answer that simply took the first or the last
// collider made would fail. Its near face is at 3 - 0.5 = 2.5, and the normal points back towards
// the ray's start.
TEST_F(PhysicsScene, NearestHitWinsWhateverTheCreationOrder) {
  box("Far", {9, 0, 0});
  box("Near", {3, 0, 0});
  box("Middle", {6, 0, 0});
  const auto hit = physics.raycast({0, 0, 0}, kEast);
  ASSERT_TRUE(hit);
  EXPECT_EQ(nameOf(hit), "Near");
  EXPECT_NEAR(hit->distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hit->point.x, 2.5f, 1e-4f);
  EXPECT_NEAR(hit->normal.x, -1, 1e-4f);
  EXPECT_EQ(hit->collider, hit->object.get()->getComponent<BoxCollider>()->ref());
  // A limit of 2.4 stops just short of the face at 2.5.
  EXPECT_FALSE(physics.raycast({0, 0, 0}, kEast, 2.4f).has_value());
  // Running the line from x = 10 back to the origin reverses the order along it, so the box that
  // was last now comes first.
  RaycastHit line;
  EXPECT_TRUE(physics.linecast({10, 0, 0}, {0, 0, 0}, kDefaultRaycastLayers, &line));
  EXPECT_EQ(line.object.get()->name(), "Far");
  // This segment ends at x = 2, before the first face at 2.5.
  EXPECT_FALSE(physics.linecast({0, 0, 0}, {2, 0, 0}));
}

// Every-hit rays are sorted nearest first, and two runs built the same way agree exactly.
TEST(EveryHitRays, SortedAndTheSameOnEveryRun) {
  std::vector<std::vector<std::pair<std::string, float>>> runs;
  // Each run builds its own engine, so nothing can carry over from the first run to the second.
  for (int run = 0; run < 2; ++run) {
    Engine engine;
    PhysicsSystem& physics = installPhysics(engine);
    for (int i = 0; i < 40; ++i) {
      GameObject& o = engine.createObject("Box" + std::to_string(i));
      // 7 and 40 share no factor, so the 40 boxes take every x from 0 to 39 exactly once but out
      // of creation order: box 1 lands at 7, box 6 at 42 % 40 = 2. The height offset is at most
      // 0.2, under the half height of 0.5, so the ray at y = 0 still passes through all of them.
      o.setPosition({static_cast<float>((i * 7) % 40), 0.1f * static_cast<float>(i % 3), 0});
      // The turns about y give the boxes different entry distances, from 0.5 to about 0.71 before
      // their centres, so the sort works on uneven values.
      o.setEulerAngles({0, static_cast<float>(i * 13), 0});
      o.addComponent<BoxCollider>();
    }
    std::vector<std::pair<std::string, float>> seen;
    for (const RaycastHit& h : physics.raycastAll({-5, 0, 0}, kEast)) {
      seen.emplace_back(h.object.get()->name(), h.distance);
    }
    ASSERT_EQ(seen.size(), 40u);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1].second, seen[i].second);
    runs.push_back(seen);
  }
  // Names and floats are compared exactly, with no tolerance: the same setup must give the same
  // bits, not just close results.
  EXPECT_EQ(runs[0], runs[1]);
}

struct SphereCastCase {
  const char* name;
  float radius;
  Vec3 origin;
  float expected;  // how far the center travels; negative for a miss
};
void PrintTo(const SphereCastCase& c, std::ostream* os) { *os << c.name; }

class SphereCasts : public PhysicsScene, public ::testing::WithParamInterface<SphereCastCase> {};

// The distance is that of the sphere's centre, so it falls short of the face by the radius when
// the sphere meets it head on: 4.5 - 0.5 = 4.0, and 4.5 - 0.25 = 4.25 at height 0.4, still within
// the face. From height 0.8 the sphere's lowest point is at 0.55, above the wall's top at 0.5, and
// it misses.
TEST_P(SphereCasts, TravelUntilTouching) {
  box("Wall", {5, 0, 0});  // faces at x = 4.5 and 5.5, y and z within 0.5
  const auto hit = physics.sphereCast(GetParam().origin, GetParam().radius, kEast, 20);
  if (GetParam().expected < 0) {
    EXPECT_FALSE(hit.has_value());
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, GetParam().expected, 2e-3f);
  // The contact point lies on the wall's face, so unlike the distance it does not depend on the
  // radius.
  EXPECT_NEAR(hit->point.x, 4.5f, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, SphereCasts,
    ::testing::Values(SphereCastCase{"HalfMetre", 0.5f, {0, 0, 0}, 4.0f},
                      SphereCastCase{"Thin", 0.1f, {0, 0, 0}, 4.4f},
                      SphereCastCase{"OffCentreStillOnTheFace", 0.25f, {0, 0.4f, 0}, 4.25f},
                      SphereCastCase{"PassesBeside", 0.25f, {0, 0.8f, 0}, -1}),
    [](const auto& info) { return info.param.name; });

struct OwnerCase {
  const char* name;
  const char* bodyOn;  // "", "Root", "Hand"
  const char* expected;
};
void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class HitOwners : public PhysicsScene, public ::testing::WithParamInterface<OwnerCase> {};

// A hit carries two answers: the object is the one that owns the nearest body at or above the
// collider, while the collider stays the one actually struck. Without a body the collider's own
// object is named.
TEST_P(HitOwners, HitsNameTheNearestBody) {
  GameObject& root = engine.createObject("Root");
  GameObject& hand = box("Hand", {0, 0, 5}, {1, 1, 1}, false, &root);
  // Copied into a std::string so that the comparisons below look at the text and not at pointers.
  const std::string on = GetParam().bodyOn;
  if (on == "Root") add<Rigidbody>(root);
  if (on == "Hand") add<Rigidbody>(hand);
  // A fourth value besides those listed at the field: a character controller on the parent owns
  // the child's hits just as a rigidbody does.
  if (on == "RootController") add<CharacterController>(root);
  // Starting at z = 2 keeps the ray clear of a controller standing at the parent's origin, whose
  // default radius is 0.5.
  const auto hit = physics.raycast({0, 0, 2}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(nameOf(hit), GetParam().expected);
  EXPECT_EQ(hit->collider, hand.getComponent<BoxCollider>()->ref());
}

INSTANTIATE_TEST_SUITE_P(
    Queries, HitOwners,
    ::testing::Values(OwnerCase{"NoBody", "", "Hand"}, OwnerCase{"BodyOnTheParent", "Root", "Root"},
                      OwnerCase{"BodyOnItself", "Hand", "Hand"},
                      OwnerCase{"ControllerOnTheParent", "RootController", "Root"}),
    [](const auto& info) { return info.param.name; });

// Only the parent's body is destroyed and the child's collider is left alone, so its owner has to
// be worked out again. The frame in between lets the engine carry out the destruction before the
// second query.
TEST_F(PhysicsScene, LosingTheBodyHandsHitsBackToTheCollider) {
  GameObject& root = engine.createObject("Root");
  add<Rigidbody>(root);
  box("Hand", {0, 0, 5}, {1, 1, 1}, false, &root);
  EXPECT_EQ(nameOf(physics.raycast({0, 0, 0}, {0, 0, 1})), "Root");
  engine.destroy(*root.getComponent<Rigidbody>());
  frames(1);
  EXPECT_EQ(nameOf(physics.raycast({0, 0, 0}, {0, 0, 1})), "Hand");
}

// Code that moves an object and asks in the same update sees the new pose.
class MoveThenLook final : public Component {
 public:
  // Must be set before the first update, which uses it unchecked.
  GameObject* target = nullptr;
  std::vector<std::string> seen;
  void update() override {
    target->setPosition(target->position() + Vec3{0, 0, 10});
    const auto hit = engine().system<PhysicsSystem>()->raycast({0, 0, 0}, {0, 0, 1}, 100);
    // Rounded rather than truncated, so a distance like 9.9999 is still written as "10".
    seen.push_back(hit ? std::to_string(static_cast<int>(std::lround(hit->distance))) : "-");
  }
};

TEST_F(PhysicsScene, ObjectMovedByCodeIsSeenByAQueryInTheSameFrame) {
  GameObject& target = box("Target", {0, 0, 0.5f});  // near face at z = 0
  GameObject& looker = engine.createObject("Looker");
  add<MoveThenLook>(looker, [&](MoveThenLook& m) { m.target = &target; });
  frames(3);
  // The near face starts at z = 0 and each update moves it 10 further before asking. A world that
  // lagged one move behind could not give 10 on the first frame.
  EXPECT_EQ(looker.getComponent<MoveThenLook>()->seen,
            (std::vector<std::string>{"10", "20", "30"}));
}

// Only the parent is moved after the child's collider is in the world, and no frame follows. The
// child's centre goes to 10 + 5 = 15 and its near face to 14.5.
TEST_F(PhysicsScene, ChildrenMoveWithTheirParent) {
  GameObject& root = engine.createObject("Root");
  box("Child", {0, 0, 5}, {1, 1, 1}, false, &root);
  root.setPosition({0, 0, 10});
  const auto hit = physics.raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 14.5f, 1e-3f);
}

// Scales multiply down the hierarchy: 2 * 3 = 6 along z, so the unit box reaches from -3 to 3 and
// a ray from -10 travels 7. The centre is scaled too, which moves the box to 3 through 9 and the
// hit to 13.
TEST_F(PhysicsScene, SizeFollowsTheLossyScaleAndTheCenter) {
  GameObject& root = engine.createObject("Root");
  root.setLocalScale({2, 2, 2});
  GameObject& child = box("Child", {0, 0, 0}, {1, 1, 1}, false, &root);
  child.setLocalScale({1, 1, 3});
  EXPECT_NEAR(physics.raycast({0, 0, -10}, {0, 0, 1})->distance, 7.0f, 1e-3f);
  child.getComponent<BoxCollider>()->center = {0, 0, 1};  // 6 m forward once scaled
  // Writing the field directly does not go through the collider, so this call is what carries the
  // new centre into the world.
  child.getComponent<BoxCollider>()->refreshShape();
  EXPECT_NEAR(physics.raycast({0, 0, -10}, {0, 0, 1})->distance, 13.0f, 1e-3f);
}

TEST_F(PhysicsScene, OnlyActiveEnabledCollidersAreInTheWorld) {
  GameObject& target = box("Target", {5, 0, 0});
  auto& collider = *target.getComponent<BoxCollider>();
  EXPECT_TRUE(collider.inWorld());
  collider.setEnabled(false);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, kEast).has_value());
  // Enabled again before the object is switched off, so that the next miss comes from the inactive
  // object alone.
  collider.setEnabled(true);
  target.setActive(false);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, kEast).has_value());
  target.setActive(true);
  EXPECT_TRUE(physics.raycast({0, 0, 0}, kEast).has_value());
  engine.destroy(target);
  // Destruction is given a frame to complete. The count that follows shows the collider has left
  // the world, not merely that a ray passes it by.
  frames(1);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, kEast).has_value());
  EXPECT_EQ(physics.colliderCount(), 0u);
}

// The collider exists before there is a physics system to register with, so installing has to pick
// up what the engine already holds. A second install returns the same system instead of adding
// another. The sphere at z = 4 with radius 0.5 gives 3.5 for the hit and 4.5 for the far bound.
TEST(Installation, CollidersMadeBeforeInstallingAreTakenIn) {
  Engine engine;
  GameObject& o = engine.createObject("Early");
  o.setPosition({0, 0, 4});
  o.addComponent<SphereCollider>();
  PhysicsSystem& physics = installPhysics(engine);
  EXPECT_EQ(&installPhysics(engine), &physics);
  const auto hit = physics.raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);
  const auto bounds = physics.worldBounds();
  ASSERT_TRUE(bounds);
  EXPECT_NEAR(bounds->max.z, 4.5f, 1e-4f);
}

// Builds no objects; it is here only to supply the mesh that a collider looks up by name.
class MeshScenes final : public SceneSource {
 public:
  MeshScenes() {
    // A flat 10 by 10 square at y = 0, made of two triangles that share the diagonal from the
    // first corner to the third.
    assets_.meshes["Ramp"] =
        MeshAsset{{{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3}};
  }
  const std::vector<std::string>& buildList() const override { return list_; }
  bool build(Engine&, const std::string&, std::string*) override { return true; }
  const SceneAssets* assets() const override { return &assets_; }

 private:
  std::vector<std::string> list_{"Level"};
  SceneAssets assets_;
};

TEST_F(PhysicsScene, MeshColliderTakesItsSceneMeshOrItsOwnTriangles) {
  // Set before any collider joins, so that the mesh name has assets to resolve against.
  engine.setSceneSource(std::make_shared<MeshScenes>());
  GameObject& ramp = engine.createObject("Ramp");
  ramp.setPosition({0, 1, 0});
  add<MeshCollider>(ramp, [](MeshCollider& m) { m.mesh = "Ramp"; });
  EXPECT_NEAR(physics.raycast({0, 10, 0}, kDown)->distance, 9.0f, 1e-4f);

  GameObject& inline_ = engine.createObject("Inline");
  inline_.setPosition({20, 2, 0});
  add<MeshCollider>(inline_, [](MeshCollider& m) {
    m.vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
    m.indices = {0, 1, 2, 0, 2, -7};  // the second triangle is bad and dropped
  });
  // The good triangle covers the half of the square where z is at least x, and this point lies in
  // it: 10 - 2 = 8. The next ray goes through the other half, which only the dropped triangle
  // could have covered, so one bad index costs its own triangle and not the whole mesh.
  EXPECT_NEAR(physics.raycast({-0.5f + 20, 10, 0.5f}, kDown)->distance, 8.0f, 1e-4f);
  EXPECT_FALSE(physics.raycast({0.5f + 20, 10, -0.5f}, kDown).has_value());

  GameObject& missing = engine.createObject("Missing");
  add<MeshCollider>(missing, [](MeshCollider& m) { m.mesh = "NoSuchMesh"; });
  const auto& lines = engine.log().lines();
  // An unknown mesh name is reported in the log. Only the quoted name is looked for, so the rest
  // of the message can be reworded freely.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogLine& l) {
    return l.text.find("'NoSuchMesh'") != std::string::npos;
  }));
}

// Level objects are built with their fields set before they are enabled, and a scene
// change takes the old scene's colliders out of the world.
class BuiltScenes final : public SceneSource {
 public:
  const std::vector<std::string>& buildList() const override { return list_; }
  bool build(Engine& engine, const std::string& name, std::string*) override {
    GameObject& wall = engine.createObject(name + "Wall");
    // The wall is 2 deep, so its near face is 1 in front of its centre: at 2 for the scene "Near"
    // and at 29 for the other.
    wall.setPosition({0, 0, name == "Near" ? 3.0f : 30.0f});
    auto collider = std::make_unique<BoxCollider>();
    collider->size = {4, 4, 2};
    wall.addComponent(std::move(collider));
    return true;
  }

 private:
  std::vector<std::string> list_{"Near", "Far"};
};

TEST_F(PhysicsScene, SceneLoadsAndTemplateCopiesBringTheirColliders) {
  registerPhysicsClasses(ClassRegistry::instance());
  engine.setSceneSource(std::make_shared<BuiltScenes>());
  ASSERT_TRUE(engine.loadSceneNow("Near"));
  EXPECT_NEAR(physics.raycast({0, 0, 0}, {0, 0, 1})->distance, 2.0f, 1e-4f);
  engine.loadScene("Far");
  // Unlike loadSceneNow, loadScene is only a request here, and the test runs a frame before
  // expecting the new scene. A leftover wall from the old scene would make the count 2 and, being
  // nearer, would also take the hit.
  frames(1);
  EXPECT_EQ(physics.colliderCount(), 1u);
  EXPECT_EQ(nameOf(physics.raycast({0, 0, 0}, {0, 0, 1})), "FarWall");

  GameObject& original = engine.createTemplate("Crate");
  auto crate = std::make_unique<BoxCollider>();
  crate->size = {2, 2, 2};
  original.addComponent(std::move(crate));
  EXPECT_EQ(physics.colliderCount(), 1u);  // templates never take part
  GameObject* copy = engine.instantiate(original, {0, 0, 10}, {});
  ASSERT_NE(copy, nullptr);
  const auto hit = physics.raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  // Compared by address, so it must be the copy itself that was hit. Its near face is at 10 - 1 =
  // 9, well in front of the scene's wall, which also shows that the size of 2 was copied.
  EXPECT_EQ(hit->object.get(), copy);
  EXPECT_NEAR(hit->distance, 9.0f, 1e-4f);
}

struct FieldCase {
  const char* className;
  std::map<std::string, Value> defaults;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.className; }

class RegisteredClasses : public ::testing::TestWithParam<FieldCase> {};

TEST_P(RegisteredClasses, HaveTheirFieldsAndDefaults) {
  // A registry of its own, so that the result does not depend on what other tests put into the
  // shared one.
  ClassRegistry registry;
  registerPhysicsClasses(registry);
  const ClassInfo* info = registry.find(GetParam().className);
  ASSERT_NE(info, nullptr);
  // Equal counts together with the lookup of every expected name catch a field that was added as
  // well as one that was removed or renamed.
  ASSERT_EQ(info->fields.size(), GetParam().defaults.size());
  for (const auto& [name, value] : GetParam().defaults) {
    const FieldInfo* f = info->field(name);
    ASSERT_NE(f, nullptr) << name;
    // Values are compared by their text form, which works alike for vectors, numbers, flags and
    // lists.
    EXPECT_EQ(info->defaultValue(*f).toString(), value.toString()) << name;
  }
}

// The defaults are written out by hand instead of being read from the classes, so a changed
// default or a new field fails here until the table is updated with it.
INSTANTIATE_TEST_SUITE_P(
    Physics, RegisteredClasses,
    ::testing::Values(
        FieldCase{"BoxCollider",
                  {{"center", Value(Vec3{})},
                   {"size", Value(Vec3{1, 1, 1})},
                   {"isTrigger", Value(false)}}},
        FieldCase{
            "SphereCollider",
            {{"center", Value(Vec3{})}, {"radius", Value(0.5f)}, {"isTrigger", Value(false)}}},
        FieldCase{"CapsuleCollider",
                  {{"center", Value(Vec3{})},
                   {"radius", Value(0.5f)},
                   {"height", Value(2.0f)},
                   {"direction", Value(1)},
                   {"isTrigger", Value(false)}}},
        FieldCase{"MeshCollider",
                  {{"mesh", Value(std::string())},
                   {"model", Value(std::string())},
                   {"vertices", Value(ValueList{})},
                   {"indices", Value(ValueList{})},
                   {"isTrigger", Value(false)}}},
        FieldCase{"Rigidbody", {{"isKinematic", Value(true)}, {"useGravity", Value(true)}}},
        FieldCase{"CharacterController",
                  {{"center", Value(Vec3{})}, {"radius", Value(0.5f)}, {"height", Value(2.0f)}}}),
    [](const auto& info) { return std::string(info.param.className); });

// Worked by hand: each collider's world box, which must also be the box the physics world
// puts it in (the only collider there, so the world's bounds are its bounds).
struct BoundsCase {
  const char* name;
  // Runs on an object in an engine that already has physics, so a component is live as soon as it
  // is added. Fields written after that need refreshShape(), which is why the cases call it.
  std::function<void(GameObject&)> make;
  physics::Bounds expected;
};

TEST(ColliderBounds, ShapeUnderPoseAndScaleAsTheWorldPlacesIt) {
  const BoundsCase cases[] = {
      {"box offset and scaled",
       [](GameObject& o) {
         o.setPosition({1, 2, 3});
         o.setLocalScale({2, 1, 1});
         auto* b = o.addComponent<BoxCollider>();
         b->size = {1, 2, 4};
         b->center = {0.5f, 0, 0};
         b->refreshShape();
       },
       // centre x: 1 + 0.5 * 2 = 2; half sizes (1, 1, 2)
       {{1, 1, 1}, {3, 3, 5}}},
      {"box turned 90 degrees about y swaps its x and z",
       [](GameObject& o) {
         // The half sizes (2, 0.5, 1) become (1, 0.5, 2) after the quarter turn.
         o.setRotation(Quat::euler(0, 90, 0));
         o.addComponent<BoxCollider>()->size = {4, 1, 2};
         o.getComponent<BoxCollider>()->refreshShape();
       },
       {{-1, -0.5f, -2}, {1, 0.5f, 2}}},
      {"sphere takes the largest scale",
       [](GameObject& o) {
         // A sphere cannot stretch, so the largest factor counts on every axis: 0.5 * 3 = 1.5.
         o.setLocalScale({1, 3, 2});
         o.addComponent<SphereCollider>();
       },
       {{-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}}},
      {"capsule along x: its height along, its radius across",
       [](GameObject& o) {
         // The height is measured end to end with the round caps included: 3 / 2 = 1.5 each way
         // along x, not 1.5 plus the radius.
         auto* c = o.addComponent<CapsuleCollider>();
         c->direction = 0;
         c->radius = 0.5f;
         c->height = 3;
         c->refreshShape();
       },
       {{-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}}},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    PhysicsSystem& physics = installPhysics(engine);
    GameObject& o = engine.createObject("Volume");
    c.make(o);
    // Asking for the base class finds whichever shape the case added.
    const auto* collider = o.getComponent<Collider>();
    ASSERT_NE(collider, nullptr);
    const physics::Bounds b = colliderBounds(*collider);
    // The first element spells out std::pair so that the braces of the second can take the same
    // type.
    for (const auto& [got, want] : {std::pair{b.min, c.expected.min}, {b.max, c.expected.max}}) {
      EXPECT_NEAR(got.x, want.x, 1e-4f);
      EXPECT_NEAR(got.y, want.y, 1e-4f);
      EXPECT_NEAR(got.z, want.z, 1e-4f);
    }
    const auto world = physics.worldBounds();
    ASSERT_TRUE(world);
    // One coordinate of each corner is compared with the computed box, tying the world's placement
    // to the same result.
    EXPECT_NEAR(world->min.x, b.min.x, 1e-4f);
    EXPECT_NEAR(world->max.z, b.max.z, 1e-4f);
  }
}

}  // namespace

namespace {

// A collider's field set from outside its level data (a script's `set`, the play mode) is
// taken up at once: the world holds the new shape.
TEST_F(PhysicsScene, AColliderFieldAssignedFromOutsideReshapesItInTheWorld) {
  // The shared registry is filled first because the class is looked up there below.
  registerPhysicsClasses(ClassRegistry::instance());
  GameObject& wall = box("Wall", {0, 0, 5});
  auto& collider = *wall.getComponent<BoxCollider>();
  const ClassInfo& cls = *ClassRegistry::instance().find("BoxCollider");
  frames(1);
  EXPECT_NEAR(physics.raycast({0, 0, 0}, {0, 0, 1})->distance, 4.5f, 1e-4f);
  // An empty string from assign means success. No refreshShape() and no frame follow, so the
  // assignment itself must reshape the collider: with a depth of 3 the near face is at 5 - 1.5 =
  // 3.5.
  EXPECT_EQ(cls.assign(collider, *cls.field("size"), Value(Vec3{1, 1, 3})), "");
  EXPECT_NEAR(physics.raycast({0, 0, 0}, {0, 0, 1})->distance, 3.5f, 1e-4f);
  EXPECT_EQ(cls.assign(collider, *cls.field("center"), Value(Vec3{0, 0, 1})), "");
  // The same 4.5 as at the start, but reached with both changes: 5 + 1 - 1.5. Had the new size
  // been lost on the way, the result would be 5.5.
  EXPECT_NEAR(physics.raycast({0, 0, 0}, {0, 0, 1})->distance, 4.5f, 1e-4f);
}

}  // namespace
