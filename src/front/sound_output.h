#pragma once
// What a player hears: the engine's sounds through the system's default sound device (plain
// OpenAL, so the browser's Web Audio serves the same way). Without a sound device the game
// plays on in silence; the caller says so in one line.

#include <memory>
#include <string>

#include "platform/audio/openal_device.h"
#include "platform/audio/openal_mixer.h"
#include "platform/core/engine.h"

namespace front {

class SoundOutput {
 public:
  // The default device with the mixer attached to the engine's audio system; null with
  // `why` when there is no device to play through.
  static std::unique_ptr<SoundOutput> open(platform::Engine& engine, std::string* why);
  ~SoundOutput();

  const std::string& deviceName() const { return device_->name(); }

 private:
  SoundOutput() = default;
  platform::Engine* engine_ = nullptr;
  std::unique_ptr<platform::OpenAlDevice> device_;
  std::unique_ptr<platform::OpenAlMixer> mixer_;
};

}  // namespace front
