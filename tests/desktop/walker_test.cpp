// The stand-in walker moves the player from the touch-input layer's axes, as the shooter
// kit's player will: along its facing, turned by "Look X", its head tilted by "Look Y",
// stopped by walls and not by triggers, and not at all while the game is paused.

#include "desktop/walker.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace desktop {
namespace {

using platform::BoxCollider;
using platform::GameObject;

struct WalkFixture : ::testing::Test {
  platform::Engine engine;
  std::shared_ptr<platform::ScriptedInput> input = std::make_shared<platform::ScriptedInput>();
  platform::PhysicsSystem& physics = platform::installPhysics(engine);
  GameObject& player = engine.createObject("Player");

  WalkFixture() { engine.input().setSource(input); }
  // The axes of one frame, then that frame's walk of `seconds`.
  void step(float horizontal, float vertical, float lookX, float seconds, float lookY = 0) {
    input->setAxis("Horizontal", horizontal);
    input->setAxis("Vertical", vertical);
    input->setAxis("Look X", lookX);
    input->setAxis("Look Y", lookY);
    engine.runFrame(1.0 / 60);
    walk(player, engine.input(), seconds, &physics);
  }
};

TEST_F(WalkFixture, FollowsItsFacingAndStopsAtWalls) {
  player.setEulerAngles({0, 90, 0});  // facing +x
  step(0, 1, 0, 0.5f);
  EXPECT_NEAR(player.position().x, kWalkSpeed * 0.5f, 1e-4f);
  EXPECT_NEAR(player.position().z, 0, 1e-4f);

  // Turning left a quarter: now facing +z, and "right" is +x.
  step(1, 0, -90, 0.25f);
  EXPECT_NEAR(player.position().x, kWalkSpeed * 0.75f, 1e-4f);
  EXPECT_NEAR(player.forward().z, 1, 1e-4f);

  // A trigger in the way lets the walker through; a wall does not.
  GameObject& zone = engine.createObject("Zone");
  zone.setPosition({3, 0.5f, 1.5f});
  auto* z = zone.addComponent<BoxCollider>();
  z->isTrigger = true;
  z->size = {4, 2, 0.5f};
  z->refreshShape();
  step(0, 1, 0, 0.5f);
  EXPECT_NEAR(player.position().z, 2, 1e-4f);
  GameObject& wall = engine.createObject("Wall");
  wall.setPosition({3, 0.5f, 2.6f});  // its face 0.35 m ahead: nearer than a step and the clearance
  auto* w = wall.addComponent<BoxCollider>();
  w->size = {4, 2, 0.5f};
  w->refreshShape();
  step(0, 1, 0, 0.1f);
  EXPECT_NEAR(player.position().z, 2, 1e-4f);
  // Sideways along the wall still works, and a diagonal push slides along it too.
  step(1, 0, 0, 0.1f);
  EXPECT_NEAR(player.position().x, kWalkSpeed * 0.85f, 1e-4f);
  step(1, 1, 0, 0.1f);
  EXPECT_NEAR(player.position().z, 2, 1e-4f);
  EXPECT_GT(player.position().x, kWalkSpeed * 0.85f);
}

TEST_F(WalkFixture, SprintRunsAndAPausedGameHoldsStill) {
  input->press("Sprint");
  step(0, 1, 0, 0.5f);
  EXPECT_NEAR(player.position().z, kSprintSpeed * 0.5f, 1e-4f);
  // No game time passes: no step and no turn.
  step(0, 1, 45, 0);
  EXPECT_NEAR(player.position().z, kSprintSpeed * 0.5f, 1e-4f);
  EXPECT_NEAR(player.forward().z, 1, 1e-5f);
}

TEST_F(WalkFixture, LookYTiltsTheHeadUpToItsLimit) {
  GameObject& head = engine.createObject("Head", &player);
  head.setLocalPosition({0, 1.6f, 0});
  step(0, 0, 0, 1.0f / 60, 30);  // 30 degrees up
  EXPECT_NEAR(head.forward().y, 0.5f, 1e-4f);
  step(0, 0, 0, 1.0f / 60, 80);  // 110 up in all: stops at the limit
  EXPECT_NEAR(head.forward().y, std::sin(kHeadTilt * platform::kDegToRad), 1e-4f);
  step(0, 0, 0, 1.0f / 60, -kHeadTilt);
  EXPECT_NEAR(head.forward().y, 0, 1e-4f);
  EXPECT_NEAR(player.forward().y, 0, 1e-6f) << "the body stays upright";
}

}  // namespace
}  // namespace desktop
