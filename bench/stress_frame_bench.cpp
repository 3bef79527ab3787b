// The cost of one frame of the generated stress level (bench/stress_level.sh) with 2,000 and
// with 20,000 pick-ups: the player walks the same 40 m square holding "Use" and so touches
// the same few objects in both, and the frame should cost the same. Both time the same
// minute of game time after settling; read the ratio of the two off one run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/platform_setup.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/level/content_scenes.h"

#ifndef STRESS_LEVELS_DIR
#error "STRESS_LEVELS_DIR names the folder the stress levels are generated into"
#endif

namespace {

using namespace platform;

constexpr double kFrame = 1.0 / 60;
constexpr float kWalkSpeed = 5.0f;    // metres a second
constexpr float kSquareHalf = 20.0f;  // the walk's square, centred on the origin
constexpr int kFramesTimed = 3600;

// Where the walk is after `distance` metres: anticlockwise round the square from its
// south-west corner.
Vec3 walkAt(float distance) {
  const float side = 2 * kSquareHalf;
  const float d = std::fmod(distance, 4 * side);
  const float along = std::fmod(d, side) - kSquareHalf;
  switch (static_cast<int>(d / side)) {
    case 0:
      return {along, 1, -kSquareHalf};
    case 1:
      return {kSquareHalf, 1, along};
    case 2:
      return {-along, 1, kSquareHalf};
    default:
      return {-kSquareHalf, 1, -along};
  }
}

void stressFrames(benchmark::State& state, const std::string& level) {
  app::registerAllClasses(ClassRegistry::instance());
  level::LevelError error;
  auto folder = level::ContentFolder::open(std::string(STRESS_LEVELS_DIR) + "/" + level, &error);
  if (!folder) {
    state.SkipWithError(error.toString().c_str());
    return;
  }
  Engine engine;
  engine.setSceneSource(
      std::make_shared<level::ContentScenes>(std::move(*folder), engine.registry()));
  app::installPlatform(engine, {});
  std::string why;
  if (!engine.loadSceneNow("stress", &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  auto input = std::make_shared<ScriptedInput>();
  engine.input().setSource(input);
  input->press("Use");
  GameObject* player = engine.find("Player");
  const std::size_t objects = engine.objectCount();

  float walked = 0;
  const auto frame = [&] {
    walked += kWalkSpeed * static_cast<float>(kFrame);
    player->setPosition(walkAt(walked));
    engine.runFrame(kFrame);
  };
  // Three seconds to settle: first contacts and starts, and Bullet's rebalancing of the tree
  // of static colliders, which it spreads over the first hundred physics steps after a load
  // (some 0.2 ms a frame at 20,000 pick-ups) and which belongs to the load, not to a frame.
  for (int i = 0; i < 180; ++i) frame();
  for (auto _ : state) frame();

  std::size_t left = 0;
  for (const char* tag : {"Ammo", "Food", "Gasoline", "Briefcase"})
    left += engine.countActiveWithTag(tag);
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["pickups_left"] = static_cast<double>(left);
}

void BM_StressFrame2kPickups(benchmark::State& state) { stressFrames(state, "stress2000"); }
void BM_StressFrame20kPickups(benchmark::State& state) { stressFrames(state, "stress20000"); }
BENCHMARK(BM_StressFrame2kPickups)->Iterations(kFramesTimed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StressFrame20kPickups)->Iterations(kFramesTimed)->Unit(benchmark::kMicrosecond);

}  // namespace
