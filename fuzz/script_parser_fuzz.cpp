// libFuzzer target: any bytes as an input script. The parser must refuse bad input with a
// line and a reason, never crash; a script it accepts must play against an empty engine.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/engine.h"
#include "platform/script/script_player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::script::ScriptError error;
  auto script = platform::script::parseScript(text, "fuzz.txt", &error);
  if (!script) {
    if (error.message.empty() || error.line < 1) __builtin_trap();
    return 0;
  }
  platform::Engine engine;
  engine.createObject("A").setActive(false);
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
