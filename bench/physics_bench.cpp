// What the physics layers cost on top of Bullet: nearest-hit rays against a bare Bullet
// world holding the same boxes (through PhysicsWorld and through the engine's
// PhysicsSystem), and trigger steps with many volumes and moving bodies, on the bare world
// and with engine objects whose components hear every contact.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/bullet_ray_baseline.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_world.h"

namespace {

using platform::Quat;
using platform::Vec3;
using namespace platform::physics;

constexpr int kBoxCount = 10'000;
constexpr int kRayCount = 1024;
constexpr float kRayLength = 150.0f;

struct Box {
  Vec3 center;
  Quat rotation;
  Vec3 halfExtents;
};

// A 100 x 100 field of boxes of mixed sizes and headings, 4 apart; the same on every run.
const std::vector<Box>& boxField() {
  static const std::vector<Box> boxes = [] {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> size(0.3f, 1.5f);
    std::uniform_real_distribution<float> heading(0.0f, 360.0f);
    std::vector<Box> out;
    out.reserve(kBoxCount);
    for (int i = 0; i < kBoxCount; ++i) {
      const Vec3 half{size(rng), size(rng), size(rng)};
      const Vec3 center{static_cast<float>(i % 100) * 4.0f - 200.0f, half.y,
                        static_cast<float>(i / 100) * 4.0f - 200.0f};
      out.push_back({center, Quat::euler(0, heading(rng), 0), half});
    }
    return out;
  }();
  return boxes;
}

struct Ray {
  Vec3 origin;
  Vec3 dir;  // unit length
};

// Half the rays run low across the field, as line-of-sight checks do; half come down from
// above at a slant, as aiming and ground probes do.
const std::vector<Ray>& rays() {
  static const std::vector<Ray> out = [] {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> across(-200.0f, 200.0f);
    std::uniform_real_distribution<float> angle(0.0f, 2.0f * platform::kPi);
    std::vector<Ray> r;
    r.reserve(kRayCount);
    for (int i = 0; i < kRayCount; ++i) {
      const float a = angle(rng);
      if (i % 2 == 0) {
        r.push_back({{across(rng), 0.7f, across(rng)}, {std::cos(a), 0, std::sin(a)}});
      } else {
        r.push_back({{across(rng), 20.0f, across(rng)},
                     platform::normalized(Vec3{std::cos(a), -1.0f, std::sin(a)})});
      }
    }
    return r;
  }();
  return out;
}

void BM_RaycastPhysicsWorld(benchmark::State& state) {
  PhysicsWorld world;
  for (const Box& b : boxField()) {
    ColliderDesc d;
    d.shape.kind = ShapeKind::Box;
    d.shape.halfExtents = b.halfExtents;
    world.add(d, {b.center, b.rotation, {1, 1, 1}});
  }
  const auto& rs = rays();
  world.raycast(rs[0].origin, rs[0].dir, kRayLength);  // hands the new colliders to Bullet
  std::size_t i = 0;
  std::int64_t hits = 0;
  for (auto _ : state) {
    const Ray& r = rs[i++ % rs.size()];
    const auto hit = world.raycast(r.origin, r.dir, kRayLength, kAllLayers);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] =
      benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RaycastPhysicsWorld);

void BM_RaycastBareBullet(benchmark::State& state) {
  BulletRayBaseline world;
  for (const Box& b : boxField()) world.addBox(b.center, b.rotation, b.halfExtents);
  world.finishLoading();
  const auto& rs = rays();
  std::size_t i = 0;
  std::int64_t hits = 0;
  for (auto _ : state) {
    const Ray& r = rs[i++ % rs.size()];
    const float fraction = world.closestRay(r.origin, r.origin + r.dir * kRayLength);
    hits += fraction >= 0;
    benchmark::DoNotOptimize(fraction);
  }
  state.counters["hit_rate"] =
      benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RaycastBareBullet);

// The same field as scene objects with box colliders; each query first drains the engine's
// moved list (empty here, as in a frame where nothing moved since the last query).
void BM_RaycastPhysicsSystem(benchmark::State& state) {
  platform::Engine engine;
  platform::PhysicsSystem& physics = platform::installPhysics(engine);
  for (const Box& b : boxField()) {
    platform::GameObject& o = engine.createObject("Box");
    o.setPose(b.center, b.rotation);
    auto collider = std::make_unique<platform::BoxCollider>();
    collider->size = b.halfExtents * 2.0f;
    o.addComponent(std::move(collider));
  }
  const auto& rs = rays();
  physics.raycast(rs[0].origin, rs[0].dir, kRayLength);
  std::size_t i = 0;
  std::int64_t hits = 0;
  for (auto _ : state) {
    const Ray& r = rs[i++ % rs.size()];
    const auto hit = physics.raycast(r.origin, r.dir, kRayLength, kAllLayers);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] =
      benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RaycastPhysicsSystem);

// Trigger boxes on a square grid 5 apart; bodies circle through them, each step moving
// every body a little further around its own circle.
void BM_TriggerStep(benchmark::State& state) {
  const int triggers = static_cast<int>(state.range(0));
  const int movers = static_cast<int>(state.range(1));
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(triggers))));
  const float extent = static_cast<float>(side) * 5.0f;

  PhysicsWorld world;
  for (int i = 0; i < triggers; ++i) {
    ColliderDesc d;
    d.shape.kind = ShapeKind::Box;
    d.shape.halfExtents = {1.5f, 1.5f, 1.5f};
    d.isTrigger = true;
    d.object = static_cast<std::uint64_t>(i + 1);
    world.add(d, {{static_cast<float>(i % side) * 5.0f, 0, static_cast<float>(i / side) * 5.0f},
                  {},
                  {1, 1, 1}});
  }
  struct Mover {
    ColliderId id;
    Vec3 center;
    float radius;
    float phase;
  };
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> where(0.0f, extent);
  std::uniform_real_distribution<float> circle(3.0f, 12.0f);
  std::uniform_real_distribution<float> phase(0.0f, 2.0f * platform::kPi);
  std::vector<Mover> bodies;
  for (int i = 0; i < movers; ++i) {
    ColliderDesc d;
    d.shape.kind = ShapeKind::Sphere;
    d.shape.radius = 0.5f;
    d.object = d.bodyObject = static_cast<std::uint64_t>(100'000 + i);
    const Vec3 center{where(rng), 0, where(rng)};
    bodies.push_back({world.add(d, {center, {}, {1, 1, 1}}), center, circle(rng), phase(rng)});
  }

  std::int64_t events = 0;
  const auto count = [&events](const ContactEvent&) { ++events; };
  world.step(count);
  events = 0;
  float angle = 0;
  for (auto _ : state) {
    angle += 0.05f;
    for (const Mover& m : bodies) {
      const float a = angle + m.phase;
      world.setPose(m.id, {m.center + Vec3{std::cos(a), 0, std::sin(a)} * m.radius, {}, {1, 1, 1}});
    }
    world.step(count);
  }
  state.counters["events_per_step"] =
      benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TriggerStep)
    ->ArgNames({"triggers", "movers"})
    ->Args({1'000, 200})
    ->Args({10'000, 200})
    ->Unit(benchmark::kMicrosecond);

// Counts the hooks it hears, as a cheap game component would.
class ContactCounter final : public platform::Component {
 public:
  std::int64_t* count = nullptr;
  void onTriggerEnter(const platform::TriggerContact&) override { ++*count; }
  void onTriggerStay(const platform::TriggerContact&) override { ++*count; }
  void onTriggerExit(const platform::TriggerContact&) override { ++*count; }
};

// BM_TriggerStep's scene as engine objects: each step moves the bodies by code, and the
// system hands the moves over, steps and calls the hooks on both sides.
void BM_EngineTriggerStep(benchmark::State& state) {
  const int triggers = static_cast<int>(state.range(0));
  const int movers = static_cast<int>(state.range(1));
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(triggers))));
  const float extent = static_cast<float>(side) * 5.0f;
  std::int64_t hooks = 0;

  platform::Engine engine;
  platform::PhysicsSystem& physics = platform::installPhysics(engine);
  for (int i = 0; i < triggers; ++i) {
    platform::GameObject& o = engine.createObject("Zone");
    o.setPosition({static_cast<float>(i % side) * 5.0f, 0, static_cast<float>(i / side) * 5.0f});
    auto zone = std::make_unique<platform::BoxCollider>();
    zone->size = {3, 3, 3};
    zone->isTrigger = true;
    o.addComponent(std::move(zone));
    o.addComponent<ContactCounter>()->count = &hooks;
  }
  struct Mover {
    platform::GameObject* object;
    Vec3 center;
    float radius;
    float phase;
  };
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> where(0.0f, extent);
  std::uniform_real_distribution<float> circle(3.0f, 12.0f);
  std::uniform_real_distribution<float> phase(0.0f, 2.0f * platform::kPi);
  std::vector<Mover> bodies;
  for (int i = 0; i < movers; ++i) {
    platform::GameObject& o = engine.createObject("Body");
    const Vec3 center{where(rng), 0, where(rng)};
    o.setPosition(center);
    o.addComponent<platform::Rigidbody>();
    o.addComponent<platform::SphereCollider>();
    o.addComponent<ContactCounter>()->count = &hooks;
    bodies.push_back({&o, center, circle(rng), phase(rng)});
  }

  physics.fixedStep(platform::Time::kFixedDeltaTime);
  hooks = 0;
  float angle = 0;
  for (auto _ : state) {
    angle += 0.05f;
    for (const Mover& m : bodies) {
      const float a = angle + m.phase;
      m.object->setPosition(m.center + Vec3{std::cos(a), 0, std::sin(a)} * m.radius);
    }
    physics.fixedStep(platform::Time::kFixedDeltaTime);
  }
  state.counters["hooks_per_step"] =
      benchmark::Counter(static_cast<double>(hooks) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EngineTriggerStep)
    ->ArgNames({"triggers", "movers"})
    ->Args({1'000, 200})
    ->Args({10'000, 200})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
