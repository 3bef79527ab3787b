#pragma once
// A 16-bit PCM WAV file written as the sound is made (the offline render). The header's
// sizes are brought up to date every second of sound, so a run that is killed midway leaves
// a file that plays up to its last second.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class WavWriter {
 public:
  // Null with `why` when the file cannot be made.
  static std::unique_ptr<WavWriter> create(const std::filesystem::path& file, int rate,
                                           int channels, std::string* why);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Interleaved samples; false with `why` when the disk refuses them.
  bool write(const std::int16_t* samples, std::size_t count, std::string* why);
  // Writes the final sizes and closes the file; false with `why` when that fails.
  bool finish(std::string* why);

  std::uint64_t frames() const { return samples_ / static_cast<std::uint64_t>(channels_); }

 private:
  WavWriter() = default;
  bool writeHeader();

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  int rate_ = 0;
  int channels_ = 0;
  std::uint64_t samples_ = 0;
  std::uint64_t samplesAtHeader_ = 0;
  std::string bytes_;  // scratch for one write
};

}  // namespace platform
