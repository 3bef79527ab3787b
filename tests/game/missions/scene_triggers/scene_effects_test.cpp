// The one-shot effects: the flashlight pick-up, the breaking wall, the jump scare, the time
// scale reset on scene set-up and the named-routine demonstration.

#include "game/missions/scene_triggers/scene_effects.h"

#include <gtest/gtest.h>

#include "../../../platform/core/test_support.h"
#include "game/missions/mission_scene.h"
#include "platform/audio/audio_source.h"

namespace {

using namespace mission_testing;
using game::CorroutineExamples;
using game::DestroyWall;
using game::Flashlight;
using game::Jumpscare;
using game::PlayAnim;

// Checks scene effects that act once, by placing a component on a trigger box at the origin,
// moving a body into it and stepping the engine. Results are read from object active states, from
// references that turn false once their object is destroyed, and from the audio events and log.
// Frames last 1/60 s while physics steps last 0.02 s, so the tests allow a couple of frames for a
// contact to be seen. The PlayAnim test builds its own engine because it needs two scenes and a
// load between them.
constexpr Vec3 kInside{0, 0, 0};

class EffectScene : public MissionScene {};

TEST_F(EffectScene, TheFlashlightNeedsUseThenPlaysItsSoundSwitchesAndGoes) {
  audio->registerClip("click", 0.5f);
  // The two targets start in opposite states, so one firing has to switch the first on and the
  // second off.
  GameObject& light = plain("Light", false);
  GameObject& hint = plain("Hint", true);
  GameObject& o = triggerBox("Flashlight", {0, 0, 0});
  add<Flashlight>(o, [&](Flashlight& f) {
    f.pickupSound = "click";
    f.ObjTrigger = light.ref();
    f.ObjTrigger2 = hint.ref();
  });
  // Taken while the object exists, because o must not be used after the flashlight has removed
  // itself.
  const ObjectRef self = o.ref();
  body("Zombie", "Enemy", kInside);  // any collider will do
  // Ten frames of contact without Use show that touching alone does not fire it.
  frames(10);
  EXPECT_FALSE(light.activeSelf());
  input->press("Use");
  frames(2);
  EXPECT_TRUE(light.activeSelf());
  EXPECT_FALSE(hint.activeSelf());
  EXPECT_FALSE(self);
  ASSERT_FALSE(audio->events().empty());
  EXPECT_EQ(audio->events().front().clip, "click");
  // The sound plays on an object of its own at the scene root, so it does not depend on the
  // flashlight that is being removed.
  EXPECT_EQ(audio->events().front().objectPath, "/One shot audio");
}

TEST_F(EffectScene, TheWallGoesTenSecondsAfterTheFirstUseStepHoweverLongUseIsHeld) {
  GameObject& rubble = plain("Rubble", false);
  GameObject& wall = plain("Wall", true);
  GameObject& o = triggerBox("Breakable");
  add<DestroyWall>(o, [&](DestroyWall& d) {
    d.ObjTrigger = rubble.ref();
    d.Obj2Trigger = wall.ref();
  });
  const ObjectRef rubbleRef = rubble.ref(), wallRef = wall.ref();
  body("Player", "Player", kInside);
  frames(3);
  input->press("Use");
  // Negative means not seen yet. The loop then stores the time of the latest physics step once the
  // rubble appears, so the wait is measured from the step that fired.
  double firstStep = -1;
  for (int i = 0; i < 10 && firstStep < 0; ++i) {
    frames(1);
    if (rubble.activeSelf()) firstStep = engine.time().fixedTime;
  }
  ASSERT_GE(firstStep, 0);
  // Use stays down, so the trigger keeps meeting its condition. If that restarted the wait, both
  // objects would still exist at the 10.02 s check.
  until(firstStep + 9.9);  // still held all along
  EXPECT_TRUE(rubbleRef);
  EXPECT_TRUE(wallRef);
  // Ten seconds plus one 0.02 s physics step.
  until(firstStep + 10.02);
  EXPECT_FALSE(rubbleRef);
  EXPECT_FALSE(wallRef);
  frames(5);  // nothing left to switch
  EXPECT_TRUE(o.ref());
}

class JumpscareScene : public MissionScene {
 protected:
  Jumpscare& makeScare(bool hasPlayed) {
    audio->registerClip("scream", 1);
    // Starts visible so that the test can see the scare hide it on creation.
    scary = &plain("Scary", true);
    GameObject& o = triggerBox("Scare");
    add<AudioSource>(o, [](AudioSource& s) {
      s.clip = "scream";
      // Without this the source could play by itself and plays() would count a start the scare did
      // not cause.
      s.playOnAwake = false;
    });
    return add<Jumpscare>(o, [&](Jumpscare& j) {
      j.ScaryEmpty = scary->ref();
      j.DisplayTime = 2;
      j.hasPlayed = hasPlayed;
      j.triggerHit = true;  // cleared when created
    });
  }
  int plays() const {
    int n = 0;
    // The comparison adds 1 for a Play event and 0 for any other kind.
    for (const AudioEvent& e : audio->events()) n += e.kind == AudioEventKind::Play;
    return n;
  }
  // Set by makeScare() and null before it. The scare hides this object rather than destroying it,
  // so the pointer stays usable.
  GameObject* scary = nullptr;
};

TEST_F(JumpscareScene, PlaysOnceInTheFrameAfterTheEntryAndHidesAfterItsTime) {
  Jumpscare& scare = makeScare(false);
  EXPECT_FALSE(scary->activeSelf());
  EXPECT_FALSE(scare.triggerHit);
  GameObject& npc = body("Zombie", "Enemy");
  frames(3);
  EXPECT_EQ(plays(), 0);
  npc.setPosition(kInside);
  // The entry is recorded in a physics step and the sound starts in the following frame, hence two
  // frames.
  frames(2);
  EXPECT_TRUE(scare.hasPlayed);
  EXPECT_TRUE(scary->activeSelf());
  EXPECT_EQ(plays(), 1);
  // DisplayTime is 2 s: at 1.9 s the object must still show, and 0.2 s later, at 2.1 s, it must be
  // hidden.
  seconds(1.9);
  EXPECT_TRUE(scary->activeSelf());
  seconds(0.2);
  EXPECT_FALSE(scary->activeSelf());
  // Leaving first makes the next move a new entry, which hasPlayed must then block.
  npc.setPosition(kFarAway);
  frames(2);
  npc.setPosition(kInside);
  seconds(3);
  EXPECT_EQ(plays(), 1);
  EXPECT_FALSE(scary->activeSelf());
}

// The entry still sets triggerHit. It is hasPlayed, already true from the level, that holds back
// both the sound and the object.
TEST_F(JumpscareScene, AScareMarkedPlayedInTheLevelNeverPlays) {
  Jumpscare& scare = makeScare(true);
  GameObject& player = body("Player", "Player");
  frames(2);
  player.setPosition(kInside);
  seconds(1);
  EXPECT_TRUE(scare.triggerHit);
  EXPECT_FALSE(scary->activeSelf());
  EXPECT_EQ(plays(), 0);
}

TEST(PlayAnimScene, SettingUpASceneWithItRestoresNormalSpeed) {
  testing_support::LambdaScenes scenes;
  scenes.add("Failed", [](Engine& e) { e.createObject("Screen"); });
  scenes.add("Next", [](Engine& e) {
    GameObject& o = e.createObject("Director");
    o.addComponent<PlayAnim>();
  });
  EngineConfig config;
  config.registry = &missionRegistry();
  Engine engine(std::move(config));
  // The engine gets a copy of scenes, so both scenes have to be added before this line.
  engine.setSceneSource(std::make_shared<testing_support::LambdaScenes>(scenes));
  ASSERT_TRUE(engine.loadSceneNow("Failed"));
  // Zero stops game time. The Failed scene has no PlayAnim, so the value survives a frame there.
  engine.setTimeScale(0);
  engine.runFrame(kFrame);
  EXPECT_EQ(engine.timeScale(), 0.0f);
  // Unlike loadSceneNow(), this only requests the load, and the next runFrame() carries it out.
  engine.loadScene("Next");
  engine.runFrame(kFrame);
  EXPECT_EQ(engine.sceneName(), "Next");
  EXPECT_EQ(engine.timeScale(), 1.0f);
  const double before = engine.time().time;
  engine.runFrame(kFrame);
  EXPECT_GT(engine.time().time, before);
}

class CoroutineScene : public MissionScene {
 protected:
  // Each call is one complete press: the frame after the release lets the button be seen as up
  // before the next call.
  void pressFire() {
    input->press("Fire");
    frames(1);
    input->release("Fire");
    frames(1);
  }
  // The digits logged so far with the game time of each.
  std::vector<std::pair<std::string, double>> digits() {
    std::vector<std::pair<std::string, double>> out;
    for (const LogLine& l : engine.log().lines())
      if (l.text == "1" || l.text == "2" || l.text == "3") out.emplace_back(l.text, l.time);
    return out;
  }
};

TEST_F(CoroutineScene, TheSecondFirePressStartsTheCountAndTheThirdStopsItEvenAfterARestart) {
  GameObject& o = plain("Demo");
  auto& demo = add<CorroutineExamples>(o);
  frames(2);
  pressFire();  // the first press only flips the switch
  EXPECT_TRUE(demo.startCou);
  seconds(2);
  EXPECT_TRUE(digits().empty());

  // Pressed by hand instead of through pressFire(), so that the time can be taken in the very
  // frame of the press.
  input->press("Fire");
  frames(1);
  const double pressed = engine.time().time;
  input->release("Fire");
  // Stops between the fourth digit, due at 4 s, and the fifth, due at 5 s.
  until(pressed + 4.5);
  const auto seen = digits();
  ASSERT_EQ(seen.size(), 4u);
  const char* expected[] = {"1", "2", "3", "1"};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, expected[i]);
    // Digit i is due i + 1 seconds after the press, so the second "1" comes at 4 s, one second
    // after the "3". The tolerance is one and a half frames, or 0.025 s.
    EXPECT_NEAR(seen[i].second - pressed, static_cast<double>(i + 1), 1.5 / 60) << i;
  }
  pressFire();  // stops the count that restarted itself
  // A count still running would log several more digits in five seconds.
  seconds(5);
  EXPECT_EQ(digits().size(), 4u);
  EXPECT_TRUE(demo.startCou);
}

TEST(EffectClasses, AreRegisteredWithTheirFields) {
  // Field order is part of the check, since the lists are compared as vectors.
  const std::pair<const char*, std::vector<std::string>> expected[] = {
      {"Flashlight", {"pickupSound", "ObjTrigger", "ObjTrigger2"}},
      {"DestroyWall", {"ObjTrigger", "Obj2Trigger"}},
      {"Jumpscare", {"ScaryEmpty", "hasPlayed", "triggerHit", "DisplayTime"}},
      {"PlayAnim", {}},
      {"CorroutineExamples", {"startCou"}},
  };
  for (const auto& [name, fields] : expected) {
    const ClassInfo* info = missionRegistry().find(name);
    ASSERT_NE(info, nullptr) << name;
    std::vector<std::string> got;
    for (const FieldInfo& f : info->fields) got.push_back(f.name);
    EXPECT_EQ(got, fields) << name;
  }
  EXPECT_EQ(missionRegistry().find("Flashlight")->field("pickupSound")->use, FieldUse::AudioClip);
}

}  // namespace
