/*
 * Checks an Ogg Vorbis file before it is played and decodes it from memory through stb_vorbis. The
 * probe looks at the last page, then opens the headers, channel count, length and rate; the
 * decoder repeats the probe and opens a second handle, which starts at the first frame. Handles
 * close themselves, but the file's bytes must outlive them.
 */
#include "platform/audio/vorbis_file.h"

#include <climits>

// Debian's libstb holds the implementation; the header only declares it.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace platform::vorbis {

namespace {

constexpr unsigned char kEndOfStream = 0x04;
constexpr std::size_t kPageHeader = 27;

bool refuse(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

// stb_vorbis plays a stream cut short as a shorter sound without a word, so the last page is
// checked here: it must be whole and carry the end-of-stream flag, as every encoder writes it.
bool endsCleanly(std::string_view bytes, std::string* why) {
  const std::size_t last = bytes.rfind("OggS");
  // The fixed header must be whole before its bytes 5 and 26 are read.
  if (last == std::string_view::npos || bytes.size() - last < kPageHeader)
    return refuse(why, "is a truncated Ogg Vorbis stream (its last page is cut short)");
  const auto* page = reinterpret_cast<const unsigned char*>(bytes.data() + last);
  const std::size_t segments = page[26];
  if (bytes.size() - last < kPageHeader + segments)
    return refuse(why, "is a truncated Ogg Vorbis stream (its last page is cut short)");
  std::size_t body = 0;
  // The segment table gives the length of the page body: with two segments of 255 and 40 bytes the
  // body is 295, and the page needs 27 + 2 + 295 = 324 bytes.
  for (std::size_t i = 0; i < segments; ++i) body += page[kPageHeader + i];
  if (bytes.size() - last < kPageHeader + segments + body)
    return refuse(why, "is a truncated Ogg Vorbis stream (its last page is cut short)");
  if (!(page[5] & kEndOfStream))
    return refuse(why, "is a truncated Ogg Vorbis stream (it ends without its last page)");
  return true;
}

struct Closer {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};
using Handle = std::unique_ptr<stb_vorbis, Closer>;

Handle openMemory(std::string_view bytes, std::string* why) {
  // The decoder takes the length as an int, so a larger size must not reach the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    refuse(why, "is too large for the Vorbis decoder");
    return nullptr;
  }
  int error = 0;
  Handle v(stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()), &error, nullptr));
  if (!v)
    refuse(why, "is not a playable Ogg Vorbis stream (the decoder's error " +
                    std::to_string(error) + " on its headers)");
  return v;
}

bool checkInfo(const stb_vorbis_info& info, std::string* why) {
  if (info.channels < 1 || info.channels > 2)
    return refuse(why, "has " + std::to_string(info.channels) +
                           " channels; a clip has one (positional) or two");
  return true;
}

}  // namespace

std::optional<SoundInfo> probe(std::string_view bytes, std::string* why) {
  if (!endsCleanly(bytes, why)) return std::nullopt;
  Handle v = openMemory(bytes, why);
  if (!v) return std::nullopt;
  const stb_vorbis_info info = stb_vorbis_get_info(v.get());
  if (!checkInfo(info, why)) return std::nullopt;
  SoundInfo out;
  out.format = SoundFormat::Vorbis;
  out.channels = info.channels;
  // The library's rate is unsigned; one too large for an int turns negative here and is refused by
  // the range check below.
  out.rate = static_cast<int>(info.sample_rate);
  const unsigned frames = stb_vorbis_stream_length_in_samples(v.get());
  // 0xffffffff: no last page with a position; 0xfffffffe: longer than 27 hours at 44.1 kHz.
  if (frames >= 0xfffffffeu) {
    refuse(why, "is an Ogg Vorbis stream whose length cannot be read from its last page");
    return std::nullopt;
  }
  out.frames = frames;
  if (out.rate <= 0 || out.rate > 192000) {
    refuse(why,
           "has a sample rate of " + std::to_string(out.rate) + " Hz; 1 to 192000 Hz are played");
    return std::nullopt;
  }
  return out;
}

namespace {

class VorbisDecoder final : public SoundDecoder {
 public:
  VorbisDecoder(std::shared_ptr<const std::string> bytes, Handle v, const SoundInfo& info)
      : bytes_(std::move(bytes)), v_(std::move(v)) {
    info_ = info;
  }

  // Loops until `frames` are read or the decoder gives none. On a break midway the frames already
  // read are still returned, and later calls return 0.
  std::size_t read(std::int16_t* out, std::size_t frames) override {
    if (failed_ || frames == 0) return 0;
    const int channels = info_.channels;
    std::size_t got = 0;
    while (got < frames) {
      // At most 65536 frames a turn, so the count of samples, 131072 in stereo, fits the int the
      // library takes.
      const std::size_t want = std::min<std::size_t>(frames - got, 1 << 16);
      const int n = stb_vorbis_get_samples_short_interleaved(
          v_.get(), channels, out + got * static_cast<std::size_t>(channels),
          static_cast<int>(want) * channels);
      if (n <= 0) break;
      // The library is asked for samples over all channels but answers in frames per channel.
      got += static_cast<std::size_t>(n);
    }
    // Reading the error clears it; a stream that simply ended reports none.
    if (got < frames) {
      const int error = stb_vorbis_get_error(v_.get());
      if (error != VORBIS__no_error) failed_ = true;
    }
    return got;
  }

  // A failed stream is not rewound, so a looping voice does not go round a broken file.
  bool rewind() override { return !failed_ && stb_vorbis_seek_start(v_.get()) != 0; }

 private:
  // Declared before the handle and so destroyed after it: the handle is closed while its bytes
  // still exist.
  std::shared_ptr<const std::string> bytes_;  // stb_vorbis reads from them
  Handle v_;
};

}  // namespace

std::unique_ptr<SoundDecoder> decoder(std::shared_ptr<const std::string> bytes, std::string* why) {
  const std::optional<SoundInfo> info = probe(*bytes, why);
  if (!info) return nullptr;
  Handle v = openMemory(*bytes, why);
  if (!v) return nullptr;
  // Moving the shared pointer leaves the string where it is, so the handle opened on it stays
  // valid.
  return std::make_unique<VorbisDecoder>(std::move(bytes), std::move(v), *info);
}

}  // namespace platform::vorbis
