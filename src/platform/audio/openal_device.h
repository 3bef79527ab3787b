#pragma once
// The system's default sound device through plain ALC (no extensions, so the browser's
// OpenAL over Web Audio opens it the same way), with a context made current for the mixer.
// The window plays through it; a machine without a sound card has none to open.

#include <memory>
#include <string>

namespace platform {

class OpenAlDevice {
 public:
  // The default device with its context current; null with `why` when there is none.
  static std::unique_ptr<OpenAlDevice> openDefault(std::string* why);
  ~OpenAlDevice();
  OpenAlDevice(const OpenAlDevice&) = delete;
  OpenAlDevice& operator=(const OpenAlDevice&) = delete;

  // The device's name as OpenAL gives it.
  const std::string& name() const { return name_; }

 private:
  OpenAlDevice() = default;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  std::string name_;
};

}  // namespace platform
