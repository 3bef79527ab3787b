/*
 * Writes 16-bit PCM samples to disk behind a 44-byte header that is rewritten in place as the
 * sound grows. create() opens the file and writes a header for zero samples, write() appends and
 * refreshes the sizes, and finish() or the destructor sets them a last time and closes. The
 * running sample count drives both the sizes and the refreshes.
 */
#include "platform/audio/wav_writer.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kHeaderBytes = 44;
// A RIFF size field holds 32 bits: past this the file is cut short rather than wrong.
constexpr std::uint64_t kMostDataBytes = 0xFFFFFFFFull - kHeaderBytes;

void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Low half first, so bytes land in little-endian order on any host: 0x0000AC44 becomes 44 AC 00
// 00.
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::string failure(const std::filesystem::path& file, const char* what) {
  return file.string() + ": " + what + " (" + std::strerror(errno) + ")";
}

}  // namespace

std::unique_ptr<WavWriter> WavWriter::create(const std::filesystem::path& file, int rate,
                                             int channels, std::string* why) {
  std::unique_ptr<WavWriter> out(new WavWriter());
  out->path_ = file;
  out->rate_ = rate;
  out->channels_ = channels;
  out->file_ = std::fopen(file.c_str(), "wb");
  if (!out->file_ || !out->writeHeader()) {
    if (why) *why = failure(file, "cannot be written");
    return nullptr;
  }
  return out;
}

WavWriter::~WavWriter() {
  // Still finishes a file the caller left open; a failure here goes unreported.
  if (file_) finish(nullptr);
}

bool WavWriter::writeHeader() {
  const std::uint64_t data =
      std::min<std::uint64_t>(samples_ * sizeof(std::int16_t), kMostDataBytes);
  std::string h;
  h += "RIFF";
  // The RIFF size leaves out its own tag and size field, 8 bytes: 36 for an empty file.
  put32(h, static_cast<std::uint32_t>(data + kHeaderBytes - 8));
  h += "WAVEfmt ";
  put32(h, 16);
  put16(h, 1);  // PCM
  put16(h, static_cast<std::uint32_t>(channels_));
  put32(h, static_cast<std::uint32_t>(rate_));
  put32(h, static_cast<std::uint32_t>(rate_ * channels_ * 2));
  put16(h, static_cast<std::uint32_t>(channels_ * 2));
  put16(h, 16);
  h += "data";
  put32(h, static_cast<std::uint32_t>(data));
  const long end = std::ftell(file_);
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size())
    return false;
  // Returns to the end so the next samples append. On the first call `end` is 0 and the position
  // is already right, just past the header.
  if (end > static_cast<long>(kHeaderBytes) && std::fseek(file_, end, SEEK_SET) != 0) return false;
  samplesAtHeader_ = samples_;
  return std::fflush(file_) == 0;
}

bool WavWriter::write(const std::int16_t* samples, std::size_t count, std::string* why) {
  if (!file_) return false;
  const std::uint64_t room = kMostDataBytes / sizeof(std::int16_t) - samples_;
  // Samples beyond the size limit are dropped without an error, and only those kept are counted.
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, room));
  bytes_.clear();
  for (std::size_t i = 0; i < count; ++i) put16(bytes_, static_cast<std::uint16_t>(samples[i]));
  if (std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size()) {
    if (why) *why = failure(path_, "could not be written");
    return false;
  }
  samples_ += count;
  const auto second = static_cast<std::uint64_t>(rate_) * static_cast<std::uint64_t>(channels_);
  // Counts samples across channels: at 48000 Hz stereo the header is refreshed once 96000 or more
  // have been added.
  if (samples_ - samplesAtHeader_ >= second && !writeHeader()) {
    if (why) *why = failure(path_, "could not be written");
    return false;
  }
  return true;
}

bool WavWriter::finish(std::string* why) {
  if (!file_) return true;
  const bool ok = writeHeader();
  const bool closed = std::fclose(file_) == 0;
  // Makes a second finish(), or the destructor, do nothing, and later writes return false.
  file_ = nullptr;
  if (!ok || !closed) {
    if (why) *why = failure(path_, "could not be finished");
    return false;
  }
  return true;
}

}  // namespace platform
