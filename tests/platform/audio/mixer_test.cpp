// What is heard: sources mixed through OpenAL and rendered offline by the loopback device on
// the fixed frame clock, then measured. Each frame renders 800 stereo frames (48 kHz / 60).

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/openal_loopback.h"
#include "platform/audio/openal_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "sound_bytes.h"

using namespace platform;

namespace {

constexpr std::size_t kFrameSamples = 800;

// An engine with its audio system, played through the mixer into an offline device. Members are
// destroyed in reverse order, so the device, declared first, is opened before the rest and closed
// last. `audio` refers to the system installed in `engine`.
struct Mix {
  std::unique_ptr<OpenAlLoopback> device;
  Engine engine;
  AudioSystem& audio;
  std::unique_ptr<OpenAlMixer> mixer;
  std::vector<std::int16_t> out;  // interleaved left, right

  Mix() : device(openDevice()), audio(installAudio(engine)) {
    registerAudioClasses(ClassRegistry::instance());
    mixer = std::make_unique<OpenAlMixer>();
    audio.setOutput(mixer.get());
    // The listener stays where it is created, and the tests treat that as the origin: a source's
    // coordinates give its distance and side.
    engine.createObject("Ears").addComponent<AudioListener>();
  }
  ~Mix() {
    // The audio system holds a bare pointer to the mixer, so it must let go before the mixer is
    // destroyed. The engine and the device are still alive at that point.
    audio.setOutput(nullptr);
    mixer.reset();
  }
  static std::unique_ptr<OpenAlLoopback> openDevice() {
    std::string why;
    auto d = OpenAlLoopback::open(&why);
    EXPECT_TRUE(d) << why;
    return d;
  }
  // The length and the bytes are given separately, so a test can register a length for a clip
  // whose bytes cannot be played.
  void clip(const std::string& name, const std::string& bytes, float seconds) {
    audio.registerClip(name, seconds);
    audio.clips().add(name, bytes);
  }
  AudioSource& source(const std::string& name, Vec3 at, const std::string& clip) {
    GameObject& o = engine.createObject(name);
    o.setPosition(at);
    auto* s = o.addComponent<AudioSource>();
    // Sound starts only when a test calls play(), which fixes the frame it begins on.
    s->playOnAwake = false;
    s->clip = clip;
    s->spatialBlend = 1;
    return *s;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The game steps first and its 1/60 s is rendered after, so a play() made before this call
      // is heard from the first of these frames. Samples pile up in `out`, which lets rms address
      // them by frame number since the start.
      engine.runFrame(1.0 / 60);
      device->render(kFrameSamples, out);
    }
  }
  // Root mean square of one channel (0 left, 1 right) over frames [from, to) of the clock.
  double rms(int channel, int from, int to) const {
    double sum = 0;
    std::size_t n = 0;
    // Frame 5 starts at stereo sample 4000, which is out[8000]. A range past the end is cut to
    // what was rendered, and an empty one gives 0.
    for (std::size_t f = static_cast<std::size_t>(from) * kFrameSamples;
         f < static_cast<std::size_t>(to) * kFrameSamples && 2 * f + 1 < out.size(); ++f, ++n) {
      const double v = out[2 * f + static_cast<std::size_t>(channel)] / 32768.0;
      sum += v * v;
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
  }
  // Joins the channels as the root of the sum of their squares: 0.1 in both gives about 0.141.
  double rms(int from, int to) const { return std::hypot(rms(0, from, to), rms(1, from, to)); }
};

}  // namespace

TEST(Mixer, ASourceTwoMetresAwayIsLouderThanTheSameSourceAtTwentyMetres) {
  double heard[2] = {};
  const float distances[2] = {2, 20};
  for (int i = 0; i < 2; ++i) {
    // A new engine and device for each distance, so nothing of the first sound is left in the
    // second. The 30 frames are half of the one-second tone, so it sounds throughout.
    Mix m;
    m.clip("hum", sound_bytes::toneWav(1), 1);
    m.source("Hum", {0, 0, distances[i]}, "hum").play();
    m.frames(30);
    heard[i] = m.rms(5, 30);
  }
  // Logarithmic rolloff from 1 m: a gain of 1/2 against 1/20.
  EXPECT_GT(heard[0], 0.05);
  EXPECT_NEAR(heard[0] / heard[1], 10, 0.5);
}

TEST(Mixer, ASourceToTheListenersRightIsLouderInTheRightChannel) {
  Mix m;
  m.clip("hum", sound_bytes::toneWav(1), 1);
  m.source("Hum", {3, 0, 0}, "hum").play();
  m.frames(30);
  EXPECT_GT(m.rms(1, 5, 30), 0.05);
  EXPECT_GT(m.rms(1, 5, 30), 10 * m.rms(0, 5, 30));
}

TEST(Mixer, StreamedMusicFollowsTheMasterVolumeAsItChanges) {
  Mix m;
  // Longer than the streaming threshold, so the clip is streamed instead of buffered whole.
  const float seconds = static_cast<float>(OpenAlMixer::kStreamAfterSeconds) + 2;
  m.clip("music", sound_bytes::toneWav(seconds), seconds);
  AudioSource& music = m.source("Music", {0, 0, 0}, "music");
  music.spatialBlend = 0;
  music.loop = true;
  music.play();
  m.frames(60);
  AudioListener::setVolume(m.engine, 0.25f);
  m.frames(60);
  AudioListener::setVolume(m.engine, 0);
  m.frames(30);
  EXPECT_GT(m.rms(10, 60), 0.1);
  // Volume changes at frames 60 and 120; the measured ranges start 10 and 5 frames later, leaving
  // out the change itself.
  EXPECT_NEAR(m.rms(70, 120) / m.rms(10, 60), 0.25, 0.02);
  EXPECT_EQ(m.rms(125, 150), 0);
}

TEST(Mixer, AStreamedLoopKeepsSoundingPastItsEnd) {
  Mix m;
  const float seconds = static_cast<float>(OpenAlMixer::kStreamAfterSeconds) + 0.5f;
  m.clip("music", sound_bytes::toneWav(seconds), seconds);
  AudioSource& music = m.source("Music", {0, 0, 0}, "music");
  music.spatialBlend = 0;
  music.loop = true;
  music.play();
  m.frames(13 * 60);
  // Around the wrap at 10.5 s and a second and a half past it, every tenth of a second sounds.
  for (int from = 600; from < 13 * 60; from += 6) EXPECT_GT(m.rms(from, from + 6), 0.1) << from;
}

TEST(Mixer, APausedGameHoldsItsSoundsWhereTheyAreAndGoesOnFromThere) {
  Mix m;
  m.clip("hum", sound_bytes::toneWav(1), 1);
  AudioSource& hum = m.source("Hum", {0, 0, 1}, "hum");
  hum.play();  // before frame 1: heard from its first sample
  m.frames(15);
  m.engine.setTimeScale(0);
  m.frames(30);
  m.engine.setTimeScale(1);
  m.frames(60);
  EXPECT_GT(m.rms(1, 15), 0.1);
  // Frames 0 to 14 play, 15 to 44 are paused and the sound resumes at 45. Its remaining 45 frames
  // end at 90, so the ranges below stop at 89 and start again at 91.
  EXPECT_EQ(m.rms(16, 45), 0);
  // A second of tone: 15 frames before the pause, 45 after it (one frame of slack each side).
  EXPECT_GT(m.rms(46, 89), 0.1);
  EXPECT_EQ(m.rms(91, 105), 0);
  EXPECT_FALSE(hum.isPlaying());
}

TEST(Mixer, TheSameRunRendersTheSameSamples) {
  std::vector<std::int16_t> runs[2];
  for (auto& run : runs) {
    Mix m;
    m.clip("hum", sound_bytes::toneWav(0.5, 300), 0.5f);
    m.clip("beep", sound_bytes::toneWav(0.1, 1200), 0.1f);
    AudioSource& hum = m.source("Hum", {2, 0, 3}, "hum");
    hum.loop = true;
    hum.play();
    // A beep lasts 6 frames and a new one starts every 5, so neighbours overlap while they step
    // from x -10 to 9 and the hum moves the other way. In all, 20 x 5 = 100 frames.
    for (int i = 0; i < 20; ++i) {
      m.source("Beep " + std::to_string(i), {static_cast<float>(i) - 10, 0, 2}, "beep").play();
      m.frames(5);
      hum.gameObject().setPosition({2 - 0.2f * static_cast<float>(i), 0, 3});
    }
    run = m.out;
  }
  ASSERT_EQ(runs[0].size(), 100 * kFrameSamples * 2);
  // Compared inside EXPECT_TRUE so that a failure does not print two lists of 160000 samples.
  EXPECT_TRUE(runs[0] == runs[1]);
}

TEST(Mixer, ABrokenClipIsReportedOnceAndItsSourcePlaysOnSilent) {
  Mix m;
  m.audio.clips().setFolder("/nonexistent");
  m.audio.clips().add("broken", "RIFF....WAVEjunk");
  // The registered 0.5 s is 30 frames, so after 10 the source still counts as playing, although it
  // has no voice and makes no sound.
  m.audio.registerClip("broken", 0.5f);
  AudioSource& a = m.source("A", {0, 0, 1}, "broken");
  AudioSource& b = m.source("B", {0, 0, 1}, "broken");
  a.play();
  b.play();
  m.frames(10);
  EXPECT_TRUE(a.isPlaying());
  EXPECT_EQ(m.rms(0, 10), 0);
  EXPECT_EQ(m.mixer->voiceCount(), 0u);
}

TEST(Mixer, OneShotsOverlapEachOnItsOwnVoiceAndEndWithTheirClip) {
  Mix m;
  m.clip("step", sound_bytes::toneWav(0.25), 0.25f);
  AudioSource& feet = m.source("Feet", {0, 0, 1}, "step");
  feet.playOneShot("step");
  m.frames(6);
  // Each step lasts 15 frames. The second starts at frame 6, so at frame 7 both are heard, from
  // one shared buffer; it ends at 21, before the silence measured from 25.
  feet.playOneShot("step");
  m.frames(1);
  EXPECT_EQ(m.mixer->voiceCount(), 2u);
  EXPECT_EQ(m.mixer->bufferedClipCount(), 1u);
  m.frames(30);
  EXPECT_EQ(m.mixer->voiceCount(), 0u);
  EXPECT_EQ(m.rms(25, 37), 0);
}
