/*
 * Holds the sound sources and listeners as refs, looked up through the engine at each use, so a
 * destroyed component reads as null instead of dangling. Sources enter through enlist, animate
 * moves the sounding ones on in game time, and endOfFrame drops the dead ones before the output
 * reads what is left. Plays, stops and volume changes share one path, publish, which stores the
 * event and then tells the observer. The free functions at the end install the system and play a
 * clip from a temporary object.
 */
#include "platform/audio/audio_system.h"

#include <cmath>

#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/core/camera.h"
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

namespace {
const AudioClipAsset* sceneClip(const Engine& engine, const std::string& name) {
  const SceneSource* scenes = engine.sceneSource();
  const SceneAssets* assets = scenes ? scenes->assets() : nullptr;
  return assets ? assets->audioClip(name) : nullptr;
}
}  // namespace

// Registering a name again replaces its length. A negative length becomes 0, and so does NaN,
// because std::max keeps its first argument when the comparison is false.
void AudioSystem::registerClip(std::string name, float length) {
  registered_[std::move(name)] = std::max(0.0f, length);
}

const ClipFile* AudioSystem::clipFile(const std::string& name) const {
  // Without this test a run with no sounds folder would reach find, which records a problem for
  // the clip, and resolve would then warn about it.
  if (!clips_.hasFolder() && !clips_.has(name)) return nullptr;
  return &clips_.find(name);
}

std::optional<float> AudioSystem::clipLength(const std::string& name) const {
  if (auto it = registered_.find(name); it != registered_.end()) return it->second;
  const AudioClipAsset* asset = sceneClip(engine_, name);
  // The scene's assets decide before the sound file does: a file in the folder whose clip the
  // scene does not list has no length. For a listed clip with a scene length of 2 s and a playable
  // file of 1.5 s the result is 1.5; with a broken file it is 2.
  if (!asset) return std::nullopt;
  if (const ClipFile* file = clipFile(name); file && file->playable())
    return static_cast<float>(file->info.seconds());
  if (asset->length) return std::max(0.0f, *asset->length);
  return std::nullopt;
}

std::optional<float> AudioSystem::resolve(const std::string& clip, const Component& source) {
  const std::optional<float> length = clipLength(clip);
  const auto warn = [&](const std::string& what) {
    // The set is keyed by clip name alone, so a second source playing the same bad clip adds no
    // line until sceneUnloading empties it.
    if (missingWarned_.insert(clip).second)
      engine_.log().write("Warning: audio clip '" + clip + "' played on '" +
                          source.gameObject().path() + "' " + what);
  };
  if (!registered_.contains(clip)) {
    if (!sceneClip(engine_, clip)) {
      warn("is not among the scene's assets; nothing plays");
    } else if (const ClipFile* file = clipFile(clip); file && !file->playable()) {
      // A broken file does not stop the play when the scene gives a length: the clip runs for that
      // time in silence.
      warn(file->problem + (length ? "; it plays silent" : "; nothing plays"));
    }
  }
  return length;
}

void AudioSystem::setMasterVolume(float volume) {
  if (!(volume >= 0)) volume = 0;  // also NaN
  // Compared after the clamp, so setting -1 while the volume is 0 records no event.
  if (volume == master_) return;
  master_ = volume;
  publish(AudioEvent{engine_.time().time, AudioEventKind::MasterVolume, {}, {}, volume});
}

void AudioSystem::record(AudioEventKind kind, const Component& source, const std::string& clip,
                         float volume) {
  publish(AudioEvent{engine_.time().time, kind, source.gameObject().path(), clip, volume});
}

void AudioSystem::publish(AudioEvent event) {
  // Stored before the observer runs, so an observer reading events() finds this event last. The
  // reference it gets points into the vector and is good only until the next event or a clear.
  events_.push_back(std::move(event));
  if (observer_) observer_(events_.back());
}

// Does not look for duplicates. A source listed twice would advance twice a frame, so the caller
// must enlist it once.
void AudioSystem::enlist(AudioSource& source) { sources_.push_back(source.ref()); }

void AudioSystem::animate(float dt) {
  if (!(dt > 0)) return;
  const std::uint64_t frame = engine_.time().frameCount;
  for (const ComponentRef& r : sources_) {
    auto* s = static_cast<AudioSource*>(engine_.get(r));
    if (!s) {
      // Only flagged here, since erasing from sources_ inside this loop would invalidate its
      // iterators; endOfFrame does the erasing.
      compact_ = true;
      continue;
    }
    if (s->sounding()) s->advance(dt, frame);
  }
}

const AudioSource* AudioSystem::sounding(ComponentRef ref) const {
  const auto* s = static_cast<const AudioSource*>(engine_.get(ref));
  return s && s->sounding() ? s : nullptr;
}

AudioSystem::Pose AudioSystem::listenerPose() const {
  for (const ComponentRef& r : listeners_)
    if (const Component* l = engine_.get(r)) {
      const GameObject& o = l->gameObject();
      return {o.position(), o.rotation()};
    }
  if (const GameObject* camera = mainCamera(engine_))
    return {camera->position(), camera->rotation()};
  return {};
}

void AudioSystem::addListener(const AudioListener& listener) {
  listeners_.push_back(listener.ref());
}

void AudioSystem::removeListener(const AudioListener& listener) {
  const ComponentRef ref = listener.ref();
  // Also sweeps out listeners that no longer exist, while the rest keep their order, which
  // listenerPose relies on to pick the first.
  std::erase_if(listeners_, [&](ComponentRef r) { return r == ref || !engine_.get(r); });
}

void AudioSystem::endOfFrame() {
  if (compact_) {
    compact_ = false;
    std::erase_if(sources_, [this](ComponentRef r) { return engine_.get(r) == nullptr; });
  }
  if (output_) output_->update(*this);
}

void AudioSystem::sceneUnloading() { missingWarned_.clear(); }

void AudioSystem::sceneStarted() {
  // Gives the output the new scene's state without waiting for the first endOfFrame.
  if (output_) output_->update(*this);
}

void AudioListener::onEnable() {
  if (AudioSystem* s = engine().system<AudioSystem>()) s->addListener(*this);
}

void AudioListener::onDisable() {
  if (AudioSystem* s = engine().system<AudioSystem>()) s->removeListener(*this);
}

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
  // Checked before the object is created, so an unknown clip leaves nothing behind in the scene.
  if (!length) {
    engine.log().write("Warning: playClipAtPoint('" + clip +
                       "'): the clip is not among the scene's assets; nothing plays");
    return nullptr;
  }
  GameObject& object = engine.createObject("One shot audio");
  object.setPosition(position);
  auto* source = object.addComponent<AudioSource>();
  // Turned off because the explicit play below starts the clip; a later enable would otherwise
  // start it again.
  source->playOnAwake = false;
  source->clip = clip;
  source->volume = volume;
  source->spatialBlend = 1;
  source->play();
  // The delay is the clip's length at pitch 1. If a caller sets the returned source's pitch to
  // 0.5, a 3 s clip needs 6 s but its object still goes after 3.
  engine.destroy(object, *length);
  return &object;
}

}  // namespace platform
