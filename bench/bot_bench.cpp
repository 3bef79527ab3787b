// What the autoplay bot costs on a sample level (level 2, the library: pick-ups, items on the
// shelves, walls and props): reading the level and the screen, which it does every frame;
// the walker's mesh asked for again over unchanged geometry, and a way across the level,
// which it asks for twice a second; and the search for places that see an item, its most
// expensive question, asked twice a second for every item in view of the choice. Also what
// the links cost in a mesh build: the sample level with the most geometry built with and
// without them (the NPCs' jump, and the player's on the bot's mesh), so that their share of the
// build can be read.

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/headless_run.h"
#include "bot/body.h"
#include "bot/level_reading.h"
#include "bot/planner.h"
#include "bot/screen.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics_system.h"

namespace {

struct Level {
  std::ostringstream out, err;
  std::unique_ptr<app::HeadlessRun> run;
};

Level& level2() {
  static Level* level = [] {
    auto* l = new Level;
    app::registerAllClasses(platform::ClassRegistry::instance());
    app::RunOptions o;
    o.content = std::string(MISSIONS_SOURCE_DIR) + "/content";
    o.scene = "level2";
    l->run = app::HeadlessRun::open(o, l->err);
    if (!l->run || !l->run->start(l->out, l->err) || !l->run->loadFirstScene(l->err))
      throw std::runtime_error("level2 did not load: " + l->err.str());
    l->run->engine().runFrame(1.0 / 60);
    return l;
  }();
  return *level;
}

platform::Engine& engine() { return level2().run->engine(); }

void BM_ReadLevel(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bot::readLevel(engine()));
}
BENCHMARK(BM_ReadLevel);

void BM_ReadScreen(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bot::readScreen(engine()));
}
BENCHMARK(BM_ReadScreen);

void BM_WalkerMeshUnchanged(benchmark::State& state) {
  bot::Planner planner(engine());
  planner.refresh({}, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(planner.refresh({}, nullptr));
}
BENCHMARK(BM_WalkerMeshUnchanged);

void BM_WayAcrossTheLevel(benchmark::State& state) {
  bot::Planner planner(engine());
  planner.refresh({}, nullptr);
  const bot::Volume exit{{-2, -0.5f, 16}, {2, 2.5f, 18}};
  for (auto _ : state) benchmark::DoNotOptimize(planner.pathInto({-15, 0, -15}, exit, 0.5f));
}
BENCHMARK(BM_WayAcrossTheLevel);

void BM_PlacesThatSeeAnItem(benchmark::State& state) {
  bot::Planner planner(engine());
  planner.refresh({}, nullptr);
  platform::GameObject* leaf = engine().findPath("/Shelves/Leaf2");
  bot::Volume item;
  bot::volumeOf(*leaf, &item, false);
  const auto* physics = engine().system<platform::PhysicsSystem>();
  const platform::Vec3 c = item.center();
  const auto seen = [&](platform::Vec3 eye) {
    const auto hit = physics->raycast(eye, platform::normalized(c - eye), bot::kLookReach);
    return hit && hit->object == leaf->ref();
  };
  const std::vector<float> rings = {0.8f, 1.6f, 2.4f, 3.2f, 4.0f};
  for (auto _ : state)
    benchmark::DoNotOptimize(planner.viewpoints(item, 1.6f, bot::kLookReach, rings, seen));
}
BENCHMARK(BM_PlacesThatSeeAnItem);

// The static geometry of every sample level, and the one with the most triangles, with the
// walker the bot plans the player's way for there.
struct LargestLevel {
  std::string scene;
  platform::nav::NavGeometry geometry;
  platform::NavWalker player;
};

const LargestLevel& largestSampleLevel() {
  static const LargestLevel largest = [] {
    LargestLevel best;
    app::registerAllClasses(platform::ClassRegistry::instance());
    const std::string content = std::string(MISSIONS_SOURCE_DIR) + "/content";
    platform::level::LevelError error;
    const auto folder = platform::level::ContentFolder::open(content, &error);
    if (!folder) throw std::runtime_error(error.toString());
    for (const std::string& scene : folder->buildList()) {
      std::ostringstream out, err;
      app::RunOptions o;
      o.content = content;
      o.scene = scene;
      auto run = app::HeadlessRun::open(o, err);
      if (!run || !run->start(out, err) || !run->loadFirstScene(err)) continue;
      platform::nav::NavGeometry g = app::walkableGeometry(run->engine(), ~0u);
      if (g.triangles.size() <= best.geometry.triangles.size()) continue;
      std::string why;
      best = {scene, std::move(g), bot::findBody(run->engine(), &why).walker()};
    }
    return best;
  }();
  return largest;
}

// Arg 0: the NPCs' mesh alone; Arg 1: with the links they jump and drop over. Args 2 and 3:
// the same for the bot's mesh of the player (its capsule and step on 5 cm voxels, its jump).
void BM_LargestSampleLevelMeshBuild(benchmark::State& state) {
  const LargestLevel& level = largestSampleLevel();
  platform::nav::NavBuildSettings settings;
  if (state.range(0) >= 2) {
    const platform::NavWalker& w = level.player;
    settings.agentRadius = w.radius;
    settings.agentHeight = w.height;
    settings.agentMaxClimb = w.maxClimb;
    settings.agentMaxSlope = w.maxSlope;
    settings.cellHeight = w.cellHeight;
  }
  if (state.range(0) == 1) settings.jump = platform::nav::kCharacterJump;
  if (state.range(0) == 3) settings.jump = level.player.jump;
  std::size_t links = 0;
  for (auto _ : state) {
    std::string error;
    const auto mesh = platform::nav::NavMesh::build(level.geometry, settings, &error);
    if (!mesh) throw std::runtime_error(error);
    links = mesh->links().size();
  }
  state.SetLabel(level.scene);
  state.counters["triangles"] = static_cast<double>(level.geometry.triangles.size() / 3);
  state.counters["links"] = static_cast<double>(links);
}
BENCHMARK(BM_LargestSampleLevelMeshBuild)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
