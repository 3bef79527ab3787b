/*
 * Pulls a run's sound out of a loopback device one clock frame at a time and appends it to a WAV
 * file. Opening makes the device first, then the file, then the mixer that becomes the engine's
 * audio output. A failed write is kept and reported when the file is finished.
 */
#include "app/offline_audio.h"

#include <cmath>

#include "platform/audio/audio_system.h"

namespace app {

std::unique_ptr<OfflineAudio> OfflineAudio::open(platform::Engine& engine, const std::string& file,
                                                 double fps, std::ostream& err) {
  std::unique_ptr<OfflineAudio> out(new OfflineAudio());
  std::string why;
  out->device_ = platform::OpenAlLoopback::open(&why);
  if (!out->device_) {
    err << "missions: --audio-out: " << why << '\n';
    return nullptr;
  }
  out->file_ = platform::WavWriter::create(file, platform::OpenAlLoopback::kRate, 2, &why);
  if (!out->file_) {
    err << "missions: " << why << '\n';
    return nullptr;
  }
  out->engine_ = &engine;
  out->fps_ = fps;
  out->mixer_ = std::make_unique<platform::OpenAlMixer>();
  platform::installAudio(engine).setOutput(out->mixer_.get());
  return out;
}

OfflineAudio::~OfflineAudio() {
  // engine_ stays null when open gave up early, as no mixer was attached then. The comparison
  // leaves an output set later by other code in place.
  if (engine_)
    if (auto* audio = engine_->system<platform::AudioSystem>())
      if (audio->output() == mixer_.get()) audio->setOutput(nullptr);
  mixer_.reset();  // before its context goes with the device
  if (file_) file_->finish(nullptr);
}

bool OfflineAudio::renderFrame() {
  if (!failure_.empty()) return false;
  ++frames_;
  // Whole samples per frame, with the remainder carried, so the file keeps the clock's time.
  const auto end = static_cast<std::uint64_t>(
      std::llround(static_cast<double>(frames_) * platform::OpenAlLoopback::kRate / fps_));
  chunk_.clear();
  // At 70 frames a second and 48000 samples, end runs 686, 1371, 2057, so successive frames get
  // 686, 685 and 686.
  device_->render(static_cast<std::size_t>(end - samples_), chunk_);
  samples_ = end;
  return file_->write(chunk_.data(), chunk_.size(), &failure_);
}

bool OfflineAudio::finish(std::ostream& err) {
  std::string why;
  const bool closed = file_->finish(&why);
  if (!failure_.empty()) {
    err << "missions: " << failure_ << '\n';
    return false;
  }
  if (!closed) {
    err << "missions: " << why << '\n';
    return false;
  }
  return true;
}

}  // namespace app
