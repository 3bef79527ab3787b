/*
 * Each update matches the sounding voices to MixVoice records by id, sends OpenAL the values that
 * changed, releases the records no voice claimed, and last starts or pauses the rest. A new voice
 * takes an OpenAL source, a spare one first, and plays either a shared whole-clip buffer or its
 * own queue of decoded chunks, which later updates top up. A voice that gets no sound keeps its
 * record with source 0, so it is not tried again on each update.
 */
#include "platform/audio/openal_mixer.h"

#include <AL/al.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/voice_mix.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace platform {

namespace {

// At 44100 Hz this is 11025 frames. The time is counted in the clip's own frames, so at pitch 2 a
// chunk lasts an eighth of a second and the full queue half a second.
constexpr double kStreamChunkSeconds = 0.25;
// A second of sound queued ahead: a window frame may take that long before the queue runs dry.
constexpr int kStreamBuffers = 4;
// OpenAL Soft resamples up to this; the engine's sounds never ask for more.
constexpr float kHighestPitch = 8;

using DeferUpdates = void (*)();

// The decoders refuse anything but one or two channels, hence everything except 2 is mono here.
ALenum bufferFormat(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// What the OpenAL source was last told, so that an unchanged value costs no call.
struct Sent {
  // The starting values equal nothing mixVoice gives: its gain is not negative, and NaN is unequal
  // even to itself. So a voice's first mix sends its gain, direction and loop flag, which a reused
  // source still carries from its last voice.
  float gain = -1;
  float pitch = -1;
  Vec3 direction{NAN, NAN, NAN};
  int looping = -1;
};

// One voice's own decoder and buffers. A buffer is either queued on the source or listed in
// `idle`; `buffers` names them all, so that release can delete them wherever they are.
struct Stream {
  std::unique_ptr<SoundDecoder> decoder;
  std::array<ALuint, kStreamBuffers> buffers{};
  std::vector<ALuint> idle;  // unqueued, waiting for sound to carry
  std::vector<std::int16_t> scratch;
  std::size_t chunkFrames = 0;
  bool ended = false;  // decoded to the end, not looping
};

struct MixVoice {
  std::uint64_t id = 0;
  ALuint source = 0;  // 0: heard as silence (no sound, or no OpenAL source to be had)
  std::string clip;
  std::unique_ptr<Stream> stream;
  bool playing = false;  // told to play and not paused since
  bool wantsToPlay = false;
  // The generation of the last update that met this voice; an older number marks it for release.
  std::uint64_t seen = 0;
  Sent sent;
};

}  // namespace

struct OpenAlMixer::Impl {
  std::vector<MixVoice> voices;                        // in id order
  std::map<std::string, ALuint, std::less<>> buffers;  // whole clips; 0: could not be decoded
  std::vector<ALuint> spareSources;
  std::set<std::string, std::less<>> warned;
  std::uint64_t generation = 0;
  float master = -1;
  // Both are set or both null, so update never opens a deferral that it cannot close.
  DeferUpdates defer = nullptr;
  DeferUpdates process = nullptr;

  // Keyed by the clip alone: a second, different problem with the same clip is not logged.
  void warn(AudioSystem& system, const std::string& clip, const std::string& text) {
    if (warned.insert(clip).second)
      system.engine().log().write("Warning: audio clip '" + clip + "' " + text);
  }

  ALuint takeSource() {
    if (!spareSources.empty()) {
      const ALuint s = spareSources.back();
      spareSources.pop_back();
      return s;
    }
    // OpenAL keeps an error until it is read, so an old one is cleared first; otherwise it would
    // pass for a failure of alGenSources.
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    return alGetError() == AL_NO_ERROR ? s : 0;
  }

  // Decodes a clip on first use and keeps its buffer by name for later voices. A failure is kept
  // too, as 0, so a broken clip is not decoded again on each play.
  ALuint bufferFor(AudioSystem& system, const ClipFile& file) {
    if (auto it = buffers.find(file.name); it != buffers.end()) return it->second;
    ALuint buffer = 0;
    std::string why;
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(file.bytes, &why);
    if (decoder) {
      const SoundInfo& info = decoder->info();
      std::vector<std::int16_t> pcm(static_cast<std::size_t>(info.frames) *
                                    static_cast<std::size_t>(info.channels));
      const std::size_t got = decoder->read(pcm.data(), static_cast<std::size_t>(info.frames));
      if (decoder->failed()) {
        warn(system, file.name,
             "could not be decoded past " + std::to_string(got) + " of " +
                 std::to_string(info.frames) + " frames; it plays silent");
      } else {
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() == AL_NO_ERROR) {
          // Sized by the frames really read, so a sound that ends early without an error gets no
          // tail of zeros.
          alBufferData(buffer, bufferFormat(info.channels), pcm.data(),
                       static_cast<ALsizei>(got * static_cast<std::size_t>(info.channels) *
                                            sizeof(std::int16_t)),
                       info.rate);
          if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            buffer = 0;
            warn(system, file.name, "was refused by OpenAL; it plays silent");
          }
        } else {
          buffer = 0;
          warn(system, file.name, "got no OpenAL buffer; it plays silent");
        }
      }
    } else {
      warn(system, file.name, why + "; it plays silent");
    }
    buffers.emplace(file.name, buffer);
    return buffer;
  }

  // Decodes the next chunk into `buffer`; false when the stream has nothing more.
  bool fill(AudioSystem& system, MixVoice& v, ALuint buffer, bool loop) {
    Stream& s = *v.stream;
    if (s.ended) return false;
    const int channels = s.decoder->info().channels;
    std::size_t got = s.decoder->read(s.scratch.data(), s.chunkFrames);
    // A looping chunk that meets the end goes on with the clip's start, so the loop has no gap:
    // with 11025 frames wanted and 4000 left, the second read puts 7025 behind them.
    if (got < s.chunkFrames && loop && !s.decoder->failed() && s.decoder->rewind())
      got += s.decoder->read(s.scratch.data() + got * static_cast<std::size_t>(channels),
                             s.chunkFrames - got);
    if (s.decoder->failed())
      warn(system, v.clip,
           "stopped decoding midway (the file is broken there); the rest is silent");
    // A short chunk ends the stream unless it loops and has not failed. What was read is still
    // handed over below; it is the next call that returns false.
    if (got < s.chunkFrames && !(loop && !s.decoder->failed())) s.ended = true;
    if (got == 0) return false;
    alBufferData(
        buffer, bufferFormat(channels), s.scratch.data(),
        static_cast<ALsizei>(got * static_cast<std::size_t>(channels) * sizeof(std::int16_t)),
        s.decoder->info().rate);
    return true;
  }

  // Needs v.source. On failure v.stream stays empty, so release has no buffers to delete; on
  // success the first chunks are queued but not yet playing.
  bool openStream(AudioSystem& system, MixVoice& v, const ClipFile& file, bool loop) {
    std::string why;
    auto stream = std::make_unique<Stream>();
    stream->decoder = SoundDecoder::open(file.bytes, &why);
    if (!stream->decoder) {
      warn(system, file.name, why + "; it plays silent");
      return false;
    }
    const SoundInfo& info = stream->decoder->info();
    stream->chunkFrames =
        std::max<std::size_t>(1, static_cast<std::size_t>(info.rate * kStreamChunkSeconds));
    stream->scratch.resize(stream->chunkFrames * static_cast<std::size_t>(info.channels));
    alGetError();
    alGenBuffers(kStreamBuffers, stream->buffers.data());
    if (alGetError() != AL_NO_ERROR) {
      warn(system, file.name, "got no OpenAL buffers to stream into; it plays silent");
      return false;
    }
    // fill works on v.stream, so the stream must be in place before the first chunk is decoded.
    v.stream = std::move(stream);
    alSourcei(v.source, AL_LOOPING, AL_FALSE);  // a stream loops by decoding its start again
    for (ALuint b : v.stream->buffers) {
      if (fill(system, v, b, loop))
        alSourceQueueBuffers(v.source, 1, &b);
      else
        v.stream->idle.push_back(b);
    }
    return true;
  }

  // Takes back the buffers OpenAL has played, decodes new sound into them and queues them behind
  // the rest.
  void refill(AudioSystem& system, MixVoice& v, bool loop) {
    Stream& s = *v.stream;
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
      ALuint b = 0;
      alSourceUnqueueBuffers(v.source, 1, &b);
      s.idle.push_back(b);
    }
    while (!s.idle.empty() && !s.ended) {
      ALuint b = s.idle.back();
      // The buffer leaves `idle` only once it is filled, so one that found no sound stays listed
      // there.
      if (!fill(system, v, b, loop)) break;
      s.idle.pop_back();
      alSourceQueueBuffers(v.source, 1, &b);
    }
    // A window frame slower than the queue lets the source run dry: start it again.
    ALint state = 0, queued = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
    // After the true end nothing is queued, so the source stays stopped. Testing v.playing keeps a
    // paused or not yet started voice from starting here; that is left to update.
    if (v.playing && state == AL_STOPPED && queued > 0) alSourcePlay(v.source);
  }

  // Returns a record in every case, with source 0 when it will stay silent. Nothing plays yet: mix
  // sets gain, direction and pitch first, and update starts the source.
  MixVoice start(AudioSystem& system, const AudioSource::Voice& voice, bool loop) {
    MixVoice v;
    v.id = voice.id;
    v.clip = voice.clip;
    const ClipFile* file = system.clipFile(voice.clip);
    if (!file || !file->playable()) return v;  // the audio system has said why
    v.source = takeSource();
    if (!v.source) {
      warn(system, voice.clip, "found no free OpenAL source; it plays silent");
      return v;
    }
    // The position mix sends is a direction from the listener, and the distance is already in the
    // gain, so OpenAL must add no rolloff.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.source, AL_POSITION, 0, 0, 0);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 0);
    const bool streamed = file->info.seconds() > kStreamAfterSeconds;
    const bool ready = streamed ? openStream(system, v, *file, loop) : [&] {
      const ALuint buffer = bufferFor(system, *file);
      if (buffer) alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
      return buffer != 0;
    }();
    if (!ready) release(v);
    return v;
  }

  // The order matters: stop the source, detach its buffers, then delete them, since OpenAL refuses
  // to delete a buffer in use. Shared clip buffers are kept. With source 0 it does nothing.
  void release(MixVoice& v) {
    if (!v.source) return;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);  // also unqueues a stream's buffers
    if (v.stream) alDeleteBuffers(kStreamBuffers, v.stream->buffers.data());
    v.stream.reset();
    spareSources.push_back(v.source);
    v.source = 0;
  }

  void mix(AudioSystem& system, const AudioSource& source, const AudioSource::Voice& voice,
           const Vec3& at, const AudioSystem::Pose& listener, float timeScale) {
    const bool loop = !voice.oneShot && source.loop;
    // The search needs `voices` sorted by id; inserting at the lower bound keeps it so.
    auto it = std::lower_bound(voices.begin(), voices.end(), voice.id,
                               [](const MixVoice& v, std::uint64_t id) { return v.id < id; });
    if (it == voices.end() || it->id != voice.id)
      it = voices.insert(it, start(system, voice, loop));
    MixVoice& v = *it;
    v.seen = generation;
    if (!v.source) return;
    const VoiceMix heard =
        mixVoice(source, voice.volumeScale, at, listener.position, listener.rotation);
    if (heard.gain != v.sent.gain) {
      alSourcef(v.source, AL_GAIN, heard.gain);
      v.sent.gain = heard.gain;
    }
    if (!(heard.direction.x == v.sent.direction.x && heard.direction.y == v.sent.direction.y &&
          heard.direction.z == v.sent.direction.z)) {
      alSource3f(v.source, AL_POSITION, heard.direction.x, heard.direction.y, heard.direction.z);
      v.sent.direction = heard.direction;
    }
    // The sign is dropped, so a negative pitch plays forward. A pitch of 6 at time scale 2 makes
    // 12 and is capped at 8. A result of 0 is not sent but pauses the voice through wantsToPlay.
    const float pitch = std::min(std::abs(source.pitch) * timeScale, kHighestPitch);
    if (pitch > 0 && pitch != v.sent.pitch) {
      alSourcef(v.source, AL_PITCH, pitch);
      v.sent.pitch = pitch;
    }
    // OpenAL counts no buffer of a looping source as processed, so with the flag set on a stream
    // refill would get none back.
    const int looping = v.stream ? 0 : loop ? 1 : 0;
    if (looping != v.sent.looping) {
      alSourcei(v.source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
      v.sent.looping = looping;
    }
    v.wantsToPlay = pitch > 0;
    if (v.stream) refill(system, v, loop);
  }
};

OpenAlMixer::OpenAlMixer() : impl_(std::make_unique<Impl>()) {
  // Distances and panning are worked out in voice_mix.h; OpenAL only places each voice
  // round a listener at the origin.
  alDistanceModel(AL_NONE);
  alDopplerFactor(0);
  alListener3f(AL_POSITION, 0, 0, 0);
  // Ahead (0, 0, -1), then up (0, 1, 0): the axes of VoiceMix::direction.
  const ALfloat orientation[] = {0, 0, -1, 0, 1, 0};
  alListenerfv(AL_ORIENTATION, orientation);
  if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
    impl_->defer = reinterpret_cast<DeferUpdates>(alGetProcAddress("alDeferUpdatesSOFT"));
    impl_->process = reinterpret_cast<DeferUpdates>(alGetProcAddress("alProcessUpdatesSOFT"));
    if (!impl_->defer || !impl_->process) impl_->defer = impl_->process = nullptr;
  }
}

// release moves each live source to spareSources, so one call deletes them all. The clip buffers
// go last, once no source uses them.
OpenAlMixer::~OpenAlMixer() {
  for (MixVoice& v : impl_->voices) impl_->release(v);
  if (!impl_->spareSources.empty())
    alDeleteSources(static_cast<ALsizei>(impl_->spareSources.size()), impl_->spareSources.data());
  for (const auto& [name, buffer] : impl_->buffers)
    if (buffer) alDeleteBuffers(1, &buffer);
}

std::size_t OpenAlMixer::voiceCount() const {
  return static_cast<std::size_t>(std::count_if(impl_->voices.begin(), impl_->voices.end(),
                                                [](const MixVoice& v) { return v.source != 0; }));
}

std::size_t OpenAlMixer::bufferedClipCount() const { return impl_->buffers.size(); }

void OpenAlMixer::update(AudioSystem& system) {
  Impl& m = *impl_;
  ++m.generation;
  // Changes made between defer and process take effect together, so voices begun in one update
  // start in step.
  if (m.defer) m.defer();
  if (const float master = system.masterVolume(); master != m.master) {
    alListenerf(AL_GAIN, master);
    m.master = master;
  }
  const float timeScale = std::max(system.engine().timeScale(), 0.0f);
  const AudioSystem::Pose listener = system.listenerPose();
  system.forEachSounding([&](const AudioSource& s) {
    const Vec3 at = s.gameObject().position();
    if (const AudioSource::Voice* v = s.playedVoice())
      m.mix(system, s, *v, at, listener, timeScale);
    for (const AudioSource::Voice& v : s.oneShotVoices())
      m.mix(system, s, v, at, listener, timeScale);
  });
  // This runs after the mixing, so the sources freed here serve new voices from the next update
  // on.
  std::erase_if(m.voices, [&](MixVoice& v) {
    if (v.seen == m.generation) return false;
    m.release(v);
    return true;
  });
  // Starting comes after mixing, so a voice is first heard with its values set. Only a change
  // makes a call, as alSourcePlay on a playing source would start it over.
  for (MixVoice& v : m.voices) {
    if (!v.source || v.wantsToPlay == v.playing) continue;
    if (v.wantsToPlay)
      alSourcePlay(v.source);
    else
      alSourcePause(v.source);
    v.playing = v.wantsToPlay;
  }
  if (m.process) m.process();
}

}  // namespace platform
