/*
 * Opens the default device, makes a context on it current, and releases both in reverse order on
 * destruction.
 */
#include "platform/audio/openal_device.h"

#include <AL/alc.h>

namespace platform {

std::unique_ptr<OpenAlDevice> OpenAlDevice::openDefault(std::string* why) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    if (why) *why = "no sound device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    // The context may exist and still have failed to become current. It goes before the device,
    // which cannot be closed while it has contexts.
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    if (why) *why = "the sound device gave no context to play in";
    return nullptr;
  }
  std::unique_ptr<OpenAlDevice> out(new OpenAlDevice());
  out->device_ = device;
  out->context_ = context;
  if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) out->name_ = name;
  return out;
}

OpenAlDevice::~OpenAlDevice() {
  auto* context = static_cast<ALCcontext*>(context_);
  // Another context may have been made current since; that one is left alone.
  if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

}  // namespace platform
