// The legacy clip player: play, cross-fade, stop, clip ends, automatic play and its checks.

#include <gtest/gtest.h>

#include "animation_test_support.h"

using namespace platform;
using namespace anim_test;

namespace {

struct PlayerRig : Rig {
  Animation* player = nullptr;
  PlayerRig() {
    player = object->addComponent<Animation>();
    // Each entry is a name, a length in seconds and whether it loops. Open, at half a second, is
    // the only clip that can end by itself, after 30 frames.
    player->clips = {{"Idle", 2, true}, {"Walk", 1, true}, {"Open", 0.5f, false}};
  }
};

}  // namespace

TEST(AnimationPlayer, PlayStopsTheOthersAndAClipThatDoesNotLoopEndsByItself) {
  PlayerRig r;
  ASSERT_TRUE(r.player->play("Idle"));
  r.frames(10);
  ASSERT_TRUE(r.player->play("Open"));
  EXPECT_FALSE(r.player->isPlaying("Idle"));
  EXPECT_TRUE(r.player->isPlaying("Open"));
  EXPECT_FLOAT_EQ(r.player->weight("Open"), 1);
  // One frame short of Open's end.
  r.frames(29);
  EXPECT_TRUE(r.player->isPlaying());
  r.frames(1);  // 0.5 s
  EXPECT_FALSE(r.player->isPlaying("Open"));
  EXPECT_FALSE(r.player->isPlaying());
}

TEST(AnimationPlayer, PlayingAClipThatPlaysGoesOnWithoutRewinding) {
  PlayerRig r;
  r.player->play("Walk");
  r.frames(30);
  // The second call must keep the half-second already played; a rewind would put the time back to
  // 0.
  r.player->play("Walk");
  EXPECT_NEAR(r.player->time("Walk"), 0.5, 1e-4);
  // 75 frames are 1.25 s. A clip's time wraps at its length, so 0.25 is left, unlike an Animator's
  // normalised time, which goes on growing.
  r.frames(45);  // loops past its 1-second end
  EXPECT_TRUE(r.player->isPlaying("Walk"));
  EXPECT_NEAR(r.player->time("Walk"), 0.25, 1e-4);
}

TEST(AnimationPlayer, CrossFadeFadesTheOthersOutAndThenStopsThem) {
  PlayerRig r;
  r.player->play("Idle");
  r.player->play("Walk");
  r.player->crossFade("Idle", 1.0f);  // Walk was the one playing
  // Returns to Walk before the fade to Idle has advanced. play stops Idle outright, so the next
  // fade starts with Walk alone at full weight.
  r.player->play("Walk");
  r.frames(5);
  ASSERT_TRUE(r.player->crossFade("Open", 0.3f));
  // Nine of the 18 frames in a 0.3-second fade. The weights change evenly, so both clips stand at
  // one half.
  r.frames(9);
  EXPECT_TRUE(r.player->isPlaying("Walk"));
  EXPECT_TRUE(r.player->isPlaying("Open"));
  EXPECT_NEAR(r.player->weight("Walk"), 0.5, 1e-3);
  EXPECT_NEAR(r.player->weight("Open"), 0.5, 1e-3);
  // At the end of the fade Walk must be stopped, not merely left at weight 0.
  r.frames(9);  // 0.3 s
  EXPECT_FALSE(r.player->isPlaying("Walk"));
  EXPECT_FALSE(r.player->isPlaying("Idle"));
  EXPECT_TRUE(r.player->isPlaying("Open"));
  EXPECT_FLOAT_EQ(r.player->weight("Open"), 1);
}

TEST(AnimationPlayer, StopOneOrAllAndUnknownClipsOnlyWarn) {
  PlayerRig r;
  // Two cross-fades with no frame between them leave both clips playing, which is what stopping
  // just one of them needs.
  r.player->crossFade("Idle", 0.3f);
  r.player->crossFade("Walk", 0.3f);
  r.player->stop("Walk");
  EXPECT_TRUE(r.player->isPlaying("Idle"));
  EXPECT_FALSE(r.player->isPlaying("Walk"));
  r.player->stop();
  EXPECT_FALSE(r.player->isPlaying());
  EXPECT_FALSE(r.player->play("Dance"));
  EXPECT_FALSE(r.player->crossFade("Dance"));
  EXPECT_FALSE(r.player->isPlaying("Dance"));
  EXPECT_TRUE(r.engine.log().contains(
      "Warning: Animation on '/Model': crossFade(\"Dance\"): no such clip; nothing changes"));
}

TEST(AnimationPlayer, OperationsByNameAndAutomaticPlayOfTheDefaultClip) {
  Rig r;
  const ClassRegistry& reg = ClassRegistry::instance();
  GameObject& tmpl = r.engine.createTemplate("Door");
  auto* t = static_cast<Animation*>(tmpl.addComponent(reg.create("Animation", nullptr)));
  t->clips = {{"Closed", 1, true}, {"Open", 1, false}};
  // Nobody calls play on the copy: instantiating the template must start this clip.
  t->clip = "Closed";
  GameObject* door = r.engine.instantiate(tmpl, Vec3{}, Quat{});
  auto* player = door->getComponent<Animation>();
  EXPECT_TRUE(player->isPlaying("Closed"));
  std::string error;
  // Only the clip's name is passed, so the fade takes its default length of 0.3 s, or 18 frames.
  ASSERT_TRUE(reg.invoke(*player, "CrossFade", Value("Open"), &error)) << error;
  r.frames(18);  // the default fade, 0.3 s
  EXPECT_FALSE(player->isPlaying("Closed"));
  EXPECT_TRUE(player->isPlaying("Open"));
  ASSERT_TRUE(reg.invoke(*player, "Play", Value(""), &error)) << error;  // the default clip
  EXPECT_TRUE(player->isPlaying("Closed"));
  EXPECT_EQ(r.engine.sendMessage(*door, "Stop"), 1);
  EXPECT_FALSE(player->isPlaying());
}

TEST(AnimationPlayer, LevelDataChecks) {
  registerClasses();
  const ClassInfo* info = ClassRegistry::instance().find("Animation");
  ASSERT_NE(info, nullptr);
  Animation a;
  a.clips = {{"Idle", 1, true}};
  a.clip = "Idle";
  EXPECT_EQ(info->validate(a), "");
  a.clip = "Idel";
  EXPECT_EQ(info->validate(a), "Animation: default clip 'Idel' is not one of its clips");
  // Removes the wrong default first, so the repeated name is the only fault left to report.
  a.clip.clear();
  // Length and looping differ from the first entry: clips count as duplicates by name alone.
  a.clips.push_back({"Idle", 2, false});
  EXPECT_EQ(info->validate(a), "Animation: clip 'Idle' is declared twice");
}
