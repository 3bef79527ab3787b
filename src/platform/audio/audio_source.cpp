/*
 * Keeps the playback state of a source: one main voice, restarted by play, and a list of one-shots
 * that overlap it. Both are started only on an active source with an audio system that resolves
 * the clip, and are then enlisted and recorded as events. advance moves them on by game time and
 * retires the finished ones; stop, also run on disabling, silences them together.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace platform {

namespace {
// A clip of 1 s started at 60 frames per second ends in the frame whose game time has
// moved 1 s on, though the summed frame times may fall a hair short of it.
constexpr double kEndSlack = 1e-6;

// Held through the engine's classValues and not in the source, so that many sources playing
// without an audio system do not each write the warning.
struct MissingSystemNotice {
  bool written = false;
};
}  // namespace

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
  c.field("clip", &AudioSource::clip)
      .uses(FieldUse::AudioClip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("spatialBlend", &AudioSource::spatialBlend)
      .field("dopplerLevel", &AudioSource::dopplerLevel)
      .field("bypassEffects", &AudioSource::bypassEffects)
      .field("bypassListenerEffects", &AudioSource::bypassListenerEffects)
      .field("bypassReverbZones", &AudioSource::bypassReverbZones)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .field("rolloffMode", &AudioSource::rolloffMode)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("loop", &AudioSource::loop)
      .field("mute", &AudioSource::mute)
      .op("Play", &AudioSource::opPlay)
      .op("Stop", &AudioSource::opStop);
}

AudioSystem* AudioSource::system(const char* call) {
  if (AudioSystem* s = engine().system<AudioSystem>()) return s;
  auto& notice = engine().classValues<MissingSystemNotice>();
  if (!notice.written) {
    notice.written = true;
    engine().log().write("Warning: AudioSource." + std::string(call) + " on '" +
                         gameObject().path() + "': no audio system is installed; nothing plays");
  }
  return nullptr;
}

// The flag keeps a source from being enlisted again each time it plays.
void AudioSource::enlist(AudioSystem& s) {
  if (enlisted_) return;
  enlisted_ = true;
  s.enlist(*this);
}

void AudioSource::play() {
  // No clip is no error here, so a source with playOnAwake that serves only one-shots enables
  // without a warning.
  if (clip.empty()) return;
  AudioSystem* s = system("play");
  if (!s) return;
  if (!isActiveAndEnabled()) {
    engine().log().write("Warning: AudioSource.play on '" + gameObject().path() +
                         "': the source is disabled or its object inactive; nothing plays");
    return;
  }
  const std::optional<float> length = s->resolve(clip, *this);
  if (!length) return;
  // Playing again restarts the clip from 0 and leaves the one-shots sounding.
  playing_ = true;
  position_ = 0;
  length_ = *length;
  // The main voice's remaining time stays 0 because its progress is kept in position_ and length_;
  // only one-shots count down.
  played_ = Voice{s->nextVoiceId(), clip, 1, false, 0, engine().time().frameCount};
  enlist(*s);
  // A muted source still plays and keeps its timing; just the recorded volume is 0.
  s->record(AudioEventKind::Play, *this, clip, mute ? 0.0f : volume);
}

void AudioSource::playOneShot(const std::string& oneShotClip, float volumeScale) {
  AudioSystem* s = system("playOneShot");
  if (!s) return;
  if (oneShotClip.empty()) {
    engine().log().write("Warning: AudioSource.playOneShot on '" + gameObject().path() +
                         "' was given no clip; nothing plays");
    return;
  }
  if (!isActiveAndEnabled()) {
    engine().log().write("Warning: AudioSource.playOneShot on '" + gameObject().path() +
                         "': the source is disabled or its object inactive; nothing plays");
    return;
  }
  const std::optional<float> length = s->resolve(oneShotClip, *this);
  if (!length) return;
  oneShots_.push_back(
      Voice{s->nextVoiceId(), oneShotClip, volumeScale, true, *length, engine().time().frameCount});
  enlist(*s);
  s->record(AudioEventKind::OneShot, *this, oneShotClip, mute ? 0.0f : volume * volumeScale);
}

void AudioSource::stop() {
  // A silent source records no Stop event, which matters because onDisable calls this whether or
  // not anything sounds.
  if (!sounding()) return;
  playing_ = false;
  position_ = 0;
  oneShots_.clear();
  if (AudioSystem* s = engine().system<AudioSystem>())
    s->record(AudioEventKind::Stop, *this, std::string(), 0.0f);
}

bool AudioSource::isPlaying() const { return sounding(); }

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

// A source switched off falls silent; switched on again it starts over (playOnAwake).
void AudioSource::onDisable() { stop(); }

void AudioSource::advance(float dt, std::uint64_t frame) {
  // A negative pitch uses up the clip as fast as the positive one: at -2, a 1 s clip lasts 0.5 s.
  const double rate = std::abs(static_cast<double>(pitch));
  const double step = static_cast<double>(dt) * rate;
  // A voice does not move in the frame that started it; otherwise it would lose that frame's dt
  // before being heard.
  if (playing_ && played_.startFrame < frame) {
    position_ += step;
    if (position_ + kEndSlack >= length_) {
      if (loop && length_ > 0) {
        // The overshoot is carried into the next round: a 1 s clip at 1.25 goes on from 0.25.
        // Ending within the slack, at 0.9999995, would give -0.0000005, which max lifts to 0. The
        // length test above keeps fmod from dividing by zero.
        position_ = std::max(0.0, std::fmod(position_ + kEndSlack, length_) - kEndSlack);
      } else {
        playing_ = false;
        position_ = 0;
      }
    }
  }
  // The test also does the counting down, so each one-shot must pass through it once per call.
  std::erase_if(oneShots_, [&](Voice& v) {
    if (v.startFrame >= frame) return false;
    v.remaining -= step;
    return v.remaining <= kEndSlack;
  });
}

}  // namespace platform
