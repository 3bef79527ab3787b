// libFuzzer target: any bytes as a scene file. Reading must refuse bad input with an error,
// never crash, and a scene it accepts must build and run a frame.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/level/scene_document.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui.h"

namespace {

const platform::ClassRegistry& registry() {
  static platform::ClassRegistry r = [] {
    platform::ClassRegistry reg;
    platform::registerUiClasses(reg);
    platform::registerAnimationClasses(reg);
    platform::registerAudioClasses(reg);
    platform::registerNavigationClasses(reg);
    platform::registerPhysicsClasses(reg);
    return reg;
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
  platform::EngineConfig config;
  config.registry = &registry();
  platform::Engine engine(std::move(config));
  engine.beginSceneBuild();
  doc->build(engine);
  engine.endSceneBuild();
  engine.runFrame(1.0 / 60);
  return 0;
}
