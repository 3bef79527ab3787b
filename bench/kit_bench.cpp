// What the player's body and weapon cost. A motor step among 2,000 static boxes (walking,
// turning, sliding along boxes and stepping onto low ones), against the same moves made by
// the same mover directly on a bare Bullet world holding the same boxes; and a pistol shot in
// a level with 200 characters that can be hurt.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "kit/character_health.h"
#include "kit/character_mover.h"
#include "kit/input_names.h"
#include "kit/input_state.h"
#include "kit/player_arsenal.h"
#include "kit/player_motor.h"
#include "kit/weapon_state.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/physics/bullet_sweep_baseline.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace {

using platform::Quat;
using platform::Vec3;

constexpr int kBoxCount = 2'000;
// One benchmark iteration is a walk of this many steps from the middle of the field, curving
// by so much each step: about 40 m in 10 s, sliding along the boxes it meets.
constexpr int kSteps = 600;
constexpr float kTurnPerStep = 0.4f;  // degrees
constexpr float kWalk = 4.0f;         // m/s
constexpr float kDt = 1.0f / 60;

struct Box {
  Vec3 center;
  Quat rotation;
  Vec3 halfExtents;
};

// A floor and boxes on a 2.2 m grid of mixed sizes and headings, a fifth of them low enough to
// step onto; the same on every run. The player starts in a clear cell at the middle.
const std::vector<Box>& boxField() {
  static const std::vector<Box> boxes = [] {
    std::mt19937 rng(4321);
    std::uniform_real_distribution<float> size(0.2f, 0.7f);
    std::uniform_real_distribution<float> heading(0.0f, 360.0f);
    std::vector<Box> out;
    out.push_back({{0, -0.5f, 0}, {}, {60, 0.5f, 60}});
    for (int i = 0; out.size() < kBoxCount + 1; ++i) {
      const int gx = i % 45 - 22, gz = i / 45 - 22;
      if (gx == 0 && gz == 0) continue;
      const float h = i % 5 == 0 ? 0.15f : size(rng) * 2;
      const Vec3 half{size(rng), h, size(rng)};
      out.push_back({{static_cast<float>(gx) * 2.2f, half.y, static_cast<float>(gz) * 2.2f},
                     Quat::euler(0, heading(rng), 0),
                     half});
    }
    return out;
  }();
  return boxes;
}

// The field as scene objects with box colliders (sizes set before the collider joins the
// world, as a level load does).
void addBoxes(platform::Engine& engine) {
  for (const Box& b : boxField()) {
    platform::GameObject& o = engine.createObject("Box");
    o.setPose(b.center, b.rotation);
    auto collider = std::make_unique<platform::BoxCollider>();
    collider->size = b.halfExtents * 2.0f;
    o.addComponent(std::move(collider));
  }
}

Vec3 heading(float yaw) {
  return {std::sin(yaw * platform::kDegToRad), 0, std::cos(yaw * platform::kDegToRad)};
}

void BM_PlayerMotorStep(benchmark::State& state) {
  platform::Engine engine;
  platform::installPhysics(engine);
  addBoxes(engine);
  platform::GameObject& player = engine.createObject("Player");
  auto* capsule = player.addComponent<platform::CharacterController>();
  capsule->radius = 0.3f;
  capsule->center = {0, 1, 0};
  capsule->refreshShape();
  auto* input = player.addComponent<kit::InputState>();
  auto motor = std::make_unique<kit::PlayerMotor>();
  motor->capsule = capsule->refAs<platform::CharacterController>();
  motor->input = input->refAs<kit::InputState>();
  auto* m = static_cast<kit::PlayerMotor*>(player.addComponent(std::move(motor)));
  auto source = std::make_shared<platform::ScriptedInput>();
  engine.input().setSource(source);
  source->setAxis(kit::kMoveYAxis, 1);
  // A second of play: the physics steps settle the broadphase as in a running level, and the
  // frame time stays 1/60 from here on.
  for (int i = 0; i < 60; ++i) engine.runFrame(kDt);
  for (auto _ : state) {
    m->teleport({0, 0.02f, 0});
    float yaw = 0;
    for (int i = 0; i < kSteps; ++i) {
      yaw += kTurnPerStep;
      player.setRotation(Quat::euler(0, yaw, 0));
      m->update();
    }
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
  state.counters["x"] = player.position().x;
  state.counters["z"] = player.position().z;
}
BENCHMARK(BM_PlayerMotorStep);

// The mover's three questions answered straight from Bullet.
class BareWorld final : public kit::MoverWorld {
 public:
  explicit BareWorld(const platform::physics::BulletSweepBaseline& bullet) : bullet_(bullet) {}
  std::optional<kit::MoverHit> cast(const platform::physics::Capsule& c, const Vec3& dir,
                                    float distance) override {
    const auto h = bullet_.capsuleCast(c, dir, distance);
    if (!h) return std::nullopt;
    return kit::MoverHit{h->distance, h->point, h->normal};
  }
  void near(const platform::physics::Capsule& c, float margin,
            std::vector<kit::SlidePlane>& out) override {
    bullet_.capsuleNear(c, margin, scratch_);
    out.clear();
    for (const auto& n : scratch_) out.push_back({n.normal, n.separation});
  }
  std::optional<kit::MoverHit> below(const Vec3& from, float distance) override {
    const auto h = bullet_.below(from, distance);
    if (!h) return std::nullopt;
    return kit::MoverHit{h->distance, h->point, h->normal};
  }

 private:
  const platform::physics::BulletSweepBaseline& bullet_;
  std::vector<platform::physics::BulletSweepBaseline::Near> scratch_;
};

void BM_MoverStepOnBareBullet(benchmark::State& state) {
  platform::physics::BulletSweepBaseline bullet;
  for (const Box& b : boxField()) bullet.addBox(b.center, b.rotation, b.halfExtents);
  bullet.finishLoading();
  BareWorld world(bullet);
  kit::CharacterMover mover(world, {{0, 1, 0}, 0.3f, 2.0f}, {0.02f, 45.0f, 0.4f});
  Vec3 feet;
  for (auto _ : state) {
    feet = {0, 0.02f, 0};
    Vec3 velocity;
    bool grounded = true;
    Vec3 normal{0, 1, 0};
    float yaw = 0;
    for (int i = 0; i < kSteps; ++i) {
      yaw += kTurnPerStep;
      // The motor's walk: toward 4 m/s at 30 m/s², then the speed it actually made.
      const Vec3 wanted = heading(yaw) * kWalk;
      const Vec3 d = wanted - velocity;
      const float most = 30.0f * kDt;
      velocity = length(d) <= most ? wanted : velocity + d * (most / length(d));
      const kit::MoveResult r = mover.move(feet, velocity * kDt, 0, grounded, normal, grounded);
      velocity = Vec3{r.feet.x - r.start.x, 0, r.feet.z - r.start.z} / kDt;
      feet = r.feet;
      grounded = r.grounded;
      normal = r.groundNormal;
    }
    benchmark::DoNotOptimize(feet);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
  state.counters["x"] = feet.x;
  state.counters["z"] = feet.z;
}
BENCHMARK(BM_MoverStepOnBareBullet);

// 200 characters in a 20 x 10 block ahead, each a box with a CharacterHealth; the view turns
// from one to the next at every shot.
void BM_WeaponShotAmong200Receivers(benchmark::State& state) {
  platform::Engine engine;
  platform::installPhysics(engine);
  std::vector<Vec3> aims;
  for (int i = 0; i < 200; ++i) {
    platform::GameObject& o = engine.createObject("Target");
    const Vec3 at{static_cast<float>(i % 20) * 2.0f - 19, 0,
                  10 + static_cast<float>(i / 20) * 3.0f};
    o.setPosition(at);
    auto* box = o.addComponent<platform::BoxCollider>();
    box->size = {1, 2, 1};
    box->center = {0, 1, 0};
    box->refreshShape();
    o.addComponent<kit::CharacterHealth>()->health = 1e30f;
    aims.push_back(at + Vec3{0, 1, 0});
  }
  platform::GameObject& player = engine.createObject("Player");
  platform::GameObject& view = engine.createObject("View");
  view.setPosition({0, 1.6f, 0});
  platform::GameObject& weapons = engine.createObject("Weapons", &view);
  auto* arsenal = weapons.addComponent<kit::PlayerArsenal>();
  arsenal->owner = player.ref();
  platform::GameObject& gun = engine.createObject("Pistol", &weapons);
  auto* pistol = gun.addComponent<kit::WeaponState>();
  pistol->fireInterval = 1e-9f;
  pistol->readyTime = 0;
  pistol->recoilPitch = pistol->recoilYaw = 0;
  pistol->magazineSize = pistol->ammo = 1 << 30;
  engine.runFrame(kDt);
  std::size_t next = 0;
  std::int64_t hits = 0;
  for (auto _ : state) {
    const Vec3 aim = aims[next++ % aims.size()];
    view.setRotation(Quat::lookRotation(aim - view.position()));
    hits += pistol->tryFire();
  }
  state.counters["shots"] = static_cast<double>(hits);
}
BENCHMARK(BM_WeaponShotAmong200Receivers);

}  // namespace
