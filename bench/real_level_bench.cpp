// Loading a real level the way `missions run` does: a content folder on disk, every engine
// system installed (physics, navigation, GUI, animation, audio, services), and the scene of
// 10,000 objects and about 20,000 components that real_level.h makes.
//
// One load is the scene's file read, checked and built, its colliders in the physics world
// and its navigation mesh in place. "Warm" takes the mesh from the cache folder an earlier
// run filled (a later start of the game); "cold" builds it with Recast.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/platform_setup.h"
#include "platform/core/engine.h"
#include "platform/level/content_scenes.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics_system.h"
#include "real_level.h"

namespace {

namespace fs = std::filesystem;

const bench::RealLevelFolder& folder() { return bench::realLevelFolder(); }

// An engine set up as `missions run` sets it up, its scene not loaded yet.
std::unique_ptr<platform::Engine> readyEngine(const fs::path& navCache) {
  // The registry is shared by the whole process while engines come and go, so the classes are
  // registered on the first call only.
  static const bool registered = [] {
    app::registerAllClasses(platform::ClassRegistry::instance());
    return true;
  }();
  (void)registered;
  platform::level::LevelError error;
  auto content = platform::level::ContentFolder::open(folder().root(), &error);
  // Callers must test for null before they load a scene.
  if (!content) return nullptr;
  auto engine = std::make_unique<platform::Engine>();
  engine->setSceneSource(
      std::make_shared<platform::level::ContentScenes>(std::move(*content), engine->registry()));
  app::installPlatform(*engine, {}, navCache.string());
  return engine;
}

void loadRealLevel(benchmark::State& state, bool warmCache) {
  const fs::path cache = folder().cache(warmCache ? "cache-warm" : "cache-cold");
  // Both variants start from an empty cache, so a warm run finds only what the untimed load below
  // puts there.
  fs::remove_all(cache);
  if (warmCache) {
    // This engine exists only to fill the cache and is destroyed at the end of the block, before
    // the timed loop starts.
    auto first = readyEngine(cache);
    std::string error;
    if (!first || !first->loadSceneNow("real", &error)) state.SkipWithError(error.c_str());
  }
  for (auto _ : state) {
    state.PauseTiming();
    // The previous iteration left its mesh here; without this only the first cold load would have
    // to build one.
    if (!warmCache) fs::remove_all(cache);
    auto engine = readyEngine(cache);
    state.ResumeTiming();
    std::string error;
    if (!engine || !engine->loadSceneNow("real", &error)) {
      state.SkipWithError(error.c_str());
      // SkipWithError does not leave the loop by itself, and the code below needs a loaded engine.
      break;
    }
    state.PauseTiming();
    // Checked with the clock stopped and before the engine goes: a load that produced no mesh
    // would otherwise pass as a fast one.
    if (!engine->system<platform::NavigationSystem>()->mesh())
      state.SkipWithError("the level has no navigation mesh");
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = folder().counts().objects;
  state.counters["components"] = folder().counts().components;
  state.counters["json_MB"] = static_cast<double>(folder().bytes()) / 1e6;
}

void BM_LoadRealLevelWarmNavCache(benchmark::State& state) { loadRealLevel(state, true); }
BENCHMARK(BM_LoadRealLevelWarmNavCache)->Unit(benchmark::kMillisecond);

void BM_LoadRealLevelColdNavCache(benchmark::State& state) { loadRealLevel(state, false); }
BENCHMARK(BM_LoadRealLevelColdNavCache)->Unit(benchmark::kMillisecond);

// Leaving the level for a near-empty one: what a scene change spends taking the level down.
void BM_SceneChangeFromRealLevel(benchmark::State& state) {
  // Shares the warm load's directory and does not clear it. If the mesh is not there yet, the
  // first load below supplies it, and that load is untimed.
  const fs::path cache = folder().cache("cache-warm");
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = readyEngine(cache);
    std::string error;
    if (!engine || !engine->loadSceneNow("real", &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.ResumeTiming();
    // The only timed step: it covers taking "real" down and loading the one-object "next".
    if (!engine->loadSceneNow("next", &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SceneChangeFromRealLevel)->Unit(benchmark::kMillisecond);

}  // namespace
