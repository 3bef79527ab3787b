// Sound: what 64 playing 3D sources cost the frame on the main thread (the audio phase and
// the mixer telling OpenAL what changed; the device mixes on its own thread in the window, so
// no rendering is counted), and how fast a 60 s level renders offline (`--audio-out`).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/platform_setup.h"
#include "app/run_command.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/openal_loopback.h"
#include "platform/audio/openal_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "sound_bytes.h"

namespace {

// 64 looping 3D voices walking round the listener, each moved every frame.
void sixtyFourSources(benchmark::State& state, bool mixed) {
  std::string why;
  auto device = platform::OpenAlLoopback::open(&why);
  if (!device) {
    state.SkipWithError(why.c_str());
    return;
  }
  platform::registerAudioClasses(platform::ClassRegistry::instance());
  platform::Engine engine;
  platform::AudioSystem& audio = platform::installAudio(engine);
  auto mixer = std::make_unique<platform::OpenAlMixer>();
  if (mixed) audio.setOutput(mixer.get());
  audio.registerClip("hum", 2);
  audio.clips().add("hum", sound_bytes::toneWav(2));
  engine.createObject("Ears").addComponent<platform::AudioListener>();
  std::vector<platform::GameObject*> walkers;
  for (int i = 0; i < 64; ++i) {
    platform::GameObject& o = engine.createObject("Walker " + std::to_string(i));
    auto* s = o.addComponent<platform::AudioSource>();
    s->clip = "hum";
    s->loop = true;
    s->spatialBlend = 1;
    s->rolloffMode = platform::AudioRolloffMode::Linear;
    s->maxDistance = 30;
    s->play();
    walkers.push_back(&o);
  }
  std::vector<std::int16_t> sink;
  double t = 0;
  for (auto _ : state) {
    t += 1.0 / 60;
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      const double a = t + static_cast<double>(i) * 0.1;
      walkers[i]->setPosition(
          {static_cast<float>(10 * std::cos(a)), 0, static_cast<float>(10 * std::sin(a))});
    }
    engine.runFrame(1.0 / 60);
    state.PauseTiming();
    sink.clear();
    device->render(800, sink);  // the device's own work, off the main thread in a window
    state.ResumeTiming();
  }
  state.counters["voices"] = static_cast<double>(mixer->voiceCount());
  audio.setOutput(nullptr);
}

void BM_Frame64PlayingSourcesMixed(benchmark::State& state) { sixtyFourSources(state, true); }
void BM_Frame64PlayingSourcesUnheard(benchmark::State& state) { sixtyFourSources(state, false); }
BENCHMARK(BM_Frame64PlayingSourcesMixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame64PlayingSourcesUnheard)->Unit(benchmark::kMicrosecond);

// The NPC kill mission (music, rifles, the pistol) played for 60 s of its clock and rendered
// to a file; "realtime" is seconds of sound per second of run.
void BM_OfflineRenderOf60sLevel(benchmark::State& state) {
  app::registerAllClasses(platform::ClassRegistry::instance());
  const std::string content = std::string(MISSIONS_SOURCE_DIR) + "/content";
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("missions-bench-" + std::to_string(::getpid()) + ".wav"))
                               .string();
  double seconds = 0;
  for (auto _ : state) {
    app::RunOptions o;
    o.content = content;
    o.scene = "npc_kill";
    o.script = content + "/scripts/npc_kill.txt";
    o.seconds = 60;
    o.audioOut = file;
    std::ostringstream out, err;
    const auto start = std::chrono::steady_clock::now();
    if (app::runContent(o, out, err) != 0) state.SkipWithError(err.str().c_str());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["realtime"] =
      60.0 * static_cast<double>(state.iterations()) / std::max(seconds, 1e-9);
  std::filesystem::remove(file);
}
BENCHMARK(BM_OfflineRenderOf60sLevel)->Unit(benchmark::kMillisecond);

}  // namespace
