#include "app/run_command.h"

#include <algorithm>
#include <cmath>

#include "app/platform_setup.h"
#include "app/timeline.h"
#include "platform/core/engine.h"
#include "platform/level/content_scenes.h"
#include "platform/script/script_player.h"

namespace app {

int runContent(const RunOptions& o, std::ostream& out, std::ostream& err) {
  platform::level::LevelError levelError;
  auto folder = platform::level::ContentFolder::open(o.content, &levelError);
  if (!folder) {
    err << "missions: " << levelError.toString() << '\n';
    return 2;
  }
  std::optional<platform::script::Script> script;
  if (!o.script.empty()) {
    std::string text, why;
    if (!platform::level::readTextFile(o.script, text, &why)) {
      err << "missions: " << o.script << ": " << why << '\n';
      return 2;
    }
    platform::script::ScriptError scriptError;
    script = platform::script::parseScript(text, o.script, &scriptError);
    if (!script) {
      err << "missions: " << scriptError.toString() << '\n';
      return 2;
    }
  }
  const std::string scene =
      o.scene.empty() && !folder->buildList().empty() ? folder->buildList().front() : o.scene;

  platform::EngineConfig config;
  config.seed = o.seed;
  if (!o.prefs.empty()) {
    config.prefs = openPreferenceFile(o.prefs, err);
    if (!config.prefs) return 2;
  }
  platform::Engine engine(std::move(config));
  auto scenes =
      std::make_shared<platform::level::ContentScenes>(std::move(*folder), engine.registry());
  engine.setSceneSource(scenes);
  PlatformSetup setup = installPlatform(engine, {o.screenWidth, o.screenHeight}, o.navCache, o.ads);
  Timeline timeline(engine, out);

  std::string error;
  if (!engine.loadSceneNow(scene, &error)) {
    err << "missions: " << error << '\n';
    return 2;
  }
  std::optional<platform::script::ScriptPlayer> player;
  if (script) player.emplace(engine, std::move(*script), o.fps, setup.screenHooks());

  // Without a length: until the script's last timed step, and at least ten seconds when
  // there is no script or the script waits for the end; the game quitting ends it sooner.
  const auto tenSeconds = static_cast<std::int64_t>(std::llround(10 * o.fps));
  std::int64_t total = tenSeconds;
  if (o.frames)
    total = *o.frames;
  else if (o.seconds)
    total = static_cast<std::int64_t>(std::llround(*o.seconds * o.fps));
  else if (player)
    total = std::max(player->lastStepFrame() + 1, player->hasEndSteps() ? tenSeconds : 0);

  const auto say = [&](const std::string& line) { timeline.line(line); };
  using Outcome = platform::script::ScriptPlayer::Outcome;
  for (std::int64_t f = 0; f <= total; ++f) {
    if (player) {
      const Outcome outcome = player->beforeFrame(f, say);
      if (outcome == Outcome::Failed) {
        timeline.line("script failed: " + player->failure());
        err << "missions: " << player->failure() << '\n';
        return 1;
      }
      if (outcome == Outcome::Stop) break;
    }
    if (f == total || engine.application().quitRequested()) break;
    engine.runFrame(1.0 / o.fps);
  }
  if (engine.application().quitRequested()) timeline.line("quit");
  // A value the store could not write is lost with the run: that never passes as a clean end.
  const std::size_t lost = engine.prefs().saveBeforeExit();
  timeline.line("end of run");
  if (player && player->expectationsLeft() > 0) {
    const std::string why = o.script + ": the run ended before " +
                            std::to_string(player->expectationsLeft()) + " expectation(s)";
    timeline.line("script failed: " + why);
    err << "missions: " << why << '\n';
    return 1;
  }
  if (player && player->finish(say) == Outcome::Failed) {
    timeline.line("script failed: " + player->failure());
    err << "missions: " << player->failure() << '\n';
    return 1;
  }
  if (lost > 0) {
    err << "missions: " << lost << " preference value" << (lost == 1 ? "" : "s")
        << " could not be saved to " << o.prefs << " and " << (lost == 1 ? "is" : "are")
        << " lost\n";
    return 3;
  }
  return 0;
}

}  // namespace app
