#pragma once
// `missions run --audio-out FILE.wav`: the run's sound mixed offline on its fixed frame clock.
// After the first scene has loaded and after every frame, the mixer hears the audio system
// and the loopback device renders one frame's worth of samples (800 at 60 frames a second),
// so a sound started in frame N begins at N / fps seconds into the file, and two runs of the
// same content, script and seed give the same file byte for byte.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/openal_loopback.h"
#include "platform/audio/openal_mixer.h"
#include "platform/audio/wav_writer.h"
#include "platform/core/engine.h"

namespace app {

class OfflineAudio {
 public:
  // Opens the loopback device and the file and attaches the mixer to the engine's audio
  // system; null with the message on `err`.
  static std::unique_ptr<OfflineAudio> open(platform::Engine& engine, const std::string& file,
                                            double fps, std::ostream& err);
  ~OfflineAudio();

  // Renders the samples of one frame of the clock; false once the file could not be written
  // (the message is kept for finish).
  bool renderFrame();
  // Closes the file; false with the message on `err` when any of it could not be written.
  bool finish(std::ostream& err);

 private:
  OfflineAudio() = default;
  platform::Engine* engine_ = nullptr;
  std::unique_ptr<platform::OpenAlLoopback> device_;
  std::unique_ptr<platform::OpenAlMixer> mixer_;
  std::unique_ptr<platform::WavWriter> file_;
  double fps_ = 60;
  std::uint64_t frames_ = 0;   // clock frames rendered
  std::uint64_t samples_ = 0;  // stereo frames rendered
  std::vector<std::int16_t> chunk_;
  std::string failure_;
};

}  // namespace app
