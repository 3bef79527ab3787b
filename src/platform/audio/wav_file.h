#pragma once
// RIFF WAV: the chunk walk and the sample conversion behind probeSound and SoundDecoder.
// Platform-internal.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/sound_file.h"

namespace platform::wav {

struct Layout {
  SoundInfo info;
  int bitsPerSample = 0;
  bool isFloat = false;
  std::size_t dataOffset = 0;  // the first sample's byte
};

// The layout of a WAV file, or empty with `why`.
std::optional<Layout> parse(std::string_view bytes, std::string* why);

std::unique_ptr<SoundDecoder> decoder(std::shared_ptr<const std::string> bytes, const Layout& l);

}  // namespace platform::wav
