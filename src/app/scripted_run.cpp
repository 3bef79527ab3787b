/*
 * Drives a headless run frame by frame, with the script acting before each frame and the run's
 * length fixed when play is called. The calls go open, start, play, then beforeFrame and runFrame
 * in turn, then finish. A script failure is written once through fail, and the flag it sets stops
 * the loop and decides the exit code.
 */
#include "app/scripted_run.h"

#include <algorithm>
#include <cmath>

#include "platform/level/content_folder.h"

namespace app {

std::unique_ptr<ScriptedRun> ScriptedRun::open(const RunOptions& o, std::ostream& out,
                                               std::ostream& err) {
  std::unique_ptr<ScriptedRun> run(new ScriptedRun());
  run->options_ = o;
  run->out_ = &out;
  run->err_ = &err;
  run->run_ = HeadlessRun::open(o, err);
  if (!run->run_) return nullptr;
  if (!o.script.empty()) {
    std::string text, why;
    if (!platform::level::readTextFile(o.script, text, &why)) {
      err << "missions: " << o.script << ": " << why << '\n';
      return nullptr;
    }
    platform::script::ScriptError scriptError;
    run->script_ = platform::script::parseScript(text, o.script, &scriptError);
    if (!run->script_) {
      err << "missions: " << scriptError.toString() << '\n';
      return nullptr;
    }
  }
  return run;
}

// The scene is loaded only if the engine was made; the first failure ends the chain.
bool ScriptedRun::start() { return run_->start(*out_, *err_) && run_->loadFirstScene(*err_); }

void ScriptedRun::play(Screenshot screenshot) {
  if (script_) {
    platform::script::ScreenHooks hooks = run_->setup().screenHooks();
    hooks.screenshot = std::move(screenshot);
    player_.emplace(run_->engine(), std::move(*script_), options_.fps, std::move(hooks));
    // Moving out of an optional leaves it engaged, so it is reset to keep a spent script from
    // being played again.
    script_.reset();
  }
  // Without a length: until the script's last timed step, and at least ten seconds when
  // there is no script or the script waits for the end; the game quitting ends it sooner.
  const auto tenSeconds = static_cast<std::int64_t>(std::llround(10 * options_.fps));
  // Frames win over seconds, and seconds over the script. With a last step at frame 120 the total
  // is 121, so frame 120 still runs; at 60 frames a second, end steps raise that to 600.
  total_ = tenSeconds;
  if (options_.frames)
    total_ = *options_.frames;
  else if (options_.seconds)
    total_ = static_cast<std::int64_t>(std::llround(*options_.seconds * options_.fps));
  else if (player_)
    total_ = std::max(player_->lastStepFrame() + 1, player_->hasEndSteps() ? tenSeconds : 0);
}

void ScriptedRun::fail(const std::string& why) {
  run_->timeline().line("script failed: " + why);
  *err_ << "missions: " << why << '\n';
  failed_ = true;
}

bool ScriptedRun::beforeFrame() {
  if (failed_) return false;
  if (player_) {
    using Outcome = platform::script::ScriptPlayer::Outcome;
    // The script has its turn before the length is checked, so steps due at frame total_ are still
    // carried out although no further frame runs.
    const Outcome outcome =
        player_->beforeFrame(frame_, [&](const std::string& line) { run_->timeline().line(line); });
    if (outcome == Outcome::Failed) {
      fail(player_->failure());
      return false;
    }
    if (outcome == Outcome::Stop) return false;
  }
  return frame_ < total_ && !run_->engine().application().quitRequested();
}

void ScriptedRun::runFrame() {
  run_->engine().runFrame(1.0 / options_.fps);
  run_->frameDone();
  ++frame_;
}

int ScriptedRun::finish() {
  // A failed step ends the run where it stood: no end steps, nothing more on the timeline.
  if (failed_) return 1;
  // The checks after this go in order of precedence: an unwritten sound file gives 2 before unmet
  // expectations give 1, and unsaved preferences give 3 only when the rest went well.
  run_->end();
  if (!run_->soundWritten(*err_)) return 2;
  if (player_ && player_->expectationsLeft() > 0) {
    fail(options_.script + ": the run ended before " + std::to_string(player_->expectationsLeft()) +
         " expectation(s)");
    return 1;
  }
  if (player_ && player_->finish([&](const std::string& line) { run_->timeline().line(line); }) ==
                     platform::script::ScriptPlayer::Outcome::Failed) {
    fail(player_->failure());
    return 1;
  }
  return run_->savedEverything(*err_) ? 0 : 3;
}

}  // namespace app
