// How loud and from where a voice is heard: the rolloff curves and the flat-to-positional
// blend, worked out by hand from the rules in voice_mix.h.

#include "platform/audio/voice_mix.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"

using namespace platform;

TEST(VoiceMix, DistanceAttenuationFollowsEachRolloffCurve) {
  using Mode = AudioRolloffMode;
  struct Case {
    Mode mode;
    float min, max, distance, expected;
  };
  const Case cases[] = {
      {Mode::Logarithmic, 1, 500, 0.5f, 1},       // inside min
      {Mode::Logarithmic, 1, 500, 2, 0.5f},       // min / d
      {Mode::Logarithmic, 1, 500, 20, 0.05f},     //
      {Mode::Logarithmic, 1, 500, 1000, 0.002f},  // held at max: 1 / 500
      {Mode::Custom, 1, 500, 4, 0.25f},           // no curve: as logarithmic
      {Mode::Logarithmic, 0, 500, 1, 0.01f},      // min taken as 0.01 m
      {Mode::Linear, 1, 10, 1, 1},                //
      {Mode::Linear, 1, 10, 5.5f, 0.5f},          // halfway from min to max
      {Mode::Linear, 1, 10, 10, 0},               //
      {Mode::Linear, 1, 10, 25, 0},               // silent beyond max
      {Mode::Linear, 2, 2, 3, 0},                 // no room between min and max
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " d " << c.distance);
    EXPECT_NEAR(distanceAttenuation(c.mode, c.min, c.max, c.distance), c.expected, 1e-6f);
  }
}

TEST(VoiceMix, GainAndDirectionBlendFromFlatToPositionalInTheListenersFrame) {
  struct Case {
    const char* what;
    float blend, volume, scale;
    bool mute;
    Vec3 source;
    Quat listener;
    float gain;
    Vec3 direction;  // OpenAL axes: x right, y up, -z ahead
  };
  const float h = std::sqrt(0.5f);
  const Quat ahead = Quat::identity();
  // Turned to face +x: its right is -z.
  const Quat facingX = Quat::euler(0, 90, 0);
  const Case cases[] = {
      {"positional, to the right", 1, 1, 1, false, {3, 0, 0}, ahead, 1.0f / 3, {1, 0, 0}},
      {"positional, behind", 1, 1, 1, false, {0, 0, -2}, ahead, 0.5f, {0, 0, 1}},
      {"listener turned: -z is its right", 1, 1, 1, false, {0, 0, -4}, facingX, 0.25f, {1, 0, 0}},
      {"flat: full volume, centred", 0, 0.8f, 1, false, {3, 0, 0}, ahead, 0.8f, {0, 0, 0}},
      // gain 1 - 0.5 + 0.5 x 0.5; direction halfway between ahead and right.
      {"half positional", 0.5f, 1, 1, false, {2, 0, 0}, ahead, 0.75f, {h, 0, -h}},
      {"muted", 1, 1, 1, true, {1, 0, 0}, ahead, 0, {0, 0, 0}},
      {"volume above 1 counts as 1, the one-shot scale applies",
       1,
       2,
       0.5f,
       false,
       {0.5f, 0, 0},
       ahead,
       0.5f,
       {1, 0, 0}},
      {"on the listener: no direction", 1, 1, 1, false, {0, 0, 0}, ahead, 1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioSource s;
    s.spatialBlend = c.blend;
    s.volume = c.volume;
    s.mute = c.mute;
    const VoiceMix m = mixVoice(s, c.scale, c.source, {0, 0, 0}, c.listener);
    EXPECT_NEAR(m.gain, c.gain, 1e-5f);
    EXPECT_NEAR(m.direction.x, c.direction.x, 1e-5f);
    EXPECT_NEAR(m.direction.y, c.direction.y, 1e-5f);
    EXPECT_NEAR(m.direction.z, c.direction.z, 1e-5f);
  }
}
