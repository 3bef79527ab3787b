// `missions run --audio-out`: the shipped kit course rendered offline, its file read back.

#include "app/offline_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "content_run.h"
#include "platform/audio/sound_file.h"

namespace {

constexpr int kRate = 48000;

std::string tempWav(const std::string& tag) {
  return (std::filesystem::temp_directory_path() /
          ("missions-audio-out-" + tag + "-" + std::to_string(::getpid()) + ".wav"))
      .string();
}

std::string readAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The frames of the timeline's lines that hold `text`.
std::vector<long> framesOf(const std::string& timeline, const std::string& text) {
  std::vector<long> out;
  std::istringstream lines(timeline);
  std::string line;
  while (std::getline(lines, line))
    if (line.find(text) != std::string::npos) out.push_back(std::stol(line.substr(1)));
  return out;
}

// Stereo 16-bit samples after the 44-byte header the writer makes.
std::int16_t sampleAt(const std::string& wav, std::size_t index) {
  const auto* p = reinterpret_cast<const unsigned char*>(wav.data() + 44 + 2 * index);
  return static_cast<std::int16_t>(p[0] | p[1] << 8);
}

}  // namespace

TEST(OfflineAudio, EveryPistolShotOfTheKitCourseStartsWithinAFrameOfItsTimelineLine) {
  app::RunOptions o;
  o.audioOut = tempWav("kit");
  const auto r = content_run::run("kit", "kit", o);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string wav = readAll(o.audioOut);
  std::string why;
  const auto info = platform::probeSound(wav, &why);
  ASSERT_TRUE(info) << why;
  EXPECT_EQ(info->rate, kRate);
  EXPECT_EQ(info->channels, 2);
  // The file lasts the run: one frame of sound after the first scene and after every frame.
  const std::vector<long> ends = framesOf(r.out, "end of run");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(info->frames, static_cast<std::uint64_t>(ends[0] + 1) * 800);

  const std::vector<long> shots = framesOf(r.out, "audio play pistol_shot");
  ASSERT_FALSE(shots.empty());
  // The shot starts near its peak (0.69 of full scale, 0.49 a channel when heard centred from
  // the muzzle); the course's flat music peaks at 0.32 (0.23 a channel), so the first sample
  // above 0.3 marks the shot.
  for (long frame : shots) {
    SCOPED_TRACE(frame);
    const auto from = static_cast<std::size_t>((frame - 2) * 800);
    std::size_t onset = 0;
    for (std::size_t f = from; f < from + 4 * 800 && !onset; ++f)
      if (std::abs(sampleAt(wav, 2 * f)) > 0.3 * 32768 ||
          std::abs(sampleAt(wav, 2 * f + 1)) > 0.3 * 32768)
        onset = f;
    ASSERT_NE(onset, 0u);
    const double heard = static_cast<double>(onset) / kRate;
    const double said = static_cast<double>(frame) / 60;
    EXPECT_LE(std::abs(heard - said), 1.0 / 60) << heard << " s against " << said << " s";
  }
  std::filesystem::remove(o.audioOut);
}

TEST(OfflineAudio, TwoRunsRenderTheSameFileByteForByteAndLeaveTheTimelineAsItWas) {
  std::string files[2], timelines[2];
  for (int i = 0; i < 2; ++i) {
    app::RunOptions o;
    o.audioOut = tempWav("twice-" + std::to_string(i));
    const auto r = content_run::run("npc_kill", "npc_kill", o);
    ASSERT_EQ(r.code, 0) << r.err;
    files[i] = readAll(o.audioOut);
    timelines[i] = r.out;
    std::filesystem::remove(o.audioOut);
  }
  const auto silent = content_run::run("npc_kill", "npc_kill");
  ASSERT_GT(files[0].size(), 44u + 60 * 800 * 4);
  EXPECT_TRUE(files[0] == files[1]);
  EXPECT_EQ(timelines[0], silent.out);
}

TEST(OfflineAudio, AFileThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  app::RunOptions o;
  o.audioOut = "/nonexistent/folder/out.wav";
  const auto r = content_run::run("kit", "kit", o);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err,
            "missions: /nonexistent/folder/out.wav: cannot be written (No such file or "
            "directory)\n");
}
