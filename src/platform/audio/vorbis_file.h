#pragma once
// Ogg Vorbis through stb_vorbis: the checks behind probeSound and the streaming decoder.
// Platform-internal.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/sound_file.h"

namespace platform::vorbis {

std::optional<SoundInfo> probe(std::string_view bytes, std::string* why);

std::unique_ptr<SoundDecoder> decoder(std::shared_ptr<const std::string> bytes, std::string* why);

}  // namespace platform::vorbis
