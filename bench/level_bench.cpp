// Loading a large scene: 10,000 objects with three components each, read and checked from
// JSON, then built into an engine. Memory per object is the heap growth of the built scene.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/level/scene_document.h"

namespace {

// Times how long a generated scene takes to go from JSON text to live objects, and how much of
// that the parse takes alone. bigScene writes the text, SceneDocument::parse reads it against the
// three component classes below, and build creates the objects in an engine that uses the same
// registry. The names given in describe and registry() have to match the "class" and "fields"
// names that bigScene writes, so a rename must be made in both places.
class Mover : public platform::Component {
 public:
  float speed = 1;
  platform::Vec3 direction;
  platform::ObjectRef target;
  static void describe(platform::ClassBuilder<Mover>& c) {
    c.field("speed", &Mover::speed)
        .field("direction", &Mover::direction)
        .field("target", &Mover::target);
  }
};
class Marker : public platform::Component {
 public:
  std::string label;
  int count = 0;
  static void describe(platform::ClassBuilder<Marker>& c) {
    c.field("label", &Marker::label).field("count", &Marker::count);
  }
};
class Switch : public platform::Component {
 public:
  bool on = false;
  std::vector<platform::ObjectRef> targets;
  static void describe(platform::ClassBuilder<Switch>& c) {
    c.field("on", &Switch::on).field("targets", &Switch::targets);
  }
};

// Built once, on the first call, and kept until the program ends, so the pointer that each engine
// config takes to it stays valid.
const platform::ClassRegistry& registry() {
  static platform::ClassRegistry r = [] {
    platform::ClassRegistry reg;
    reg.add<Mover>("Mover");
    reg.add<Marker>("Marker");
    reg.add<Switch>("Switch");
    return reg;
  }();
  return r;
}

std::string bigScene(int objects) {
  std::string s = "{\"objects\": [";
  for (int i = 0; i < objects; ++i) {
    const std::string n = std::to_string(i);
    // Object 0 has no predecessor and refers to itself, "/Obj0"; object 5 refers to "/Obj4". Each
    // reference therefore names an object that is in the scene.
    const std::string prev = "/Obj" + std::to_string(i > 0 ? i - 1 : 0);
    if (i) s += ",";
    s += "{\"name\": \"Obj" + n + "\", \"position\": [" + n +
         ", 0, 1], \"rotation\": [0, 45, 0],"
         " \"components\": ["
         "{\"class\": \"Mover\", \"fields\": {\"speed\": 2.5, \"direction\": [0, 0, 1], "
         "\"target\": \"" +
         prev +
         "\"}},"
         "{\"class\": \"Marker\", \"fields\": {\"label\": \"marker " +
         n + "\", \"count\": " + n +
         "}},"
         "{\"class\": \"Switch\", \"fields\": {\"on\": true, \"targets\": [\"" +
         prev + "\"]}}]}";
  }
  return s + "]}";
}

void BM_LoadScene10kObjects3Components(benchmark::State& state) {
  const std::string json = bigScene(10000);
  platform::level::ProjectSettings project;
  std::size_t bytesPerObject = 0;
  for (auto _ : state) {
    // Load = read and check the file, then build the objects; tearing down is not timed.
    platform::EngineConfig config;
    config.registry = &registry();
    auto engine = std::make_unique<platform::Engine>(std::move(config));
    platform::level::LevelError error;
    auto doc = platform::level::SceneDocument::parse(json, "big.json", project, registry(), &error);
    if (!doc) state.SkipWithError(error.toString().c_str());
    // Read after the parse, and the document stays alive until the second reading, so its own heap
    // is not part of the difference.
    const std::size_t before = mallinfo2().uordblks;
    engine->beginSceneBuild();
    doc->build(*engine);
    engine->endSceneBuild();
    // Rounded down to whole bytes: a growth of 12,345,678 gives 1234. Each iteration overwrites
    // the value, so the counter reports the last one.
    bytesPerObject = (mallinfo2().uordblks - before) / 10000;
    benchmark::DoNotOptimize(engine->objectCount());
    // Left to the closing brace, both destructors would run with the clock going, so they are
    // forced here while it is stopped.
    state.PauseTiming();
    doc.reset();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_object"] = static_cast<double>(bytesPerObject);
  state.counters["json_MB"] = static_cast<double>(json.size()) / 1e6;
}
BENCHMARK(BM_LoadScene10kObjects3Components)->Unit(benchmark::kMillisecond);

// The share of the load spent reading and checking the JSON alone.
void BM_ParseScene10kObjects3Components(benchmark::State& state) {
  const std::string json = bigScene(10000);
  platform::level::ProjectSettings project;
  for (auto _ : state) {
    platform::level::LevelError error;
    auto doc = platform::level::SceneDocument::parse(json, "big.json", project, registry(), &error);
    benchmark::DoNotOptimize(doc.get());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ParseScene10kObjects3Components)->Unit(benchmark::kMillisecond);

}  // namespace
