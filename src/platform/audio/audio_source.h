#pragma once
// "AudioSource": a sound emitter on a scene object. What plays is decided here, in game time
// (a clip sounds for its length / |pitch| seconds), and every play, one-shot and stop is
// recorded by the AudioSystem for tests and the runner's timeline. A mixer, when one is
// attached, makes heard what these sources say is playing (audio_output.h), with the
// positional settings below.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace platform {

class AudioSystem;

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

template <>
struct EnumNames<AudioRolloffMode> {
  static constexpr const char* kName = "AudioRolloffMode";
  static constexpr const char* names[] = {"Logarithmic", "Linear", "Custom"};
};

class AudioSource : public Component {
 public:
  // ---- level data (and settings game code changes) ----
  std::string clip;
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 0;  // 0: flat, 1: fully positional
  float dopplerLevel = 1;
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  bool playOnAwake = true;  // plays `clip` on every enable
  bool loop = false;
  bool mute = false;

  static void describe(ClassBuilder<AudioSource>& c);

  // Plays `clip` from its start (restarting it if it plays). A source that is disabled or
  // on an inactive object, a clip missing from the scene's assets, or no audio system
  // installed: a warning in the log and nothing plays. An empty clip plays nothing.
  void play();
  // Plays a clip once at volume x volumeScale, overlapping whatever the source plays.
  void playOneShot(const std::string& oneShotClip, float volumeScale = 1);
  // Stops the clip and every one-shot of this source.
  void stop();
  // True while the clip or any one-shot of this source sounds.
  bool isPlaying() const;
  // Seconds into the clip played by play(); 0 when it is not playing.
  float time() const { return playing_ ? static_cast<float>(position_) : 0.0f; }
  // One-shots of this source still sounding.
  std::size_t oneShotCount() const { return oneShots_.size(); }

  // ---- what a mixer reads ----
  // One sound of the source: the clip started by play(), or a one-shot. Every play and
  // one-shot gets a new id, so a restarted clip is a new voice.
  struct Voice {
    std::uint64_t id = 0;
    std::string clip;
    float volumeScale = 1;  // the one-shot's scale; 1 for the played clip
    bool oneShot = false;
    double remaining = 0;  // one-shots: clip seconds left
    std::uint64_t startFrame = 0;
  };
  // The played clip's voice, or null when it is not playing.
  const Voice* playedVoice() const { return playing_ ? &played_ : nullptr; }
  const std::vector<Voice>& oneShotVoices() const { return oneShots_; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class AudioSystem;
  void opPlay() { play(); }
  void opStop() { stop(); }
  AudioSystem* system(const char* call);
  bool sounding() const { return playing_ || !oneShots_.empty(); }
  void enlist(AudioSystem& system);
  // Advances by `dt` seconds of game time; sounds started in this frame wait for the next.
  void advance(float dt, std::uint64_t frame);

  bool playing_ = false;
  double position_ = 0;
  double length_ = 0;
  Voice played_;
  std::vector<Voice> oneShots_;
  bool enlisted_ = false;
};

}  // namespace platform
