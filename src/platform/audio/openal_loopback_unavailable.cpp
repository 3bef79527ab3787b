// The browser build's OpenAL (emscripten's, over Web Audio) has no loopback device, so
// `missions run --audio-out` says so under node instead of rendering.
#include "platform/audio/openal_loopback.h"

namespace platform {

std::unique_ptr<OpenAlLoopback> OpenAlLoopback::open(std::string* why) {
  if (why) *why = "the browser build's OpenAL has no loopback device to render sound offline";
  return nullptr;
}

OpenAlLoopback::~OpenAlLoopback() = default;

void OpenAlLoopback::render(std::size_t, std::vector<std::int16_t>&) {}

}  // namespace platform
