#pragma once
// A run of a content folder on the fixed frame clock, played by an optional input script,
// one frame at a time, with its timeline on the run's output. `missions run` drives it as
// fast as frames go; a window drives it at its own pace and draws each frame between, so
// that the same script gives the same timeline in both:
//
//   auto run = ScriptedRun::open(options, out, err);
//   if (!run || !run->start()) return 2;
//   ...                                  (the shell installs what it needs in run->engine())
//   run->play(screenshot);               (the script's input source goes in last)
//   while (run->beforeFrame()) { run->runFrame(); ...draw... }
//   return run->finish();

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/headless_run.h"
#include "app/run_command.h"
#include "platform/script/script_player.h"

namespace app {

class ScriptedRun {
 public:
  // Reads the script and opens the content folder: null, with the message on `err`, when
  // either cannot be used (exit code 2).
  static std::unique_ptr<ScriptedRun> open(const RunOptions& options, std::ostream& out,
                                           std::ostream& err);

  // Makes the engine and loads the first scene; false, with the message, otherwise (exit 2).
  bool start();
  platform::Engine& engine() { return run_->engine(); }
  const PlatformSetup& setup() const { return run_->setup(); }

  // Starts the script, whose input source replaces any the shell installed. `screenshot`
  // writes the frame on screen for the script's screenshot steps (none without a screen).
  using Screenshot = std::function<bool(const std::string& file, std::string* error)>;
  void play(Screenshot screenshot = {});

  // Carries out the steps due before the next frame; false when the run is over: its last
  // frame has run, the game quit, or the script stopped or failed.
  bool beforeFrame();
  // Runs the next frame on the fixed frame clock.
  void runFrame();
  // Frames run so far.
  std::int64_t framesRun() const { return frame_; }
  double frameSeconds() const { return 1.0 / options_.fps; }

  // Closes the run (its "at end" steps, the expectations left, the store written out) and
  // gives the exit code `missions run` documents.
  int finish();

 private:
  ScriptedRun() = default;
  void fail(const std::string& why);

  RunOptions options_;
  std::ostream* err_ = nullptr;
  std::ostream* out_ = nullptr;
  std::unique_ptr<HeadlessRun> run_;
  std::optional<platform::script::Script> script_;
  std::optional<platform::script::ScriptPlayer> player_;
  std::int64_t total_ = 0;
  std::int64_t frame_ = 0;
  bool failed_ = false;
};

}  // namespace app
