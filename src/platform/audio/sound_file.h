#pragma once
// The sound files a clip may be: RIFF WAV (PCM of 8, 16, 24 or 32 bits, or 32-bit float)
// and Ogg Vorbis, one or two channels. A file is checked whole before anything plays it: a
// broken one is refused with what is wrong, so that a game never plays noise or stops
// midway on its account. Decoders hand out 16-bit interleaved samples, as OpenAL takes them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class SoundFormat { Wav, Vorbis };

struct SoundInfo {
  SoundFormat format = SoundFormat::Wav;
  int channels = 0;          // 1 or 2
  int rate = 0;              // frames per second
  std::uint64_t frames = 0;  // samples per channel
  double seconds() const { return rate > 0 ? static_cast<double>(frames) / rate : 0.0; }
};

// The largest sound file a game reads: half an hour of music at a low Vorbis quality.
inline constexpr std::size_t kMaxSoundFileBytes = std::size_t{32} << 20;

// Reads the file's headers (a WAV's chunks, an Ogg stream's headers and last page); an empty
// result and `why` ("is a truncated Ogg Vorbis stream ...") when it cannot be played.
std::optional<SoundInfo> probeSound(std::string_view bytes, std::string* why);

// Samples of one sound file, from its start. The bytes are shared, so a decoder may outlive
// whoever read the file.
class SoundDecoder {
 public:
  virtual ~SoundDecoder() = default;
  // Opens a file probeSound accepted; null and `why` otherwise.
  static std::unique_ptr<SoundDecoder> open(std::shared_ptr<const std::string> bytes,
                                            std::string* why);

  const SoundInfo& info() const { return info_; }
  // Up to `frames` frames, interleaved, into `out`; the number read, 0 at the end. A stream
  // that breaks midway reads 0 from there and failed() says so.
  virtual std::size_t read(std::int16_t* out, std::size_t frames) = 0;
  // Back to the first frame; false when the stream cannot go back.
  virtual bool rewind() = 0;
  bool failed() const { return failed_; }

 protected:
  SoundInfo info_;
  bool failed_ = false;
};

}  // namespace platform
