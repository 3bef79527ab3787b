#pragma once
// Offline rendering through OpenAL Soft's loopback device (ALC_SOFT_loopback): the mix is
// made only when asked for, so a headless run renders exactly the samples of each frame of
// its fixed clock and the result is the same byte for byte on every run. Stereo, float
// inside and 16-bit out, rounded here rather than dithered, with neither HRTF nor the output
// limiter, so what is measured is the mix itself. A context is made current for the mixer.
// Not in the browser build: Web Audio has no loopback.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class OpenAlLoopback {
 public:
  static constexpr int kRate = 48000;

  // Null with `why` when the library has no loopback device.
  static std::unique_ptr<OpenAlLoopback> open(std::string* why);
  ~OpenAlLoopback();
  OpenAlLoopback(const OpenAlLoopback&) = delete;
  OpenAlLoopback& operator=(const OpenAlLoopback&) = delete;

  // The next `frames` stereo frames, interleaved left then right, onto `out`.
  void render(std::size_t frames, std::vector<std::int16_t>& out);

 private:
  OpenAlLoopback() = default;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  void (*renderSamples_)(void*, void*, int) = nullptr;
  std::vector<float> scratch_;
};

}  // namespace platform
