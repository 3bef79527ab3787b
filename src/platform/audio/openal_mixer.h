#pragma once
// The engine's sounds through OpenAL: every voice of every sounding AudioSource becomes an
// OpenAL source, with the gain and direction of voice_mix.h, the source's pitch (times the
// time scale) and loop flag, and the master volume as the listener's gain. A time scale of 0
// pauses every voice where it is, and they go on from there when the game does. Clips of
// up to kStreamAfterSeconds are decoded whole once and shared; longer ones (music, ambience)
// are decoded a quarter of a second at a time into a queue of buffers, per voice.
//
// Only plain AL 1.1 is used, so that the same mixer runs over OpenAL Soft and over the
// browser's Web Audio; AL_SOFT_deferred_updates is taken when the library has it. The mixer
// works in the OpenAL context current when it is made (a device's: openal_device.h, or the
// offline renderer's: openal_loopback.h), which must stay current and outlive it.
//
// A clip the audio system has already reported (no file, a broken file) is skipped quietly;
// a file that breaks while it is decoded, or running out of OpenAL sources, writes one
// warning per clip on the engine log.

#include <cstddef>
#include <memory>

#include "platform/audio/audio_output.h"

namespace platform {

class OpenAlMixer final : public AudioOutput {
 public:
  static constexpr double kStreamAfterSeconds = 10;

  OpenAlMixer();
  ~OpenAlMixer() override;
  OpenAlMixer(const OpenAlMixer&) = delete;
  OpenAlMixer& operator=(const OpenAlMixer&) = delete;

  void update(AudioSystem& system) override;

  // Voices the mixer holds an OpenAL source for.
  std::size_t voiceCount() const;
  // Clips decoded whole and kept.
  std::size_t bufferedClipCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
