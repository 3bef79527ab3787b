// A click selects what the view shows under it: the ray through the pixel, cast through the
// physics engine, names the collider's own object; triggers only when they are shown.

#include "front/play_mode/view_pick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace front {
namespace {

TEST(ViewPick, TheRayRunsFromTheEyeThroughThePixel) {
  Camera c;
  c.position = {1, 2, 3};
  c.rotation = Quat::angleAxis(90, Vec3::up());  // looking along +x
  c.verticalFov = 60;
  const Ray centre = viewRay(c, 640, 360, 1280, 720);
  EXPECT_EQ(centre.origin, c.position);
  EXPECT_NEAR(centre.direction.x, 1, 1e-5);
  EXPECT_NEAR(centre.direction.y, 0, 1e-5);
  // The top right corner: right by tan 30 x 16/9 and up by tan 30 for every metre ahead.
  const float t = std::tan(30 * platform::kDegToRad);
  const Ray corner = viewRay({}, 1280, 0, 1280, 720);
  const float len = std::sqrt(t * 16 / 9 * t * 16 / 9 + t * t + 1);
  EXPECT_NEAR(corner.direction.x, t * 16 / 9 / len, 1e-5);
  EXPECT_NEAR(corner.direction.y, t / len, 1e-5);
  EXPECT_NEAR(corner.direction.z, 1 / len, 1e-5);
}

struct PickScene : ::testing::Test {
  platform::Engine engine;
  PickScene() { platform::installPhysics(engine); }
  platform::GameObject& box(const char* name, Vec3 at, bool trigger,
                            platform::GameObject* parent = nullptr) {
    platform::GameObject& o = engine.createObject(name, parent);
    o.setPosition(at);
    o.addComponent<platform::BoxCollider>()->isTrigger = trigger;
    return o;
  }
  const platform::GameObject* pick(bool triggers) {
    Camera c;  // at the origin, looking along +z
    return pickObject(engine, viewRay(c, 640, 360, 1280, 720), triggers).get();
  }
};

TEST_F(PickScene, TheNearestColliderIsPickedThroughTriggersUnlessTheyAreShown) {
  box("Wall", {0, 0, 8}, false);
  box("Far", {0, 0, 12}, false);
  box("Zone", {0, 0, 4}, true);
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(pick(false)->name(), "Wall");
  EXPECT_EQ(pick(true)->name(), "Zone");
}

TEST_F(PickScene, APartOfABodyIsPickedItselfAndTheProjectsTriggerRuleDoesNotMatter) {
  platform::GameObject& body = engine.createObject("Body");
  body.addComponent<platform::Rigidbody>();
  box("Arm", {0, 0, 5}, false, &body);
  box("Zone", {0, 0, 3}, true);
  engine.system<platform::PhysicsSystem>()->setQueriesHitTriggers(false);
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(pick(false)->name(), "Arm");
  EXPECT_EQ(pick(true)->name(), "Zone");
  EXPECT_FALSE(engine.system<platform::PhysicsSystem>()->queriesHitTriggers());
}

TEST_F(PickScene, NothingUnderThePointerPicksNothingOnAnyLayer) {
  platform::GameObject& ignored = box("OnIgnoreRay", {0, 0, 6}, false);
  ignored.setLayer(2);  // the layer the game's rays leave out
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(pick(false)->name(), "OnIgnoreRay");
  Camera away;
  away.rotation = Quat::angleAxis(180, Vec3::up());
  EXPECT_FALSE(pickObject(engine, viewRay(away, 640, 360, 1280, 720), true).get());
}

}  // namespace
}  // namespace front
