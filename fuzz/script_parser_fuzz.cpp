// libFuzzer target: any bytes as an input script. The parser must refuse bad input with a
// line and a reason, never crash; a script it accepts must play against an empty engine.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/script/script_player.h"

namespace {

// Classes whose fields, state and operations `set`, `expect field`, `trace` and `call` reach.
const platform::ClassRegistry& registry() {
  static const platform::ClassRegistry& r = []() -> const platform::ClassRegistry& {
    platform::registerAnimationClasses(platform::ClassRegistry::instance());
    return platform::ClassRegistry::instance();
  }();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::script::ScriptError error;
  auto script = platform::script::parseScript(text, "fuzz.txt", &error);
  if (!script) {
    if (error.message.empty() || error.line < 1) __builtin_trap();
    return 0;
  }
  platform::EngineConfig config;
  config.registry = &registry();
  platform::Engine engine(std::move(config));
  platform::installAnimation(engine);
  engine.createObject("A").setActive(false);
  // An animated child with an integer parameter, a trigger and two states, as level data
  // would give.
  platform::GameObject& model = engine.createObject("Model", engine.findPath("/A"));
  auto* animator =
      static_cast<platform::Animator*>(model.addComponent(registry().create("Animator", nullptr)));
  animator->parameters = {{"AnimState", platform::AnimatorParameterType::Int, 0},
                          {"Attack", platform::AnimatorParameterType::Trigger, 0}};
  platform::AnimatorStateDef idle, attack;
  idle.name = "Idle";
  idle.loop = true;
  attack.name = "Attack";
  attack.length = 0.05f;
  animator->states = {idle, attack};
  platform::AnimatorTransitionDef toAttack;
  toAttack.from = "Idle";
  toAttack.to = "Attack";
  toAttack.conditions = {{"Attack", platform::AnimatorConditionMode::If, 0}};
  animator->transitions = {toAttack};
  animator->defaultState = "Idle";
  engine.createObject("B").setPosition({1, 2, 3});
  platform::script::ScriptPlayer player(engine, std::move(*script), 60.0);
  const auto quiet = [](const std::string&) {};
  // A few frames are enough to run every step due early; later steps are parsed already.
  for (std::int64_t f = 0; f < 8; ++f) {
    if (player.beforeFrame(f, quiet) != platform::script::ScriptPlayer::Outcome::Continue) return 0;
    engine.runFrame(1.0 / 60);
  }
  player.finish(quiet);
  return 0;
}
