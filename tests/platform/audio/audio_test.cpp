// Audio sources in game time, one-shots, sounds at a point, the record of what played and
// the master volume across scene loads.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Scenes built by lambdas, with a clip list of their own.
class TinyScenes : public SceneSource {
 public:
  // The name is copied into the list before it is moved into the map; the other way round, the
  // list would get a moved-from string. Returns the object so that calls can be chained.
  TinyScenes& add(std::string name, std::function<void(Engine&)> build) {
    list_.push_back(name);
    builders_[std::move(name)] = std::move(build);
    return *this;
  }
  const std::vector<std::string>& buildList() const override { return list_; }
  // The name must have been added before, as at() throws for an unknown one. The error string is
  // left untouched because a build here always reports success.
  bool build(Engine& e, const std::string& name, std::string*) override {
    builders_.at(name)(e);
    return true;
  }
  // Points into this object, so the answer holds only while the scene source lives.
  const SceneAssets* assets() const override { return &assets_; }
  SceneAssets assets_;

 private:
  std::vector<std::string> list_;
  std::map<std::string, std::function<void(Engine&)>> builders_;
};

struct AudioRig {
  Engine engine;
  // A reference obtained from the engine, which must therefore be declared, and so constructed,
  // before it.
  AudioSystem& audio;
  GameObject* object;
  AudioSource* source;
  AudioRig() : audio(installAudio(engine)) {
    registerAudioClasses(ClassRegistry::instance());
    // No scene is loaded in this rig, so the clips and their lengths in seconds are handed to the
    // audio system directly.
    audio.registerClip("step", 1.0f);
    audio.registerClip("theme", 2.0f);
    object = &engine.createObject("Npc");
    source = object->addComponent<AudioSource>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
  }
};

}  // namespace

TEST(AudioSource, ClipSoundsForItsLengthOverPitchInGameTime) {
  struct Case {
    float pitch;
    int framesSounding;  // the clip ends in the frame after these
  };
  // A one-second clip lasts 1 / |pitch| seconds: 60 frames at pitch 1, 30 at 2 and 120 at 0.5,
  // each less one here. A pitch of -1 lasts as long as 1, so only the size counts.
  for (const Case c : {Case{1, 59}, Case{2, 29}, Case{0.5f, 119}, Case{-1, 59}}) {
    SCOPED_TRACE(c.pitch);
    AudioRig r;
    r.source->clip = "step";
    r.source->pitch = c.pitch;
    r.source->play();
    EXPECT_TRUE(r.source->isPlaying());
    r.frames(c.framesSounding);
    EXPECT_TRUE(r.source->isPlaying());
    r.frames(1);
    EXPECT_FALSE(r.source->isPlaying());
    // A clip that has ended reports time 0, not its full length.
    EXPECT_FLOAT_EQ(r.source->time(), 0);
  }
}

TEST(AudioSource, LoopingClipGoesRoundAndTimeScaleZeroHoldsIt) {
  AudioRig r;
  r.source->clip = "theme";
  r.source->loop = true;
  r.source->play();
  // 2.5 s into a 2-second loop leaves the position at 0.5 s.
  r.frames(150);  // 2.5 s
  EXPECT_TRUE(r.source->isPlaying());
  EXPECT_NEAR(r.source->time(), 0.5, 1e-4);
  r.engine.setTimeScale(0);
  // A hundred frames with time stopped must not move the position, though the source still counts
  // as playing.
  r.frames(100);
  EXPECT_NEAR(r.source->time(), 0.5, 1e-4);
  r.source->stop();
  EXPECT_FALSE(r.source->isPlaying());
}

TEST(AudioSource, OneShotsOverlapEachOtherAndTheClip) {
  AudioRig r;
  r.source->volume = 0.7f;
  r.source->clip = "theme";
  r.source->play();
  // The scale multiplies the source's volume: 0.7 * 0.5 gives the 0.35 recorded below.
  r.source->playOneShot("step", 0.5f);
  r.frames(30);
  // Begins at 0.5 s while the first is half-way through. The one-second shots therefore end at 1 s
  // and 1.5 s, and the clip under them at 2 s.
  r.source->playOneShot("step");
  EXPECT_EQ(r.source->oneShotCount(), 2u);
  r.frames(30);  // the first one-shot has played its second
  EXPECT_EQ(r.source->oneShotCount(), 1u);
  r.frames(30);
  EXPECT_EQ(r.source->oneShotCount(), 0u);
  EXPECT_TRUE(r.source->isPlaying());  // the 2-second clip still sounds
  r.frames(30);
  EXPECT_FALSE(r.source->isPlaying());
  const auto& ev = r.audio.events();
  // Three starts and nothing else: a sound that simply runs out adds no event.
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].kind, AudioEventKind::Play);
  EXPECT_EQ(ev[0].clip, "theme");
  EXPECT_EQ(ev[0].objectPath, "/Npc");
  EXPECT_FLOAT_EQ(ev[0].volume, 0.7f);
  EXPECT_EQ(ev[1].kind, AudioEventKind::OneShot);
  EXPECT_FLOAT_EQ(ev[1].volume, 0.35f);
  EXPECT_EQ(ev[2].kind, AudioEventKind::OneShot);
  EXPECT_NEAR(ev[2].time, 0.5, 1e-4);
}

TEST(AudioSource, StopSilencesEverythingAndIsRecordedOnlyWhenSomethingSounded) {
  std::vector<std::string> timeline;  // outlives the engine, whose teardown stops the source
  AudioRig r;
  r.audio.setObserver([&](const AudioEvent& e) {
    timeline.push_back(std::string(audioEventKindName(e.kind)) + " " + e.clip);
  });
  // Nothing is sounding yet, so this call must leave no trace in the timeline.
  r.source->stop();
  r.source->clip = "theme";
  r.source->play();
  r.source->playOneShot("step");
  r.frames(5);
  // One stop ends both the clip and the one-shot, and is recorded once.
  EXPECT_EQ(r.engine.sendMessage(*r.object, "Stop"), 1);
  EXPECT_FALSE(r.source->isPlaying());
  EXPECT_EQ(r.source->oneShotCount(), 0u);
  r.source->stop();
  // The stop event carries no clip name, which is why its text ends in a space.
  EXPECT_EQ(timeline, (std::vector<std::string>{"play theme", "one-shot step", "stop "}));
  EXPECT_EQ(r.engine.sendMessage(*r.object, "Play"), 1);
  EXPECT_TRUE(r.source->isPlaying());
}

TEST(AudioSource, MissingClipsWarnAndPlayNothing) {
  AudioRig r;
  r.source->clip = "scream";
  r.source->play();
  r.source->play();
  // The same missing clip by the other route. All three attempts share one warning.
  r.source->playOneShot("scream");
  EXPECT_FALSE(r.source->isPlaying());
  EXPECT_TRUE(r.audio.events().empty());
  EXPECT_TRUE(r.engine.log().contains(
      "Warning: audio clip 'scream' played on '/Npc' is not among the scene's assets; nothing "
      "plays"));
  EXPECT_EQ(r.engine.log().lines().size(), 1u);  // once per clip
  // The clip is now a known one, so being disabled is the only reason left for silence.
  r.source->setEnabled(false);
  r.source->clip = "step";
  r.source->play();
  EXPECT_FALSE(r.source->isPlaying());
  EXPECT_TRUE(
      r.engine.log().contains("Warning: AudioSource.play on '/Npc': the source is "
                              "disabled or its object inactive; nothing plays"));
}

TEST(AudioSource, PlaysOnEnableFromTheSceneAssetsAndFallsSilentWhenDeactivated) {
  Engine engine;
  AudioSystem& audio = installAudio(engine);
  registerAudioClasses(ClassRegistry::instance());
  auto scenes = std::make_shared<TinyScenes>();
  // Here the clip's length comes from the scene source's assets; the test registers no clip by
  // hand.
  scenes->assets_.audio = {{"ambience", 3.0f}};
  scenes->add("level1", [](Engine& e) {
    auto* s = e.createObject("LevelSound").addComponent<AudioSource>();
    // Set after the component is attached, so playing on enable must wait until the builder has
    // filled the fields in.
    s->clip = "ambience";
    s->loop = true;
  });
  engine.setSceneSource(scenes);
  ASSERT_TRUE(engine.loadSceneNow("level1"));
  GameObject* sound = engine.findPath("/LevelSound");
  auto* s = sound->getComponent<AudioSource>();
  EXPECT_TRUE(s->isPlaying());
  engine.runFrame(kFrame);
  // Deactivating counts as a stop and is recorded as one; reactivating then records a second play.
  sound->setActive(false);
  EXPECT_FALSE(s->isPlaying());
  sound->setActive(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0);  // it starts over
  const auto& ev = audio.events();
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].kind, AudioEventKind::Play);
  EXPECT_EQ(ev[1].kind, AudioEventKind::Stop);
  EXPECT_EQ(ev[2].kind, AudioEventKind::Play);
}

TEST(AudioSource, ClipAtAPointPlaysFromATemporaryObjectDestroyedAfterTheClip) {
  AudioRig r;
  r.frames(1);
  GameObject* shot = playClipAtPoint(r.engine, "step", Vec3{1, 2, 3}, 0.8f);
  ASSERT_NE(shot, nullptr);
  // Kept because the object is destroyed later: a reference can still be asked for then, while the
  // raw pointers must not be used.
  const ObjectRef ref = shot->ref();
  EXPECT_EQ(shot->name(), "One shot audio");
  EXPECT_FLOAT_EQ(shot->position().y, 2);
  auto* s = shot->getComponent<AudioSource>();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->spatialBlend, 1);
  // 59 of the clip's 60 frames: object and sound must both still be there.
  r.frames(59);
  ASSERT_NE(r.engine.get(ref), nullptr);
  EXPECT_TRUE(s->isPlaying());
  r.frames(1);
  EXPECT_EQ(r.engine.get(ref), nullptr);
  ASSERT_EQ(r.audio.events().size(), 1u);
  EXPECT_EQ(r.audio.events()[0].objectPath, "/One shot audio");
  EXPECT_FLOAT_EQ(r.audio.events()[0].volume, 0.8f);
  // Counted before the failing call, to show that an unknown clip leaves no temporary object
  // behind.
  const std::size_t objects = r.engine.objectCount();
  EXPECT_EQ(playClipAtPoint(r.engine, "nothing", Vec3{}), nullptr);
  EXPECT_EQ(r.engine.objectCount(), objects);
}

TEST(AudioListener, MasterVolumeOutlivesASceneLoad) {
  Engine engine;
  AudioSystem& audio = installAudio(engine);
  registerAudioClasses(ClassRegistry::instance());
  auto scenes = std::make_shared<TinyScenes>();
  scenes->add("menu", [](Engine& e) { e.createObject("Camera").addComponent<AudioListener>(); });
  scenes->add("level1", [](Engine& e) { e.createObject("Camera").addComponent<AudioListener>(); });
  engine.setSceneSource(scenes);
  ASSERT_TRUE(engine.loadSceneNow("menu"));
  EXPECT_FLOAT_EQ(AudioListener::volume(engine), 1);
  AudioListener::setVolume(engine, 0.3f);
  // Unlike loadSceneNow above, this load is given a frame to be carried out before the scene's
  // name is checked.
  engine.loadScene("level1");
  engine.runFrame(kFrame);
  ASSERT_EQ(engine.sceneName(), "level1");
  EXPECT_FLOAT_EQ(audio.masterVolume(), 0.3f);
  EXPECT_FLOAT_EQ(AudioListener::volume(engine), 0.3f);
  // Negative volumes are held at 0.
  AudioListener::setVolume(engine, -2);
  EXPECT_FLOAT_EQ(audio.masterVolume(), 0);
  // One event for each setVolume call; neither reading the volume nor loading a scene adds one.
  ASSERT_EQ(audio.events().size(), 2u);
  EXPECT_EQ(audio.events()[0].kind, AudioEventKind::MasterVolume);
  EXPECT_FLOAT_EQ(audio.events()[0].volume, 0.3f);
}

TEST(AudioSource, RegisteredFieldsAndDefaults) {
  registerAudioClasses(ClassRegistry::instance());
  const ClassInfo* info = ClassRegistry::instance().find("AudioSource");
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->field("clip"), nullptr);
  EXPECT_EQ(info->field("clip")->use, FieldUse::AudioClip);
  struct Expect {
    const char* field;
    Value value;
  };
  for (const Expect& e :
       {Expect{"volume", 1.0}, Expect{"pitch", 1.0}, Expect{"spatialBlend", 0.0},
        Expect{"dopplerLevel", 1.0}, Expect{"maxDistance", 500.0},
        Expect{"rolloffMode", "Logarithmic"}, Expect{"playOnAwake", true}, Expect{"loop", false},
        Expect{"mute", false}, Expect{"bypassEffects", false}}) {
    SCOPED_TRACE(e.field);
    const FieldInfo* f = info->field(e.field);
    ASSERT_NE(f, nullptr);
    // Compared as text, so numbers, flags and the named rolloff mode can share one table.
    EXPECT_EQ(info->defaultValue(*f).toString(), e.value.toString());
  }
  EXPECT_NE(info->op("Play"), nullptr);
  EXPECT_NE(info->op("Stop"), nullptr);
  EXPECT_NE(ClassRegistry::instance().find("AudioListener"), nullptr);
}

// Checks that the frame in which a sound starts does not count towards its length, both for a
// source's clip and for a temporary object.
TEST(AudioSource, SoundStartedDuringAFrameEndsWhenGameTimeHasMovedItsLengthOn) {
  // Started by game code in the first frame's update, before the audio phase of that frame.
  struct Starter : Component {
    ObjectRef shot;
    void update() override {
      // Lets the sounds start only in the first frame; update runs in every later one too.
      if (engine().time().frameCount != 1) return;
      gameObject().getComponent<AudioSource>()->play();
      // playClipAtPoint returns null for an unknown clip, so this use relies on the rig having
      // registered "step".
      shot = playClipAtPoint(engine(), "step", Vec3{})->ref();
    }
  };
  AudioRig r;
  r.source->clip = "step";
  auto* starter = r.object->addComponent<Starter>();
  r.frames(1);
  ASSERT_TRUE(r.source->isPlaying());
  r.frames(59);  // game time 1 s: the sounds began at 1/60 s
  EXPECT_TRUE(r.source->isPlaying());
  EXPECT_NE(r.engine.get(starter->shot), nullptr);
  // Begun at 1/60 s, the one-second sounds end at 61/60 s, in frame 61. Had the starting frame
  // counted, they would have ended in frame 60.
  r.frames(1);
  EXPECT_FALSE(r.source->isPlaying());
  EXPECT_EQ(r.engine.get(starter->shot), nullptr);  // sound and object end together
}
