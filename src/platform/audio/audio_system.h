#pragma once
// The audio phase: sounding sources advance in game time (a time scale of 0 holds them
// where they are), clip lengths come from the current scene's assets, and the listener's
// master volume lives here, so it outlives scene loads. Every play, one-shot, stop and
// master-volume change is recorded in order.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace platform {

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
  // assets.
  void registerClip(std::string name, float length);
  // The clip's length in seconds: registered clips, then the current scene's assets.
  std::optional<float> clipLength(const std::string& name) const;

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

  // ---- for AudioSource ----
  void record(AudioEventKind kind, const Component& source, const std::string& clip, float volume);
  void enlist(AudioSource& source);
  // Looks the clip up; a missing one writes a warning (once per clip and scene).
  std::optional<float> resolve(const std::string& clip, const Component& source);
  Engine& engine() const { return engine_; }

 private:
  void publish(AudioEvent event);

  Engine& engine_;
  std::map<std::string, float, std::less<>> clips_;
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
  // The master volume of the engine's audio system (a warning and 1 without one).
  static void setVolume(Engine& engine, float volume);
  static float volume(Engine& engine);
};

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
