// The offline render's file: a 16-bit PCM WAV whose header is right at the end and, so that a
// killed run leaves a playable file, after every second of sound.

#include "platform/audio/wav_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/audio/sound_file.h"

using namespace platform;

namespace {
std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

TEST(WavWriter, WritesAHeaderThatDescribesTheSamplesAfterEverySecondAndAtTheEnd) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("missions-wav-writer-" + std::to_string(::getpid()) + ".wav");
  std::string why;
  auto w = WavWriter::create(file, 8000, 2, &why);
  ASSERT_TRUE(w) << why;
  std::vector<std::int16_t> second(16000, 0);
  second[0] = 1000;
  second[1] = -1000;
  ASSERT_TRUE(w->write(second.data(), second.size(), &why)) << why;
  ASSERT_TRUE(w->write(second.data(), 4, &why)) << why;
  // A second is in; the two frames after it are not yet in the header.
  std::optional<SoundInfo> info = probeSound(readAll(file), &why);
  ASSERT_TRUE(info) << why;
  EXPECT_EQ(info->frames, 8000u);
  ASSERT_TRUE(w->finish(&why)) << why;
  const std::string bytes = readAll(file);
  info = probeSound(bytes, &why);
  ASSERT_TRUE(info) << why;
  EXPECT_EQ(info->channels, 2);
  EXPECT_EQ(info->rate, 8000);
  EXPECT_EQ(info->frames, 8002u);
  ASSERT_EQ(bytes.size(), 44u + 8002 * 4);
  EXPECT_EQ(bytes.substr(44, 4), std::string("\xE8\x03\x18\xFC", 4));  // 1000, -1000
  std::filesystem::remove(file);
}

TEST(WavWriter, AFileThatCannotBeMadeIsRefusedWithWhy) {
  std::string why;
  EXPECT_FALSE(WavWriter::create("/nonexistent/folder/out.wav", 48000, 2, &why));
  EXPECT_EQ(why, "/nonexistent/folder/out.wav: cannot be written (No such file or directory)");
}
