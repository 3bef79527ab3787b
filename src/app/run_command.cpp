#include "app/run_command.h"

#include <algorithm>
#include <cmath>

#include "app/headless_run.h"
#include "platform/level/content_folder.h"
#include "platform/script/script_player.h"

namespace app {

int runContent(const RunOptions& o, std::ostream& out, std::ostream& err) {
  std::unique_ptr<HeadlessRun> run = HeadlessRun::open(o, err);
  if (!run) return 2;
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
  if (!run->start(out, err) || !run->loadFirstScene(err)) return 2;
  platform::Engine& engine = run->engine();
  Timeline& timeline = run->timeline();
  std::optional<platform::script::ScriptPlayer> player;
  if (script) player.emplace(engine, std::move(*script), o.fps, run->setup().screenHooks());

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
    run->frameDone();
  }
  run->end();
  if (!run->soundWritten(err)) return 2;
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
  return run->savedEverything(err) ? 0 : 3;
}

}  // namespace app
