#pragma once
// Sound files made in memory for tests: 16-bit PCM WAV bytes, written field by field from
// the RIFF layout so that they do not depend on the writer under test.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sound_bytes {

inline void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A WAV file: `format` 1 (PCM) or 3 (float), `bits` per sample, the data as given.
inline std::string wavFile(const std::string& data, int rate, int channels, int bits = 16,
                           int format = 1) {
  std::string out = "RIFF";
  put32(out, static_cast<std::uint32_t>(36 + data.size()));
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, static_cast<std::uint32_t>(format));
  put16(out, static_cast<std::uint32_t>(channels));
  put32(out, static_cast<std::uint32_t>(rate));
  put32(out, static_cast<std::uint32_t>(rate * channels * bits / 8));
  put16(out, static_cast<std::uint32_t>(channels * bits / 8));
  put16(out, static_cast<std::uint32_t>(bits));
  out += "data";
  put32(out, static_cast<std::uint32_t>(data.size()));
  return out + data;
}

inline std::string pcm16(const std::vector<std::int16_t>& samples) {
  std::string out;
  for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

// A mono sine tone of `seconds` (rounded to whole frames).
inline std::string toneWav(double seconds, double hz = 440, int rate = 22050,
                           double amplitude = 0.5) {
  const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
  std::vector<std::int16_t> samples(frames);
  for (std::size_t i = 0; i < frames; ++i)
    samples[i] = static_cast<std::int16_t>(
        std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
  return wavFile(pcm16(samples), rate, 1);
}

}  // namespace sound_bytes
