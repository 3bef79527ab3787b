/*
 * Tells WAV from Ogg Vorbis by the first four bytes and hands the file to the matching parser or
 * decoder. Probing and opening run the same checks, so a file that one refuses the other refuses
 * too.
 */
#include "platform/audio/sound_file.h"

#include "platform/audio/vorbis_file.h"
#include "platform/audio/wav_file.h"

namespace platform {

namespace {
// substr stops at the end of a shorter file, so no length check is needed.
bool isVorbis(std::string_view bytes) { return bytes.substr(0, 4) == "OggS"; }
bool isWav(std::string_view bytes) { return bytes.substr(0, 4) == "RIFF"; }

bool refuse(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

bool knownKind(std::string_view bytes, std::string* why) {
  if (bytes.empty()) return refuse(why, "is empty (0 bytes)");
  if (bytes.size() > kMaxSoundFileBytes)
    return refuse(why, "is larger than the " + std::to_string(kMaxSoundFileBytes >> 20) +
                           " MiB a sound of the game may have");
  if (!isVorbis(bytes) && !isWav(bytes))
    return refuse(why, "is neither a WAV nor an Ogg Vorbis file");
  return true;
}
}  // namespace

std::optional<SoundInfo> probeSound(std::string_view bytes, std::string* why) {
  if (!knownKind(bytes, why)) return std::nullopt;
  if (isVorbis(bytes)) return vorbis::probe(bytes, why);
  const std::optional<wav::Layout> layout = wav::parse(bytes, why);
  if (!layout) return std::nullopt;
  return layout->info;
}

std::unique_ptr<SoundDecoder> SoundDecoder::open(std::shared_ptr<const std::string> bytes,
                                                 std::string* why) {
  if (!bytes || !knownKind(*bytes, why)) return nullptr;
  if (isVorbis(*bytes)) return vorbis::decoder(std::move(bytes), why);
  const std::optional<wav::Layout> layout = wav::parse(*bytes, why);
  if (!layout) return nullptr;
  // The layout holds offsets and numbers, not pointers, so it stays valid when `bytes` is moved
  // on.
  return wav::decoder(std::move(bytes), *layout);
}

}  // namespace platform
