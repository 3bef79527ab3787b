#include "front/world_effects.h"

#include <algorithm>
#include <cmath>

#include "front/npc_bodies.h"
#include "platform/core/engine.h"
#include "platform/core/weapon_report.h"

namespace front {

namespace {

// Colours past 1 stay bright under the renderer's light: flashes and tracers glow.
constexpr Color kFlash{3.2f, 2.4f, 0.9f, 1};
constexpr Color kGlow{1.0f, 0.75f, 0.3f, 0.35f};
constexpr Color kTracer{2.6f, 2.1f, 1.1f, 1};
constexpr Color kSpark{2.8f, 2.0f, 0.7f, 1};
constexpr Color kMark{0.07f, 0.06f, 0.05f, 1};
// A streak this long at most, as the eye catches a round in flight.
constexpr float kStreak = 3.0f;
// An NPC's round leaves its gun this far ahead of its eyes.
constexpr float kNpcMuzzle = 0.45f;
// A model's remains lie this long after their object went, then sink at this speed (m/s).
constexpr float kLieSeconds = 0.6f;
constexpr float kSinkSpeed = 0.8f;

void sphere(DrawList& out, const Vec3& at, float size, const Color& c) {
  (c.a < 1 ? out.seeThrough : out.solid)
      .push_back({Shape::Sphere, Mat4::pose(at, Quat::identity(), {size, size, size}), c});
}

}  // namespace

WorldEffects::~WorldEffects() {
  if (self_) *self_ = nullptr;
}

void WorldEffects::listen(platform::Engine& engine) {
  if (engine_ == &engine) return;
  if (self_) *self_ = nullptr;
  engine_ = &engine;
  self_ = std::make_shared<WorldEffects*>(this);
  const std::weak_ptr<WorldEffects*> weak = self_;
  platform::EngineObserver& observer = engine.observer();
  auto shotBefore = observer.shot;
  observer.shot = [shotBefore, weak, e = &engine](const platform::ShotReport& r) {
    if (shotBefore) shotBefore(r);
    if (const auto self = weak.lock(); self && *self)
      (*self)->shot(r, static_cast<float>(e->time().time));
  };
  // What the last scene left has no place in the next.
  auto loadedBefore = observer.sceneLoaded;
  observer.sceneLoaded = [loadedBefore, weak](const std::string& scene, int index) {
    if (loadedBefore) loadedBefore(scene, index);
    if (const auto self = weak.lock(); self && *self) {
      WorldEffects& w = **self;
      w.shots_.fill({});
      w.marks_.fill({});
      for (Remains& r : w.remains_) r.used = false;
    }
  };
}

void WorldEffects::shot(const platform::ShotReport& r, float now) {
  if (!r.bullet) return;
  shots_[nextShot_] = {r.shooter, r.origin, platform::normalized(r.direction),
                       r.end,     r.struck, now};
  nextShot_ = (nextShot_ + 1) % kShots;
  if (!r.struck) return;
  // Just off the surface toward the shooter, so that the mark is not swallowed by it.
  marks_[nextMark_] = {r.end - platform::normalized(r.direction) * 0.02f, now};
  nextMark_ = (nextMark_ + 1) % kMarks;
}

void WorldEffects::addTo(DrawList& list, float now, platform::ObjectRef player,
                         std::optional<Vec3> playerMuzzle) {
  // The dead the draw list shows are kept; those it no longer shows lie on and fade.
  for (const NpcBody& b : list.npcs) {
    if (!b.dead) continue;
    Remains* slot = nullptr;
    for (Remains& r : remains_)
      if (r.used && r.body.object == b.object) slot = &r;
    for (Remains& r : remains_)
      if (!slot && !r.used) slot = &r;
    if (!slot) {
      // Every slot in use: the one gone longest makes room.
      slot = &*std::max_element(
          remains_.begin(), remains_.end(), [&](const Remains& a, const Remains& c) {
            return (a.gone < 0 ? -1 : now - a.gone) < (c.gone < 0 ? -1 : now - c.gone);
          });
    }
    slot->body = b;
    slot->used = true;
    slot->gone = -1;
    slot->hasModel = b.model >= 0 && static_cast<std::size_t>(b.model) < list.models.size();
    if (slot->hasModel) slot->model = list.models[static_cast<std::size_t>(b.model)];
  }
  const std::size_t drawn = list.npcs.size();
  for (Remains& r : remains_) {
    if (!r.used) continue;
    bool shown = false;
    for (std::size_t i = 0; i < drawn && !shown; ++i) shown = list.npcs[i].object == r.body.object;
    if (shown) continue;
    if (r.gone < 0) r.gone = now;
    const float age = now - r.gone;
    if (age >= kRemainsSeconds || age < 0) {
      r.used = false;
      continue;
    }
    if (!r.hasModel) {
      addNpcBody(list, r.body, now, 0, 1 - age / kRemainsSeconds);
      continue;
    }
    // The model finishes its fall, lies a moment, then sinks out of sight.
    poseDeath(r.model, now - r.body.deathTime);
    const float sink = std::max(0.0f, age - kLieSeconds) * kSinkSpeed;
    list.models.push_back(r.model);
    ModelInstance& lying = list.models.back();
    lying.world = Mat4::pose({0, -sink, 0}, Quat::identity()) * lying.world;
    lying.boundsMin.y -= sink;
    lying.boundsMax.y -= sink;
  }

  for (const Shot& s : shots_) {
    const float age = now - s.time;
    if (age < 0 || age >= kTracerSeconds) continue;
    const bool own = player && s.shooter == player && playerMuzzle;
    const Vec3 start = own ? *playerMuzzle : s.origin + s.direction * kNpcMuzzle;
    if (age < kFlashSeconds) {
      // The player's own barrel is half a metre from the eye: a small flash fills a lot of it.
      sphere(list, start, own ? 0.035f : 0.14f, kFlash);
      sphere(list, start, own ? 0.07f : 0.3f, kGlow);
    }
    const Vec3 way = s.end - start;
    const float total = platform::length(way);
    if (total > 0.05f) {
      const Vec3 d = way / total;
      const float head =
          std::min(total, total * (age + 1.0f / 60) / kTracerSeconds + kStreak * 0.5f);
      const float tail = std::max(0.0f, head - kStreak);
      const float length = head - tail;
      if (length > 0.01f)
        list.solid.push_back({Shape::Cube,
                              Mat4::pose(start + d * ((head + tail) * 0.5f), Quat::lookRotation(d),
                                         {0.012f, 0.012f, length}),
                              kTracer});
    }
    if (s.struck && age < kSparkSeconds) sphere(list, s.end, 0.09f, kSpark);
  }
  for (const Mark& m : marks_) {
    const float age = now - m.time;
    if (age < 0 || age >= kMarkSeconds) continue;
    // Fades over its last second.
    const float alpha = std::min(1.0f, (kMarkSeconds - age));
    sphere(list, m.at, 0.06f, {kMark.r, kMark.g, kMark.b, alpha});
  }
}

std::size_t WorldEffects::liveShots(float now) const {
  return static_cast<std::size_t>(std::count_if(shots_.begin(), shots_.end(), [&](const Shot& s) {
    return now - s.time >= 0 && now - s.time < kTracerSeconds;
  }));
}

std::size_t WorldEffects::liveMarks(float now) const {
  return static_cast<std::size_t>(std::count_if(marks_.begin(), marks_.end(), [&](const Mark& m) {
    return now - m.time >= 0 && now - m.time < kMarkSeconds;
  }));
}

std::size_t WorldEffects::liveRemains(float) const {
  return static_cast<std::size_t>(
      std::count_if(remains_.begin(), remains_.end(), [](const Remains& r) { return r.used; }));
}

}  // namespace front
