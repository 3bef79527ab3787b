// Where the window looks from: the main camera by the rules of docs/desktop.md, a camera
// controller's pose untouched, and the window's own third person behind the player.

#include "front/camera_choice.h"

#include <gtest/gtest.h>

#include "game/camera/camera_control.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace front {
namespace {

using platform::Engine;
using platform::GameObject;

struct CameraFixture : ::testing::Test {
  Engine engine;
  GameObject& object(const char* name, Vec3 at = {}) {
    GameObject& o = engine.createObject(name);
    o.setPosition(at);
    return o;
  }
};

TEST_F(CameraFixture, TheMainCameraIsChosenByTheRulesInOrder) {
  // Nothing: the overview.
  EXPECT_TRUE(chooseCamera(engine).overview);

  // A player alone: its eyes, just under the top of its two-metre character capsule.
  GameObject& player = object("Hero", {2, 1, 3});
  player.setTag("Player");
  player.addComponent<platform::CharacterController>();
  Camera c = chooseCamera(engine);
  EXPECT_FALSE(c.overview);
  EXPECT_TRUE(c.fromPlayer);
  EXPECT_NEAR(c.position.y, 1.9f, 1e-5f);
  EXPECT_EQ(findPlayer(engine), &player);

  // A child of the player: its head.
  GameObject& head = engine.createObject("Head", &player);
  head.setLocalPosition({0, 0.7f, 0});
  EXPECT_EQ(chooseCamera(engine).source, "/Hero/Head");
  EXPECT_EQ(playerHead(player), &head);

  // A camera by name wins, and the one tagged as the main camera wins over that.
  object("Camera", {0, 20, 0});
  EXPECT_EQ(chooseCamera(engine).position.y, 20);
  EXPECT_FALSE(chooseCamera(engine).fromPlayer);
  GameObject& tagged = object("Eye", {0, 10, 0});
  tagged.setTag("MainCamera");
  EXPECT_EQ(chooseCamera(engine).source, "/Eye");
  EXPECT_FLOAT_EQ(chooseCamera(engine).verticalFov, 60);

  // The engine's main camera, tagged and with a Camera, wins over a tagged object without
  // one, and its lens is the view's.
  GameObject& lensed = object("Lens", {0, 5, 0});
  lensed.setTag("MainCamera");
  auto* lens = lensed.addComponent<platform::Camera>();
  lens->fieldOfView = 45;
  lens->nearClipPlane = 0.3f;
  lens->farClipPlane = 300;
  c = chooseCamera(engine);
  EXPECT_EQ(c.source, "/Lens");
  EXPECT_FLOAT_EQ(c.verticalFov, 45);
  EXPECT_FLOAT_EQ(c.nearPlane, 0.3f);
  EXPECT_FLOAT_EQ(c.farPlane, 300);
  lens->setEnabled(false);
  EXPECT_EQ(chooseCamera(engine).source, "/Eye");
}

TEST_F(CameraFixture, AControllersCameraIsLookedThroughAsItIs) {
  GameObject& player = object("Player", {0, 0, 0});
  player.setTag("Player");
  GameObject& eye = engine.createObject("Main Camera", &player);
  eye.setTag("MainCamera");
  eye.setLocalPosition({0, 1.7f, 0});
  // Without a controller the player's own head camera may go third person...
  EXPECT_TRUE(chooseCamera(engine).fromPlayer);
  EXPECT_LT(chooseCamera(engine, true).position.z, -1);
  // ...with one, its pose is the view, third person or not.
  auto* control = eye.addComponent<game::CameraControl>();
  const Camera c = chooseCamera(engine, true);
  EXPECT_TRUE(c.controlled);
  EXPECT_FALSE(c.fromPlayer);
  EXPECT_NEAR(c.position.y, 1.7f, 1e-5f);
  EXPECT_NEAR(c.position.z, 0, 1e-5f);
  // A controller switched off places nothing.
  control->setEnabled(false);
  EXPECT_TRUE(chooseCamera(engine).fromPlayer);
}

TEST_F(CameraFixture, ThirdPersonSitsBehindTheHeadAndInFrontOfWalls) {
  platform::installPhysics(engine);
  GameObject& player = object("Player", {0, 0, 0});
  player.setTag("Player");
  player.addComponent<platform::CharacterController>()->center = {0, 1, 0};
  GameObject& head = engine.createObject("Head", &player);
  head.setLocalPosition({0, 1.6f, 0});

  // Open ground: the full distance back, the rise above the head and the step to its right,
  // looking ahead of it.
  Camera c = chooseCamera(engine, true);
  EXPECT_NEAR(c.position.z, -kThirdPersonDistance, 1e-4f);
  EXPECT_NEAR(c.position.y, 1.6f + kThirdPersonRise, 1e-4f);
  EXPECT_NEAR(c.position.x, kThirdPersonSide, 1e-4f);
  EXPECT_GT((c.rotation * Vec3::forward()).z, 0.9f);
  // The player's own capsule does not pull the camera in; a wall two metres behind does: the
  // camera stops a quarter metre before it along the line from the head.
  GameObject& wall = object("Wall", {0, 1.6f, -2.0f});
  auto* box = wall.addComponent<platform::BoxCollider>();
  box->size = {10, 10, 0.2f};
  box->refreshShape();
  c = chooseCamera(engine, true);
  const float wallFace = 1.9f;  // metres behind the head
  const Vec3 path =
      platform::normalized(Vec3{kThirdPersonSide, kThirdPersonRise, -kThirdPersonDistance});
  const float reach = wallFace / -path.z - 0.25f;
  EXPECT_NEAR(c.position.z, path.z * reach, 1e-3f);
  EXPECT_GT(c.position.z, -1.9f);
}

}  // namespace
}  // namespace front
