/*
 * Drives a headless run with the bot: on each pass the bot acts first, then the engine advances
 * one fixed step, until the bot declines another frame. The run is then closed, the report printed
 * below the timeline, and the exit code chosen.
 */
#include "app/autoplay_command.h"

#include "app/headless_run.h"
#include "bot/autoplay.h"
#include "bot/report.h"

namespace app {

int autoplayContent(const AutoplayCommandOptions& o, std::ostream& out, std::ostream& err) {
  std::unique_ptr<HeadlessRun> run = HeadlessRun::open(o.run, err);
  if (!run || !run->start(out, err)) return 2;
  platform::Engine& engine = run->engine();
  Timeline& timeline = run->timeline();

  bot::AutoplayOptions options;
  options.seed = o.run.seed;
  options.fps = o.run.fps;
  options.levelSeconds = o.levelSeconds;
  options.explain = o.explain;
  bot::Autoplay bot(engine, options, [&timeline](const std::string& l) { timeline.line(l); });
  auto timelineSceneLoaded = engine.observer().sceneLoaded;
  // The observer holds a single callback, so the timeline's is kept and called first; this must be
  // in place before the first scene loads.
  engine.observer().sceneLoaded = [&bot, timelineSceneLoaded](const std::string& scene, int index) {
    if (timelineSceneLoaded) timelineSceneLoaded(scene, index);
    bot.sceneLoaded(scene);
  };
  if (!run->loadFirstScene(err)) return 2;

  while (bot.beforeFrame()) engine.runFrame(1.0 / o.run.fps);
  bot.finish();
  run->end();
  engine.observer().sceneLoaded = timelineSceneLoaded;

  out << '\n';
  bot::writeReport(out, bot.levels(), engine.time().time, bot.inputsUsed());
  out << bot.endReason() << '\n';
  // Lost preferences outrank the bot's result, so even a finished campaign exits with 3.
  if (!run->savedEverything(err)) return 3;
  return bot.allCompleted() && bot.campaignOver() ? 0 : 1;
}

}  // namespace app
