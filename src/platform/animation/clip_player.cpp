/*
 * Keeps a run-time state for each clip, at the same index as its definition, so several clips can
 * play and blend at once. Play, cross-fade and stop requests only change those states; advance()
 * then moves weights and times on and clears a clip that has ended or faded out. A cleared state
 * reads as not playing, with time and weight 0. Methods that index the states call sync() first,
 * so that both lists have equal length.
 */
#include "platform/animation/clip_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace platform {

void AnimationClipDef::describe(RecordBuilder<AnimationClipDef>& r) {
  r.field("name", &AnimationClipDef::name)
      .field("length", &AnimationClipDef::length)
      .field("loop", &AnimationClipDef::loop);
}

void Animation::describe(ClassBuilder<Animation>& c) {
  // As an operation, Play with an empty name falls back to the default clip, and CrossFade takes
  // kDefaultFade as its length.
  c.field("clips", &Animation::clips)
      .field("clip", &Animation::clip)
      .field("playAutomatically", &Animation::playAutomatically)
      .validate(&Animation::check)
      .op("Play", &Animation::opPlay)
      .op("CrossFade", &Animation::opCrossFade)
      .op("Stop", &Animation::opStop);
}

std::string Animation::check(const Animation& a) {
  // Names must be unique because find() stops at the first match: a second clip of the same name
  // could not be reached.
  for (std::size_t i = 0; i < a.clips.size(); ++i) {
    const std::string& n = a.clips[i].name;
    if (n.empty()) return "Animation: clip " + std::to_string(i) + " has no name";
    for (std::size_t j = 0; j < i; ++j)
      if (a.clips[j].name == n) return "Animation: clip '" + n + "' is declared twice";
  }
  if (!a.clip.empty() && a.find(a.clip) < 0)
    return "Animation: default clip '" + a.clip + "' is not one of its clips";
  return {};
}

void Animation::sync() const {
  // Clips are level data; a list changed in code keeps the states of the clips it keeps.
  if (state_.size() != clips.size()) state_.resize(clips.size());
}

int Animation::find(std::string_view name) const {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}

// The lookup for calls that change playback: a result of 0 or more can index the states, and a
// failure is logged. The queries use find() and log nothing.
int Animation::require(std::string_view name, const char* call) {
  sync();
  const int i = find(name);
  if (i < 0)
    engine().log().write("Warning: Animation on '" + gameObject().path() + "': " + call + "(\"" +
                         std::string(name) + "\"): no such clip; nothing changes");
  return i;
}

bool Animation::play(std::string_view name) {
  const int k = require(name, "play");
  if (k < 0) return false;
  for (std::size_t i = 0; i < state_.size(); ++i) {
    ClipState& s = state_[i];
    if (static_cast<int>(i) == k) {
      if (!s.playing) s.time = 0;
      s.playing = true;
      s.weight = s.target = 1;
      s.fadeRate = 0;
    } else {
      s = ClipState{};
    }
  }
  return true;
}

bool Animation::crossFade(std::string_view name, float fadeLength) {
  // Written as a negation so that NaN goes to play() too, along with 0 and negative lengths.
  if (!(fadeLength > 0)) return play(name);
  const int k = require(name, "crossFade");
  if (k < 0) return false;
  // The rate is for a full swing from 0 to 1: with a 0.3 s fade, a clip already at 0.4 needs only
  // 0.18 s to reach 1.
  const float rate = 1.0f / fadeLength;
  for (std::size_t i = 0; i < state_.size(); ++i) {
    ClipState& s = state_[i];
    if (static_cast<int>(i) == k) {
      if (!s.playing) {
        s.playing = true;
        s.time = 0;
        s.weight = 0;
      }
      s.target = 1;
      s.fadeRate = rate;
    } else if (s.playing) {
      s.target = 0;
      s.fadeRate = rate;
    }
  }
  return true;
}

void Animation::stop() {
  sync();
  for (ClipState& s : state_) s = ClipState{};
}

void Animation::stop(std::string_view name) {
  const int k = require(name, "stop");
  if (k >= 0) state_[static_cast<std::size_t>(k)] = ClipState{};
}

bool Animation::isPlaying() const {
  sync();
  return std::any_of(state_.begin(), state_.end(), [](const ClipState& s) { return s.playing; });
}

bool Animation::isPlaying(std::string_view name) const {
  sync();
  const int k = find(name);
  return k >= 0 && state_[static_cast<std::size_t>(k)].playing;
}

float Animation::time(std::string_view name) const {
  sync();
  const int k = find(name);
  return k >= 0 ? static_cast<float>(state_[static_cast<std::size_t>(k)].time) : 0.0f;
}

float Animation::weight(std::string_view name) const {
  sync();
  const int k = find(name);
  return k >= 0 && state_[static_cast<std::size_t>(k)].playing
             ? state_[static_cast<std::size_t>(k)].weight
             : 0.0f;
}

void Animation::onEnable() {
  AnimatedComponent::onEnable();
  if (playAutomatically && !clip.empty() && !isPlaying()) play();
}

void Animation::advance(float dt) {
  sync();
  for (std::size_t i = 0; i < state_.size(); ++i) {
    ClipState& s = state_[i];
    if (!s.playing) continue;
    if (s.fadeRate > 0) {
      const float step = s.fadeRate * dt;
      // The slack lets a 0.3 s fade end in the frame that reaches 0.3 s.
      if (std::abs(s.target - s.weight) <= step + 1e-5f) {
        s.weight = s.target;
        s.fadeRate = 0;
      } else {
        s.weight += s.target > s.weight ? step : -step;
      }
      // The target is tested too, since a clip fading in may still be at weight 0, as when dt is
      // 0.
      if (s.weight <= 0 && s.target <= 0) {
        s = ClipState{};
        continue;
      }
    }
    const AnimationClipDef& def = clips[i];
    s.time += dt;
    const double length = std::max(0.0f, def.length);
    if (s.time + 1e-6 < length) continue;
    // A 1 s loop at 1.02 s goes on from 0.02 s. A loop of zero or negative length cannot be
    // wrapped and ends like a one-pass clip.
    if (def.loop && length > 0) {
      s.time = std::fmod(s.time, length);
    } else {
      s = ClipState{};
    }
  }
}

}  // namespace platform
