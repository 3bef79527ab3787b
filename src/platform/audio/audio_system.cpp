/*
 * Keeps clip lengths, the master volume, handles of sources that have sounded and an ordered list
 * of events. Plays, stops and volume changes end in publish, which stores the event before it
 * tells the observer. Each frame animate advances the sounding sources and flags dead handles,
 * which endOfFrame then sweeps out. Volume calls and playClipAtPoint find the system through the
 * engine and fall back to a warning or a default when none is installed.
 */
#include "platform/audio/audio_system.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace platform {

const char* audioEventKindName(AudioEventKind kind) {
  switch (kind) {
    case AudioEventKind::Play:
      return "play";
    case AudioEventKind::OneShot:
      return "one-shot";
    case AudioEventKind::Stop:
      return "stop";
    case AudioEventKind::MasterVolume:
      return "master volume";
  }
  return "?";
}

void AudioSystem::registerClip(std::string name, float length) {
  // Registering a name again replaces its length. A negative or NaN length becomes 0, since max
  // keeps its first argument when the comparison fails.
  clips_[std::move(name)] = std::max(0.0f, length);
}

std::optional<float> AudioSystem::clipLength(const std::string& name) const {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  if (const SceneSource* scenes = engine_.sceneSource()) {
    if (const SceneAssets* assets = scenes->assets()) {
      if (const AudioClipAsset* a = assets->audioClip(name)) return std::max(0.0f, a->length);
    }
  }
  return std::nullopt;
}

std::optional<float> AudioSystem::resolve(const std::string& clip, const Component& source) {
  std::optional<float> length = clipLength(clip);
  // The set is touched when the lookup fails. insert reports true the first time, so a source that
  // retries every frame logs one line until sceneUnloading clears the set.
  if (!length && missingWarned_.insert(clip).second) {
    engine_.log().write("Warning: audio clip '" + clip + "' played on '" +
                        source.gameObject().path() +
                        "' is not among the scene's assets; nothing plays");
  }
  return length;
}

void AudioSystem::setMasterVolume(float volume) {
  if (!(volume >= 0)) volume = 0;  // also NaN
  // An unchanged volume records no event: from 1, setting -2 stores and publishes 0, and a second
  // -2 stops here.
  if (volume == master_) return;
  master_ = volume;
  publish(AudioEvent{engine_.time().time, AudioEventKind::MasterVolume, {}, {}, volume});
}

void AudioSystem::record(AudioEventKind kind, const Component& source, const std::string& clip,
                         float volume) {
  publish(AudioEvent{engine_.time().time, kind, source.gameObject().path(), clip, volume});
}

void AudioSystem::publish(AudioEvent event) {
  events_.push_back(std::move(event));
  // The observer gets a reference into events_, which the next append or clear can invalidate, so
  // it must copy what it keeps.
  if (observer_) observer_(events_.back());
}

void AudioSystem::enlist(AudioSource& source) { sources_.push_back(source.ref()); }

void AudioSystem::animate(float dt) {
  if (!(dt > 0)) return;
  const std::uint64_t frame = engine_.time().frameCount;
  for (const ComponentRef& r : sources_) {
    auto* s = static_cast<AudioSource*>(engine_.get(r));
    if (!s) {
      // Dead handles stay in place during the walk, as erasing here would upset the loop.
      compact_ = true;
      continue;
    }
    if (s->sounding()) s->advance(dt, frame);
  }
}

void AudioSystem::endOfFrame() {
  if (!compact_) return;
  compact_ = false;
  std::erase_if(sources_, [this](ComponentRef r) { return engine_.get(r) == nullptr; });
}

void AudioSystem::sceneUnloading() { missingWarned_.clear(); }

void AudioListener::setVolume(Engine& engine, float volume) {
  if (AudioSystem* s = engine.system<AudioSystem>()) {
    s->setMasterVolume(volume);
    return;
  }
  engine.log().write("Warning: AudioListener volume set with no audio system installed");
}

float AudioListener::volume(Engine& engine) {
  const AudioSystem* s = engine.system<AudioSystem>();
  return s ? s->masterVolume() : 1.0f;
}

AudioSystem& installAudio(Engine& engine) {
  if (AudioSystem* existing = engine.system<AudioSystem>()) return *existing;
  return engine.addSystem(std::make_unique<AudioSystem>(engine));
}

void registerAudioClasses(ClassRegistry& registry) {
  registry.add<AudioSource>("AudioSource");
  registry.add<AudioListener>("AudioListener");
}

GameObject* playClipAtPoint(Engine& engine, const std::string& clip, const Vec3& position,
                            float volume) {
  AudioSystem* system = engine.system<AudioSystem>();
  if (!system) {
    engine.log().write("Warning: playClipAtPoint('" + clip +
                       "'): no audio system is installed; nothing plays");
    return nullptr;
  }
  const std::optional<float> length = system->clipLength(clip);
  if (!length) {
    engine.log().write("Warning: playClipAtPoint('" + clip +
                       "'): the clip is not among the scene's assets; nothing plays");
    return nullptr;
  }
  GameObject& object = engine.createObject("One shot audio");
  object.setPosition(position);
  auto* source = object.addComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = clip;
  source->volume = volume;
  source->spatialBlend = 1;
  source->play();
  // The delay is game time: a clip of 2 seconds played at time 10 makes the object due at 12, and
  // a length of 0 queues it without a delay.
  engine.destroy(object, *length);
  return &object;
}

}  // namespace platform
