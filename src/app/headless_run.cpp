/*
 * Carries one headless run from options to exit status. The calls build on each other: open(),
 * start(), loadFirstScene(), then frameDone() after each frame, end(), and the two checks that
 * report what could not be written. The content folder is held only until start() moves it into
 * the engine's scene source, so start() can succeed once per run.
 */
#include "app/headless_run.h"

#include "platform/level/content_scenes.h"

namespace app {

std::unique_ptr<HeadlessRun> HeadlessRun::open(const RunOptions& o, std::ostream& err) {
  platform::level::LevelError levelError;
  auto folder = platform::level::ContentFolder::open(o.content, &levelError);
  if (!folder) {
    err << "missions: " << levelError.toString() << '\n';
    return nullptr;
  }
  std::unique_ptr<HeadlessRun> run(new HeadlessRun());
  run->options_ = o;
  // Chosen while the folder is still here to ask; with no name and an empty build list it stays
  // empty and is left to loadSceneNow().
  run->scene_ =
      o.scene.empty() && !folder->buildList().empty() ? folder->buildList().front() : o.scene;
  run->folder_ = std::make_unique<platform::level::ContentFolder>(std::move(*folder));
  return run;
}

bool HeadlessRun::start(std::ostream& out, std::ostream& err) {
  const RunOptions& o = options_;
  platform::EngineConfig config;
  config.seed = o.seed;
  if (!o.prefs.empty()) {
    config.prefs = openPreferenceFile(o.prefs, err);
    if (!config.prefs) return false;
  }
  engine_ = std::make_unique<platform::Engine>(std::move(config));
  platform::Engine& engine = *engine_;
  engine.setSceneSource(
      std::make_shared<platform::level::ContentScenes>(std::move(*folder_), engine.registry()));
  folder_.reset();
  setup_ = installPlatform(engine, {o.screenWidth, o.screenHeight}, o.navCache, o.ads);
  timeline_ = std::make_unique<Timeline>(engine, out);
  return true;
}

HeadlessRun::~HeadlessRun() {
  // Both use the engine, so they go first, whatever order the members are declared in.
  audio_.reset();
  timeline_.reset();
}

bool HeadlessRun::loadFirstScene(std::ostream& err) {
  if (!options_.audioOut.empty()) {
    audio_ = OfflineAudio::open(*engine_, options_.audioOut, options_.fps, err);
    if (!audio_) return false;
  }
  std::string error;
  if (!engine_->loadSceneNow(scene_, &error)) {
    err << "missions: " << error << '\n';
    return false;
  }
  // The load counts as a frame for the sound file, ahead of the caller's first frame.
  frameDone();
  return true;
}

void HeadlessRun::frameDone() {
  if (audio_) audio_->renderFrame();
}

bool HeadlessRun::soundWritten(std::ostream& err) {
  if (!audio_) return true;
  const bool ok = audio_->finish(err);
  // The result is given once: after this the file is gone and a second call returns true.
  audio_.reset();
  return ok;
}

void HeadlessRun::end() {
  if (engine_->application().quitRequested()) timeline_->line("quit");
  // Kept for savedEverything(), which returns true if asked before end().
  lostPreferences_ = engine_->prefs().saveBeforeExit();
  timeline_->line("end of run");
}

bool HeadlessRun::savedEverything(std::ostream& err) const {
  const std::size_t lost = lostPreferences_;
  if (lost == 0) return true;
  err << "missions: " << lost << " preference value" << (lost == 1 ? "" : "s")
      << " could not be saved to " << options_.prefs << " and " << (lost == 1 ? "is" : "are")
      << " lost\n";
  return false;
}

}  // namespace app
