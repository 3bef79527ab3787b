#pragma once
// What every headless run of a content folder starts from: the folder opened, the engine
// made with its seed and preference store, the platform installed, the timeline writing to
// the run's output, and the first scene loaded. `missions run` drives it with an input
// script, `missions autoplay` with the bot.

#include <memory>
#include <ostream>

#include "app/offline_audio.h"
#include "app/platform_setup.h"
#include "app/run_command.h"
#include "app/timeline.h"
#include "platform/core/engine.h"
#include "platform/level/content_folder.h"

namespace app {

class HeadlessRun {
 public:
  // Opens the content folder: null, with the message on `err`, when it cannot be used.
  static std::unique_ptr<HeadlessRun> open(const RunOptions& options, std::ostream& err);
  ~HeadlessRun();

  // Makes the engine over the folder with the options' seed, store, screen and services,
  // and the timeline on `out`; false, with the message on `err`, when the preference file
  // cannot be used.
  bool start(std::ostream& out, std::ostream& err);

  // The scene named in the options, else the first of the build list; false with the
  // message on `err`. With --audio-out the sound file is opened first, so that the scene's
  // first sounds are in it.
  bool loadFirstScene(std::ostream& err);
  // After every frame: the frame's sound into the --audio-out file.
  void frameDone();

  // Closes the run on the timeline: "quit" when the game asked to, the preference store
  // written out, then "end of run".
  void end();
  // False, with the message on `err`, when the store could not write values at the end and
  // they are lost: that never passes as a clean end.
  bool savedEverything(std::ostream& err) const;
  // False, with the message on `err`, when the --audio-out file could not be written whole.
  bool soundWritten(std::ostream& err);

  platform::Engine& engine() { return *engine_; }
  Timeline& timeline() { return *timeline_; }
  const PlatformSetup& setup() const { return setup_; }

 private:
  HeadlessRun() = default;
  RunOptions options_;
  std::unique_ptr<platform::level::ContentFolder> folder_;
  std::string scene_;
  std::unique_ptr<platform::Engine> engine_;
  PlatformSetup setup_;
  std::unique_ptr<Timeline> timeline_;   // writes until the run ends; goes before the engine
  std::unique_ptr<OfflineAudio> audio_;  // listens to the engine; goes before it
  std::size_t lostPreferences_ = 0;
};

}  // namespace app
