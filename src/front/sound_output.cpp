/*
 * Joins the engine's audio system to an OpenAL device through a mixer, and undoes that in reverse
 * order on destruction. The engine must outlive this object, whose destructor calls into it.
 */
#include "front/sound_output.h"

#include "platform/audio/audio_system.h"

namespace front {

std::unique_ptr<SoundOutput> SoundOutput::open(platform::Engine& engine, std::string* why) {
  std::unique_ptr<SoundOutput> out(new SoundOutput());
  out->device_ = platform::OpenAlDevice::openDefault(why);
  if (!out->device_) return nullptr;
  // Set only once a device is open; after a failure the destructor sees null and leaves the engine
  // alone.
  out->engine_ = &engine;
  out->mixer_ = std::make_unique<platform::OpenAlMixer>();
  platform::installAudio(engine).setOutput(out->mixer_.get());
  return out;
}

SoundOutput::~SoundOutput() {
  if (!engine_) return;
  // Another output may have been set since, and that one is left in place.
  if (auto* audio = engine_->system<platform::AudioSystem>())
    if (audio->output() == mixer_.get()) audio->setOutput(nullptr);
  mixer_.reset();  // in the device's context, before it closes
}

}  // namespace front
