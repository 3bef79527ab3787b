#pragma once
// The audio phase: sounding sources advance in game time (a time scale of 0 holds them
// where they are), clips are those of the current scene's assets, each with its sound file
// (clip_library.h), and the listener's master volume lives here, so it outlives scene
// loads. Every play, one-shot, stop and master-volume change is recorded in order. An output
// (audio_output.h) attached here makes it heard.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/clip_library.h"
#include "platform/core/component.h"
#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace platform {

class AudioListener;
class AudioOutput;
class AudioSource;
class ClassRegistry;
class GameObject;

enum class AudioEventKind { Play, OneShot, Stop, MasterVolume };
const char* audioEventKindName(AudioEventKind kind);

struct AudioEvent {
  double time = 0;  // game time
  AudioEventKind kind = AudioEventKind::Play;
  std::string objectPath;  // the source's object; "" for a master-volume change
  std::string clip;        // "" for a stop and a master-volume change
  // The source's volume x the one-shot's scale (0 when muted), before the master volume;
  // for a master-volume change, the new master volume.
  float volume = 0;
};

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(Engine& engine) : engine_(engine) {}

  // A clip known whatever the scene (tests, generated sounds); it wins over the scene's
  // assets. It has sound when clips() has bytes under its name.
  void registerClip(std::string name, float length);
  // The clip's length in seconds: a registered clip's, else, for a clip of the current
  // scene's assets, its sound file's, else the length the scene gives it.
  std::optional<float> clipLength(const std::string& name) const;

  // The sound files behind clip names (the content folder's sounds/ folder).
  ClipLibrary& clips() const { return clips_; }
  // The clip's file when clips can have one: a folder is set or the clip was added in
  // memory; null otherwise (a run without sounds).
  const ClipFile* clipFile(const std::string& name) const;

  // The output that makes the sounds heard; not owned, so detach it (nullptr) before it goes.
  void setOutput(AudioOutput* output) { output_ = output; }
  AudioOutput* output() const { return output_; }

  // Every source sounding now, in the order they first sounded.
  template <class F>
  void forEachSounding(F&& f) const;

  // Where the sounds are heard from: the first enabled AudioListener, else the main camera,
  // else the world's origin facing +z.
  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  Pose listenerPose() const;

  // The listener's master volume, 0 or more (1 at start).
  void setMasterVolume(float volume);
  float masterVolume() const { return master_; }

  const std::vector<AudioEvent>& events() const { return events_; }
  void clearEvents() { events_.clear(); }
  // Called with every event as it is recorded (the headless runner's timeline).
  void setObserver(std::function<void(const AudioEvent&)> observer) {
    observer_ = std::move(observer);
  }

  void animate(float dt) override;
  void endOfFrame() override;
  void sceneUnloading() override;
  void sceneStarted() override;

  // ---- for AudioSource ----
  void record(AudioEventKind kind, const Component& source, const std::string& clip, float volume);
  void enlist(AudioSource& source);
  // Looks the clip up; a missing one, or one whose file is missing or broken, writes a
  // warning (once per clip and scene).
  std::optional<float> resolve(const std::string& clip, const Component& source);
  std::uint64_t nextVoiceId() { return ++lastVoiceId_; }
  Engine& engine() const { return engine_; }

  // ---- for AudioListener ----
  void addListener(const AudioListener& listener);
  void removeListener(const AudioListener& listener);

 private:
  void publish(AudioEvent event);
  const AudioSource* sounding(ComponentRef ref) const;

  Engine& engine_;
  std::map<std::string, float, std::less<>> registered_;
  mutable ClipLibrary clips_;  // reads each file on first use
  AudioOutput* output_ = nullptr;
  std::uint64_t lastVoiceId_ = 0;
  std::vector<ComponentRef> listeners_;  // enabled listeners, in enable order
  float master_ = 1;
  std::vector<AudioEvent> events_;
  std::function<void(const AudioEvent&)> observer_;
  std::vector<ComponentRef> sources_;  // sources that have sounded, in first-play order
  bool compact_ = false;
  std::set<std::string, std::less<>> missingWarned_;
};

// "AudioListener": marks the object that hears; the master volume is the engine's.
class AudioListener : public Component {
 public:
  static void describe(ClassBuilder<AudioListener>&) {}
  void onEnable() override;
  void onDisable() override;
  // The master volume of the engine's audio system (a warning and 1 without one).
  static void setVolume(Engine& engine, float volume);
  static float volume(Engine& engine);
};

template <class F>
void AudioSystem::forEachSounding(F&& f) const {
  for (const ComponentRef& r : sources_)
    if (const AudioSource* s = sounding(r)) f(*s);
}

// Installs the audio phase once per engine; later calls return the same system.
AudioSystem& installAudio(Engine& engine);

// Registers "AudioSource" and "AudioListener".
void registerAudioClasses(ClassRegistry& registry);

// Plays a clip once at a world position from a temporary object "One shot audio" (a fully
// positional source at `volume`), destroyed once the clip has played. A missing clip
// writes a warning and makes nothing (nullptr).
GameObject* playClipAtPoint(Engine& engine, const std::string& clip, const Vec3& position,
                            float volume = 1);

}  // namespace platform
