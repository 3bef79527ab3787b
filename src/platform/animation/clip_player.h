#pragma once
// "Animation": the legacy clip player of a model. Level data list its clips (name,
// length, loop) and the clip it plays on enable. Clips that do not loop stop at their end.
// Several clips may play at once while one fades in and the others fade out; a clip's
// weight goes from 0 to 1 (or back) at 1 / fadeLength per second of game time.

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/core/registry.h"

namespace platform {

struct AnimationClipDef {
  static constexpr const char* kRecordName = "AnimationClip";
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  static void describe(RecordBuilder<AnimationClipDef>& r);
};

class Animation : public AnimatedComponent {
 public:
  static constexpr float kDefaultFade = 0.3f;

  // ---- level data ----
  std::vector<AnimationClipDef> clips;
  std::string clip;  // the default clip; "" for none
  bool playAutomatically = true;

  static void describe(ClassBuilder<Animation>& c);
  static std::string check(const Animation& a);

  // Plays the clip at full weight and stops every other clip. A clip already playing goes
  // on from where it is. An unknown name writes a warning and changes nothing (false).
  bool play(std::string_view name);
  bool play() { return play(clip); }
  // Fades the clip in and every other playing clip out over `fadeLength` seconds; those
  // stop when their weight reaches 0. A clip not playing starts from its beginning.
  bool crossFade(std::string_view name, float fadeLength = kDefaultFade);
  void stop();
  void stop(std::string_view name);
  bool isPlaying() const;
  bool isPlaying(std::string_view name) const;
  // Seconds into the clip, and its blend weight (0 for a clip not playing or unknown).
  float time(std::string_view name) const;
  float weight(std::string_view name) const;

  void onEnable() override;
  void advance(float dt) override;

 private:
  struct ClipState {
    bool playing = false;
    double time = 0;
    float weight = 0;
    float target = 0;    // the weight being faded to
    float fadeRate = 0;  // weight per second; 0: no fade under way
  };

  void opPlay(std::string name) { name.empty() ? play() : play(name); }
  void opCrossFade(std::string name) { crossFade(name); }
  void opStop() { stop(); }

  int find(std::string_view name) const;
  int require(std::string_view name, const char* call);
  void sync() const;

  mutable std::vector<ClipState> state_;  // one per clip, made on first use
};

}  // namespace platform
