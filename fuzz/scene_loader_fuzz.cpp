// libFuzzer target: any bytes as a scene file. Reading must refuse bad input with an error,
// never crash, and a scene it accepts must build and run with every class of the game.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/platform_setup.h"
#include "platform/core/engine.h"
#include "platform/level/scene_document.h"

namespace {

// Every class a level may place, engine and game alike.
const platform::ClassRegistry& registry() {
  static const platform::ClassRegistry& r = []() -> const platform::ClassRegistry& {
    app::registerAllClasses(platform::ClassRegistry::instance());
    return platform::ClassRegistry::instance();
  }();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::level::ProjectSettings project;
  project.tags = {"Player", "Enemy"};
  platform::level::LevelError error;
  auto doc = platform::level::SceneDocument::parse(text, "fuzz.json", project, registry(), &error);
  if (!doc) {
    if (error.message.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  // Built into a run with every engine system, as the game would, and played a few frames.
  platform::EngineConfig config;
  config.registry = &registry();
  platform::Engine engine(std::move(config));
  app::installPlatform(engine, {});
  engine.beginSceneBuild();
  doc->build(engine);
  engine.endSceneBuild();
  for (int i = 0; i < 3; ++i) engine.runFrame(1.0 / 60);
  return 0;
}
