// One third-person camera step with the line of sight pulled in by a wall, among 2,000 box
// colliders, and the sphere cast of that step alone: the cast's share of the step is the
// ratio of the two.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "game/camera/camera_control.h"
#include "game/register_game_classes.h"
#include "kit/aim_bob.h"
#include "kit/input_state.h"
#include "kit/look_controller.h"
#include "kit/player_arsenal.h"
#include "kit/player_motor.h"
#include "kit/player_vitals.h"
#include "kit/view_anim_values.h"
#include "kit/weapon_state.h"
#include "kit/weapon_sway.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace {

using platform::GameObject;
using platform::Vec3;

constexpr int kColliders = 2'000;

template <class T>
T& add(GameObject& o, bool enabled = true) {
  auto c = std::make_unique<T>();
  c->setEnabled(enabled);
  return *static_cast<T*>(o.addComponent(std::move(c)));
}

void addBox(platform::Engine& engine, Vec3 center, Vec3 size) {
  GameObject& o = engine.createObject("Box");
  o.setPosition(center);
  add<platform::BoxCollider>(o).size = size;
}

// The player rig at the origin, third person, its kit roles still (switched off), and a
// wall 3.5 behind the pivot; around it a 45 x 45 field of boxes 4 apart with the cell of
// the rig left open.
struct Scene {
  Scene() {
    platform::EngineConfig config;
    config.registry = &registry();
    engine = std::make_unique<platform::Engine>(std::move(config));
    physics = &platform::installPhysics(*engine);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> size(0.5f, 3.0f);
    for (int i = 0; engine->objectCount() < kColliders - 1; ++i) {
      const Vec3 center{static_cast<float>(i % 45 - 22) * 4.0f, 1,
                        static_cast<float>(i / 45 - 22) * 4.0f};
      if (platform::length(center) < 9) continue;
      addBox(*engine, center, {size(rng), 2, size(rng)});
    }
    addBox(*engine, {0, 1.5f, -4}, {4, 4, 1});

    GameObject& player = engine->createObject("Player");
    player.setTag("Player");
    player.setLayer(11);
    add<platform::CharacterController>(player);
    add<kit::InputState>(player, false);
    add<kit::PlayerMotor>(player, false).eyeHeightTarget = 1.6f;
    auto& vitals = add<kit::PlayerVitals>(player, false);
    add<kit::AimBob>(player, false);
    GameObject& rig = engine->createObject("CameraRig");
    add<kit::LookController>(rig, false);
    add<kit::ViewAnimValues>(rig, false);
    GameObject& camera = engine->createObject("Main Camera", &rig);
    camera.setTag(platform::kMainCameraTag);
    add<platform::Camera>(camera);
    GameObject& weapons = engine->createObject("Weapons", &camera);
    vitals.weaponObj = weapons.ref();
    auto c = std::make_unique<game::CameraControl>();
    c->playerObj = player.ref();
    c->clipMask = (1u << 0) | (1u << 13);
    c->thirdPersonActive = true;
    c->offset = {0, 1.2f};
    control = static_cast<game::CameraControl*>(camera.addComponent(std::move(c)));
    auto& arsenal = add<kit::PlayerArsenal>(weapons, false);
    add<kit::WeaponSway>(weapons, false);
    GameObject& pistol = engine->createObject("Pistol", &weapons);
    arsenal.current = platform::Ref<kit::WeaponState>(add<kit::WeaponState>(pistol, false).ref());
    // Settled: the distance eased out, the pull-in in front of the wall.
    for (int i = 0; i < 240; ++i) engine->runFrame(1.0 / 60.0);
  }

  static platform::ClassRegistry& registry() {
    static platform::ClassRegistry* r = [] {
      auto* reg = new platform::ClassRegistry();
      platform::registerCameraClass(*reg);
      platform::registerPhysicsClasses(*reg);
      game::registerGameClasses(*reg);
      return reg;
    }();
    return *r;
  }

  std::unique_ptr<platform::Engine> engine;
  platform::PhysicsSystem* physics = nullptr;
  game::CameraControl* control = nullptr;
};

void BM_CameraStepThirdPersonPulledIn(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.control->update();
    benchmark::DoNotOptimize(scene.control->currentDistance);
  }
  state.counters["colliders"] = static_cast<double>(scene.physics->colliderCount());
  state.counters["pull_in"] = scene.control->targetDistance;
}
BENCHMARK(BM_CameraStepThirdPersonPulledIn);

void BM_CameraLineOfSightCast(benchmark::State& state) {
  Scene scene;
  const Vec3 pivot = scene.control->targetPos2;
  const Vec3 direction = scene.control->direction;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.control->AdjustLineOfSight(pivot, direction));
  }
  state.counters["pull_in"] = scene.control->AdjustLineOfSight(pivot, direction);
}
BENCHMARK(BM_CameraLineOfSightCast);

}  // namespace
