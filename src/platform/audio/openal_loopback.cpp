/*
 * Opens a loopback device with a current context and renders stereo float frames from it on
 * request, converting them to 16-bit samples. render continues from where the previous call ended,
 * so the order and size of the calls decide which part of the mix each one gets.
 */
#include "platform/audio/openal_loopback.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

namespace platform {

std::unique_ptr<OpenAlLoopback> OpenAlLoopback::open(std::string* why) {
  const auto fail = [&](const char* text) {
    if (why) *why = text;
    return nullptr;
  };
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
    return fail("this OpenAL has no loopback device (ALC_SOFT_loopback) to render offline");
  // Extension functions are fetched by name at run time, since the library need not export them
  // for linking.
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !renderSamples)
    return fail("this OpenAL names the loopback extension but lacks its functions");
  ALCdevice* device = openLoopback(nullptr);
  if (!device) return fail("OpenAL could not open a loopback device");
  // Key and value pairs, ended by a single 0.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               kRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
                               0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return fail("OpenAL's loopback device refused 48 kHz stereo float output");
  }
  std::unique_ptr<OpenAlLoopback> out(new OpenAlLoopback());
  out->device_ = device;
  out->context_ = context;
  // Stored under a plain pointer type so the header needs no OpenAL types; render casts it back to
  // the real type before calling.
  out->renderSamples_ = reinterpret_cast<void (*)(void*, void*, int)>(renderSamples);
  return out;
}

OpenAlLoopback::~OpenAlLoopback() {
  auto* context = static_cast<ALCcontext*>(context_);
  if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void OpenAlLoopback::render(std::size_t frames, std::vector<std::int16_t>& out) {
  // Two floats per frame, left and right. With 0 frames the buffer is empty and nothing is
  // appended.
  scratch_.resize(frames * 2);
  if (frames > 0)
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(
        static_cast<ALCdevice*>(device_), scratch_.data(), static_cast<ALCsizei>(frames));
  out.reserve(out.size() + frames * 2);
  for (float s : scratch_) {
    // std::clamp lets NaN through, and lround has no defined value for it.
    if (!(s == s)) s = 0;  // NaN
    // Clamped before scaling so loud mixes cannot overflow 16 bits: 1.5 gives 32767, -1 gives
    // -32767, and 0.5 gives 16383.5, rounded away from zero to 16384.
    out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
  }
}

}  // namespace platform
