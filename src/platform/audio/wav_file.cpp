/*
 * Walks the chunks of a RIFF file to find the format and the samples, and decodes those to 16
 * bits. Parsing does all the checking: it yields a layout only when the format is supported and
 * the whole data chunk lies inside the file. The decoder relies on that and reads without further
 * checks, so a layout must be used with the very bytes it was parsed from.
 */
#include "platform/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::wav {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 192000;

// Built byte by byte, so neither the machine's byte order nor the alignment of `p` matters. The
// bytes 44 AC 00 00 give 0xAC44 = 44100. Going through unsigned char keeps bytes from 0x80 up from
// turning negative.
std::uint32_t le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t{u[0]} | std::uint32_t{u[1]} << 8 | std::uint32_t{u[2]} << 16 |
         std::uint32_t{u[3]} << 24;
}
std::uint16_t le16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(u[0] | u[1] << 8);
}

std::string hex(std::uint16_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", v);
  return text;
}

// The names of the formats a sound tool is likely to have written, so the message says what
// the file is rather than a number only.
std::string formatName(std::uint16_t tag) {
  switch (tag) {
    case 2:
      return " (Microsoft ADPCM)";
    case 6:
      return " (A-law)";
    case 7:
      return " (mu-law)";
    case 0x11:
      return " (IMA ADPCM)";
    case 0x55:
      return " (MPEG Layer 3)";
    default:
      return "";
  }
}

bool refuse(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::uint16_t blockAlign = 0;
};

// Only reads the fields; checkFormat judges them. The byte rate at offset 8 is passed over.
bool readFormat(std::string_view chunk, Format& f, std::string* why) {
  if (chunk.size() < 16)
    return refuse(why, "has a WAV format chunk of " + std::to_string(chunk.size()) +
                           " bytes; it needs at least 16");
  f.tag = le16(chunk.data());
  f.channels = le16(chunk.data() + 2);
  // Capped so that a huge rate stays positive as an int; checkFormat then refuses it as too high.
  f.rate = static_cast<int>(std::min<std::uint32_t>(le32(chunk.data() + 4), 1u << 30));
  f.blockAlign = le16(chunk.data() + 12);
  f.bits = le16(chunk.data() + 14);
  if (f.tag == kExtensible) {
    // The real format is the first two bytes of the sub-format GUID.
    if (chunk.size() < 40)
      return refuse(why, "has an extensible WAV format chunk of " + std::to_string(chunk.size()) +
                             " bytes; it needs 40");
    f.tag = le16(chunk.data() + 24);
  }
  return true;
}

// The tag is checked before the sample size, so that a compressed file is refused by the name of
// its format and not for its odd number of bits.
bool checkFormat(const Format& f, std::string* why) {
  const bool pcm = f.tag == kPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool flt = f.tag == kFloat && f.bits == 32;
  if (f.tag != kPcm && f.tag != kFloat)
    return refuse(why, "has WAV format " + hex(f.tag) + formatName(f.tag) +
                           "; only PCM and 32-bit float WAV files are played");
  if (!pcm && !flt)
    return refuse(why, "has " + std::to_string(f.bits) + "-bit " +
                           (f.tag == kPcm ? "PCM" : "float") +
                           " samples; PCM of 8, 16, 24 or 32 bits and 32-bit float are played");
  if (f.channels < 1 || f.channels > 2)
    return refuse(
        why, "has " + std::to_string(f.channels) + " channels; a clip has one (positional) or two");
  if (f.rate < kLowestRate || f.rate > kHighestRate)
    return refuse(why, "has a sample rate of " + std::to_string(f.rate) + " Hz; " +
                           std::to_string(kLowestRate) + " to " + std::to_string(kHighestRate) +
                           " Hz are played");
  // 16-bit stereo needs 2 * 16 / 8 = 4. Since channels and bits have passed by now, an accepted
  // blockAlign is at least 1, and parse can divide by it.
  if (f.blockAlign != f.channels * f.bits / 8)
    return refuse(why, "has a WAV block size of " + std::to_string(f.blockAlign) +
                           " bytes where its format makes one frame " +
                           std::to_string(f.channels * f.bits / 8));
  return true;
}

}  // namespace

// Chunks of other kinds are skipped. The first data chunk ends the walk, so what follows it is not
// looked at. The size in the RIFF header is not used; the limits come from the bytes at hand.
std::optional<Layout> parse(std::string_view bytes, std::string* why) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    refuse(why, "is not a RIFF WAVE file");
    return std::nullopt;
  }
  std::optional<Format> format;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    const std::uint32_t size = le32(bytes.data() + at + 4);
    const std::size_t body = at + 8;
    const std::size_t left = bytes.size() - body;
    if (id == "fmt ") {
      if (size > left) {
        refuse(why, "is truncated inside its WAV format chunk");
        return std::nullopt;
      }
      Format f;
      if (!readFormat(bytes.substr(body, size), f, why) || !checkFormat(f, why))
        return std::nullopt;
      format = f;
    } else if (id == "data") {
      // The samples cannot be counted without the frame size, so the format must come first.
      if (!format) {
        refuse(why, "has its WAV data chunk before the format chunk");
        return std::nullopt;
      }
      if (size > left) {
        refuse(why, "is truncated: its WAV data chunk says " + std::to_string(size) +
                        " bytes and the file holds " + std::to_string(left));
        return std::nullopt;
      }
      Layout l;
      l.info.format = SoundFormat::Wav;
      l.info.channels = format->channels;
      l.info.rate = format->rate;
      // A partial frame at the end is dropped: 10 bytes in frames of 4 make 2 frames.
      l.info.frames = size / format->blockAlign;
      l.bitsPerSample = format->bits;
      l.isFloat = format->tag == kFloat;
      l.dataOffset = body;
      return l;
    }
    // Chunks are padded to an even size.
    const std::size_t next = body + std::size_t{size} + (size & 1u);
    // A body at 44 with 5 bytes puts the next chunk at 44 + 5 + 1 = 50. The first test catches a
    // sum that wraps round where size_t has 32 bits; a chunk that runs past the end stops the
    // walk.
    if (next < body || next > bytes.size()) break;
    at = next;
  }
  refuse(why, format ? "has no WAV data chunk" : "has no WAV format chunk");
  return std::nullopt;
}

namespace {

class WavDecoder final : public SoundDecoder {
 public:
  WavDecoder(std::shared_ptr<const std::string> bytes, const Layout& l)
      : bytes_(std::move(bytes)), layout_(l) {
    info_ = l.info;
  }

  std::size_t read(std::int16_t* out, std::size_t frames) override {
    // next_ never passes info_.frames, so the subtraction cannot wrap, and at the end it gives 0.
    const std::size_t n = std::min<std::uint64_t>(frames, info_.frames - next_);
    const std::size_t width = static_cast<std::size_t>(layout_.bitsPerSample / 8);
    const std::size_t samples = n * static_cast<std::size_t>(info_.channels);
    const char* p = bytes_->data() + layout_.dataOffset +
                    next_ * width * static_cast<std::size_t>(info_.channels);
    // Stays inside the file because parse compared the data chunk's size with the bytes left.
    for (std::size_t i = 0; i < samples; ++i, p += width) out[i] = sample(p);
    next_ += n;
    return n;
  }

  bool rewind() override {
    next_ = 0;
    return true;
  }

 private:
  // Every format to 16 bits, keeping the loudest bits (the rest is below 16-bit playback).
  std::int16_t sample(const char* p) const {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    switch (layout_.bitsPerSample) {
      case 8:
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        return static_cast<std::int16_t>((u[0] - 128) * 256);
      case 16:
        return static_cast<std::int16_t>(le16(p));
      case 24:
        // Drops the lowest byte, u[0]: the bytes 56 34 12 give 0x1234.
        return static_cast<std::int16_t>(u[1] | u[2] << 8);
      default:
        break;
    }
    if (!layout_.isFloat) return static_cast<std::int16_t>(le32(p) >> 16);
    float f;
    const std::uint32_t bits = le32(p);
    // Copying the bits reads them as a float without breaking the aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    // clamp would let a NaN through, and lround has no defined result for it.
    if (!(f == f)) f = 0;  // NaN
    // Clamping comes before scaling, so samples beyond full scale flatten out instead of wrapping
    // round. 0.5 gives 16383.5, rounded to 16384.
    return static_cast<std::int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
  }

  std::shared_ptr<const std::string> bytes_;
  Layout layout_;
  // The next frame to read, counted from the start of the data; rewind only has to zero it.
  std::uint64_t next_ = 0;
};

}  // namespace

std::unique_ptr<SoundDecoder> decoder(std::shared_ptr<const std::string> bytes, const Layout& l) {
  return std::make_unique<WavDecoder>(std::move(bytes), l);
}

}  // namespace platform::wav
