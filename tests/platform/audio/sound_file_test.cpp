// Sound files: what is played from a WAV or an Ogg Vorbis file, and the message for each kind
// of file that cannot be played.

#include "platform/audio/sound_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sound_bytes.h"

using namespace platform;
using namespace sound_bytes;

namespace {

// A file that cannot be opened gives an empty string, not an error, so callers have to check what
// they got.
std::string shippedClip(const std::string& name) {
  std::ifstream in(std::string(MISSIONS_SOURCE_DIR) + "/content/sounds/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string withFormat(std::string wav, std::uint16_t tag) {
  // In a WAV whose format chunk comes first, bytes 20 and 21 hold the format tag, low byte first.
  // `wav` is a copy, so the caller's bytes stay as they were.
  wav[20] = static_cast<char>(tag & 0xFF);
  wav[21] = static_cast<char>(tag >> 8);
  return wav;
}

}  // namespace

TEST(SoundFile, BrokenFilesAreRefusedWithWhatIsWrong) {
  const std::string ogg = shippedClip("pickup.ogg");
  // Stops here if the clip was not found: the cuts below need a real file, and ogg.size() - 100
  // would wrap round on an empty one.
  ASSERT_GT(ogg.size(), 1000u);
  const std::string tone = toneWav(0.1);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  // The tone's 4410 data bytes are 0.1 s at 22050 Hz in 16-bit mono, so dropping 10 leaves 4400.
  // The first 36 bytes are the RIFF header (12) and the format chunk (24), which ends the file
  // just before its data chunk.
  const Case cases[] = {
      {"empty", "", "is empty (0 bytes)"},
      {"text", "hello, this is not a sound", "is neither a WAV nor an Ogg Vorbis file"},
      {"MP3 in a WAV", withFormat(tone, 0x55),
       "has WAV format 0x0055 (MPEG Layer 3); only PCM and 32-bit float WAV files are played"},
      {"12-bit PCM", wavFile(std::string(300, '\0'), 22050, 1, 12),
       "has 12-bit PCM samples; PCM of 8, 16, 24 or 32 bits and 32-bit float are played"},
      {"four channels", wavFile(std::string(64, '\0'), 22050, 4),
       "has 4 channels; a clip has one (positional) or two"},
      {"WAV cut short", tone.substr(0, tone.size() - 10),
       "is truncated: its WAV data chunk says 4410 bytes and the file holds 4400"},
      {"WAV without data", tone.substr(0, 36), "has no WAV data chunk"},
      {"Ogg cut in its last page", ogg.substr(0, ogg.size() - 100),
       "is a truncated Ogg Vorbis stream (its last page is cut short)"},
      {"Ogg without its headers", ogg.substr(0, 4) + std::string(200, 'x'),
       "is a truncated Ogg Vorbis stream (its last page is cut short)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_FALSE(probeSound(c.bytes, &why));
    EXPECT_EQ(why, c.message);
    // Cleared so that the second comparison cannot pass on the message left by probeSound; both
    // ways in must give the same words.
    why.clear();
    EXPECT_FALSE(SoundDecoder::open(std::make_shared<const std::string>(c.bytes), &why));
    EXPECT_EQ(why, c.message);
  }
}

TEST(SoundFile, EveryWavSampleFormatReadsAsSixteenBits) {
  // Two frames each: half scale up, then full scale down, in every format.
  struct Case {
    const char* what;
    std::string data;
    int bits, format;
  };
  // Samples are stored low byte first. In the 24-bit case 11 00 40 is 0x400011, whose top 16 bits
  // are 0x4000 = 16384; the odd low bytes must be dropped. 8-bit samples are unsigned round 128,
  // so 0xC0 gives (192 - 128) x 256 = 16384. The braced lists keep the zero bytes that a plain
  // literal would end at.
  const Case cases[] = {
      {"8-bit", std::string{'\xC0', '\x00'}, 8, 1},
      {"16-bit", std::string{'\x00', '\x40', '\x00', '\x80'}, 16, 1},
      {"24-bit", std::string{'\x11', '\x00', '\x40', '\x22', '\x00', '\x80'}, 24, 1},
      {"32-bit", std::string{'\x33', '\x11', '\x00', '\x40', '\x44', '\x22', '\x00', '\x80'}, 32,
       1},
      // 0.5f is 0x3F000000 and -1.0f 0xBF800000; 0.5 x 32767 rounds to 16384.
      {"float", std::string{'\x00', '\x00', '\x00', '\x3F', '\x00', '\x00', '\x80', '\xBF'}, 32, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = std::make_shared<const std::string>(wavFile(c.data, 8000, 1, c.bits, c.format));
    std::string why;
    auto decoder = SoundDecoder::open(bytes, &why);
    ASSERT_TRUE(decoder) << why;
    EXPECT_EQ(decoder->info().frames, 2u);
    std::int16_t out[4] = {};
    // Room for four frames but only two exist, so a short count is the normal answer near the end.
    ASSERT_EQ(decoder->read(out, 4), 2u);
    EXPECT_EQ(out[0], 16384);
    // Floats are scaled by 32767, so -1.0 stops one short of the lowest value that the integer
    // formats reach.
    EXPECT_EQ(out[1], c.format == 3 ? -32767 : -32768);
    EXPECT_EQ(decoder->read(out, 4), 0u);
    EXPECT_TRUE(decoder->rewind());
    EXPECT_EQ(decoder->read(out, 1), 1u);
    // Reading past the end gave 0 above, and that must not count as a failure.
    EXPECT_FALSE(decoder->failed());
  }
}

TEST(SoundFile, AnOggClipDecodesToTheLengthItsLastPageGivesAndAgainAfterARewind) {
  auto bytes = std::make_shared<const std::string>(shippedClip("pickup.ogg"));
  std::string why;
  const auto info = probeSound(*bytes, &why);
  ASSERT_TRUE(info) << why;
  // The level gives the pick-up 0.5 s; the tool makes it 22.05 kHz mono.
  EXPECT_EQ(info->format, SoundFormat::Vorbis);
  EXPECT_EQ(info->channels, 1);
  EXPECT_EQ(info->rate, 22050);
  // 0.5 s x 22050 frames a second.
  EXPECT_EQ(info->frames, 11025u);
  auto decoder = SoundDecoder::open(bytes, &why);
  ASSERT_TRUE(decoder);
  std::vector<std::int16_t> pcm(20000);
  // The second pass depends on the rewind that ends the first. With 4000 frames at most per call,
  // a pass takes at least three reads, so decoding has to carry on correctly between calls.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    std::size_t total = 0;
    while (std::size_t n = decoder->read(pcm.data(), 4000)) total += n;
    EXPECT_EQ(total, 11025u);
    // The loop stops at the first 0 whatever its cause, so an error has to be asked for
    // separately.
    EXPECT_FALSE(decoder->failed());
    EXPECT_TRUE(decoder->rewind());
  }
}
