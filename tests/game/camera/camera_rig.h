#pragma once
// The player rig in a headless engine with physics and animation, built in the level's
// creation order (player, then the camera rig with the main camera and the weapons), on the
// 60 fps clock. The kit's roles are there for the camera to find, but switched off, so the
// test sets every value the camera reads and nothing else writes them.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/camera/camera_control.h"
#include "game/register_game_classes.h"
#include "kit/aim_bob.h"
#include "kit/body_model.h"
#include "kit/input_state.h"
#include "kit/look_controller.h"
#include "kit/origin_shifter.h"
#include "kit/player_arsenal.h"
#include "kit/player_motor.h"
#include "kit/player_vitals.h"
#include "kit/view_anim_values.h"
#include "kit/weapon_state.h"
#include "kit/weapon_sway.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace camera_testing {

using game::CameraControl;
using platform::GameObject;
using platform::Quat;
using platform::Vec3;

inline platform::ClassRegistry& cameraRegistry() {
  static platform::ClassRegistry* r = [] {
    auto* reg = new platform::ClassRegistry();
    platform::registerCameraClass(*reg);
    platform::registerAnimationClasses(*reg);
    platform::registerPhysicsClasses(*reg);
    game::registerGameClasses(*reg);
    return reg;
  }();
  return *r;
}

constexpr double kFrame = 1.0 / 60.0;
constexpr float kDt = static_cast<float>(kFrame);
// Layers 0 (level geometry) and 13 (invisible walls), as the sample levels set it.
constexpr std::uint32_t kClipMask = (1u << 0) | (1u << 13);
constexpr int kPlayerLayer = 11;

struct RigOptions {
  bool thirdPerson = false;
  bool withAnimator = false;
  // A role left out: "PlayerMotor", "InputState", "LookController", "PlayerArsenal", or
  // "rig" (the main camera at the root, without a parent).
  std::string omit;
};

class CameraRig : public ::testing::Test {
 protected:
  CameraRig() { restart(); }

  // A fresh run, for tests that go through a table of rigs.
  void restart() {
    platform::EngineConfig config;
    config.registry = &cameraRegistry();
    engine = std::make_unique<platform::Engine>(std::move(config));
    input = std::make_shared<platform::ScriptedInput>();
    engine->input().setSource(input);
    physics = &platform::installPhysics(*engine);
    platform::installAnimation(*engine);
  }

  // Builds the rig; `edit` sets the controller's level data before it joins its object.
  void build(const std::function<void(CameraControl&)>& edit = {}, RigOptions options = {}) {
    player = &engine->createObject("Player");
    player->setTag("Player");
    player->setLayer(kPlayerLayer);
    engine->createObject("Body", player);
    capsule = &add<platform::CharacterController>(*player);
    inputState = options.omit == "InputState" ? &spareInput : &addOff<kit::InputState>(*player);
    motor = options.omit == "PlayerMotor" ? &spareMotor : &addOff<kit::PlayerMotor>(*player);
    vitals = &addOff<kit::PlayerVitals>(*player);
    bob = &addOff<kit::AimBob>(*player);
    body = &addOff<kit::BodyModel>(*player->child("Body"));
    motor->capsule = platform::Ref<platform::CharacterController>(capsule->ref());

    rig = &engine->createObject("CameraRig");
    look = options.omit == "LookController" ? &spareLook : &addOff<kit::LookController>(*rig);
    anim = &addOff<kit::ViewAnimValues>(*rig);
    camera = &engine->createObject("Main Camera", options.omit == "rig" ? nullptr : rig);
    camera->setTag(platform::kMainCameraTag);
    add<platform::Camera>(*camera);
    if (options.withAnimator) animator = &add<platform::Animator>(*camera, oneSecondState);
    weapons = &engine->createObject("Weapons", camera);
    vitals->weaponObj = weapons->ref();
    control = &add<CameraControl>(*camera, [&](CameraControl& c) {
      c.playerObj = player->ref();
      c.clipMask = kClipMask;
      c.thirdPersonActive = options.thirdPerson;
      c.bodyModel = platform::Ref<kit::BodyModel>(body->ref());
      if (edit) edit(c);
    });
    arsenal =
        options.omit == "PlayerArsenal" ? &spareArsenal : &addOff<kit::PlayerArsenal>(*weapons);
    sway = &addOff<kit::WeaponSway>(*weapons);
    GameObject& pistol = engine->createObject("Pistol", weapons);
    weapon = &addOff<kit::WeaponState>(pistol);
    arsenal->current = platform::Ref<kit::WeaponState>(weapon->ref());
    // Grounded and at rest: the landing dip of the first frame is over long before tests
    // look at it, and nothing rolls the view.
    motor->eyeHeightTarget = 1.6f;
  }

  // One frame; one-frame input flags go up again afterwards.
  void frame() {
    engine->runFrame(kFrame);
    if (!inputState) return;
    inputState->toggleCameraPress = false;
    inputState->meleePress = false;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void pressCamera() {
    inputState->toggleCameraPress = true;
    inputState->toggleCameraHold = true;
  }
  void releaseCamera() { inputState->toggleCameraHold = false; }
  // Press in one frame, release in the next: a tap.
  void tapCamera() {
    pressCamera();
    frame();
    releaseCamera();
    frame();
  }

  float now() const { return engine->time().gameTime(); }
  std::uint64_t frameCount() const { return engine->time().frameCount; }
  // The frame of the first log line reading `text`, 0 when there is none.
  std::uint64_t loggedAt(const std::string& text) const {
    for (const auto& l : engine->log().lines())
      if (l.text == text) return l.frame;
    return 0;
  }

  GameObject& wall(const std::string& name, Vec3 center, Vec3 size, int layer = 0,
                   const std::string& tag = "Untagged") {
    GameObject& o = engine->createObject(name);
    o.setPosition(center);
    o.setLayer(layer);
    o.setTag(tag);
    add<platform::BoxCollider>(o, [&](platform::BoxCollider& b) { b.size = size; });
    return o;
  }

  template <class T>
  T& add(GameObject& o, const std::function<void(T&)>& set = {}) {
    auto c = std::make_unique<T>();
    if (set) set(*c);
    return *static_cast<T*>(o.addComponent(std::move(c)));
  }
  template <class T>
  T& addOff(GameObject& o) {
    return add<T>(o, [](T& c) { c.setEnabled(false); });
  }

  static void oneSecondState(platform::Animator& a) {
    platform::AnimatorStateDef state;
    state.name = "Shake";
    state.length = 1;
    a.states = {state};
    a.defaultState = "Shake";
  }

  // Stand-ins for a role left out, so that tests can write to it all the same.
  kit::InputState spareInput;
  kit::PlayerMotor spareMotor;
  kit::LookController spareLook;
  kit::PlayerArsenal spareArsenal;

  std::unique_ptr<platform::Engine> engine;
  std::shared_ptr<platform::ScriptedInput> input;
  platform::PhysicsSystem* physics = nullptr;

  GameObject* player = nullptr;
  GameObject* rig = nullptr;
  GameObject* camera = nullptr;
  GameObject* weapons = nullptr;
  platform::CharacterController* capsule = nullptr;
  kit::InputState* inputState = nullptr;
  kit::PlayerMotor* motor = nullptr;
  kit::PlayerVitals* vitals = nullptr;
  kit::AimBob* bob = nullptr;
  kit::BodyModel* body = nullptr;
  kit::LookController* look = nullptr;
  kit::ViewAnimValues* anim = nullptr;
  kit::PlayerArsenal* arsenal = nullptr;
  kit::WeaponSway* sway = nullptr;
  kit::WeaponState* weapon = nullptr;
  platform::Animator* animator = nullptr;
  CameraControl* control = nullptr;
};

inline void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Signed angle in (-180, 180] from an Euler angle in [0, 360).
inline float signedDegrees(float d) { return d > 180 ? d - 360 : d; }

}  // namespace camera_testing
