// The world's feedback on shots and deaths: what a round leaves (flash, tracer, spark, mark)
// and for how long, the player's rounds from the barrel in hand, fixed pools that never
// grow, the dead lying on after their objects are gone, and a new scene starting clean.

#include "front/world_effects.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/weapon_report.h"

namespace front {
namespace {

platform::ShotReport round(platform::ObjectRef shooter, bool struck, bool bullet = true) {
  return {shooter, "Rifle", {0, 1.6f, 0}, {0, 0, 1}, {0, 1.6f, 10}, struck, bullet};
}

std::size_t shapes(const DrawList& l) { return l.solid.size() + l.seeThrough.size(); }

TEST(WorldEffects, ARoundFlashesStreaksAndMarksWhereItStruck) {
  WorldEffects fx;
  fx.shot(round({}, true), 0);
  DrawList early;
  fx.addTo(early, 0.01f, {}, std::nullopt);
  // The flash and its glow, the tracer, the spark, the mark.
  EXPECT_EQ(shapes(early), 5u);
  DrawList later;
  fx.addTo(later, 1, {}, std::nullopt);
  EXPECT_EQ(shapes(later), 1u) << "only the mark is left";
  EXPECT_EQ(fx.liveShots(0.0899f), 1u);
  EXPECT_EQ(fx.liveShots(0.09f), 0u);
  EXPECT_EQ(fx.liveMarks(3.99f), 1u);
  EXPECT_EQ(fx.liveMarks(4.0f), 0u);

  // A round that met nothing leaves no mark; a blade's swing or a throw leaves nothing.
  WorldEffects quiet;
  quiet.shot(round({}, false), 0);
  quiet.shot(round({}, true, false), 0);
  EXPECT_EQ(quiet.liveShots(0.01f), 1u);
  EXPECT_EQ(quiet.liveMarks(0.01f), 0u);
}

TEST(WorldEffects, ThePlayersRoundLeavesTheBarrelInHand) {
  platform::Engine engine;
  platform::GameObject& player = engine.createObject("Player");
  WorldEffects fx;
  fx.shot(round(player.ref(), false), 0);
  DrawList l;
  const Vec3 muzzle{0.2f, 1.4f, 0.7f};
  fx.addTo(l, 0.01f, player.ref(), muzzle);
  ASSERT_FALSE(l.solid.empty());
  // The flash is the first thing drawn, at the barrel.
  const Mat4& flash = l.solid.front().model;
  EXPECT_NEAR(flash.m[0][3], muzzle.x, 1e-5f);
  EXPECT_NEAR(flash.m[1][3], muzzle.y, 1e-5f);
  EXPECT_NEAR(flash.m[2][3], muzzle.z, 1e-5f);
}

TEST(WorldEffects, ThePoolsHoldTheLatestAndNeverGrow) {
  WorldEffects fx;
  for (int i = 0; i < 500; ++i) fx.shot(round({}, true), 0);
  EXPECT_EQ(fx.liveShots(0.01f), WorldEffects::kShots);
  EXPECT_EQ(fx.liveMarks(0.01f), WorldEffects::kMarks);
  // The oldest gave way: rounds a moment later replace them all.
  for (std::size_t i = 0; i < WorldEffects::kShots; ++i) fx.shot(round({}, false), 1);
  EXPECT_EQ(fx.liveShots(0.01f), 0u);
  EXPECT_EQ(fx.liveShots(1.01f), WorldEffects::kShots);
}

TEST(WorldEffects, TheDeadLieOnAndFadeAfterTheirObjectIsGone) {
  platform::Engine engine;
  platform::GameObject& guard = engine.createObject("Guard");
  WorldEffects fx;
  NpcBody body;
  body.object = guard.ref();
  body.facing = {0, 0, 1};
  body.dead = true;
  body.deathTime = 0;
  DrawList withBody;
  withBody.npcs.push_back(body);
  fx.addTo(withBody, 0.5f, {}, std::nullopt);
  EXPECT_EQ(shapes(withBody), 0u) << "the draw list draws it while it is there";
  EXPECT_EQ(fx.liveRemains(0.5f), 1u);

  DrawList gone;
  fx.addTo(gone, 1.0f, {}, std::nullopt);  // its object gone from this frame on
  EXPECT_FALSE(gone.solid.empty()) << "still whole in the frame it went";
  DrawList fading;
  fx.addTo(fading, 1.8f, {}, std::nullopt);
  ASSERT_FALSE(fading.seeThrough.empty()) << "fading, it is see-through";
  EXPECT_TRUE(fading.solid.empty());
  EXPECT_NEAR(fading.seeThrough.front().color.a, 0.5f, 1e-4f);  // 0.8 of its 1.6 s
  DrawList after;
  fx.addTo(after, 2.7f, {}, std::nullopt);
  EXPECT_EQ(shapes(after), 0u);
  EXPECT_EQ(fx.liveRemains(2.7f), 0u);
}

TEST(WorldEffects, ANewSceneStartsCleanAndWhoListenedBeforeStillHears) {
  platform::Engine engine;
  int heardBefore = 0;
  engine.observer().shot = [&](const platform::ShotReport&) { ++heardBefore; };
  WorldEffects fx;
  fx.listen(engine);
  platform::reportShot(engine, round({}, true));
  EXPECT_EQ(heardBefore, 1);
  EXPECT_EQ(fx.liveShots(0.01f), 1u);
  engine.observer().sceneLoaded("next", 1);
  EXPECT_EQ(fx.liveShots(0.01f), 0u);
  EXPECT_EQ(fx.liveMarks(0.01f), 0u);
}

}  // namespace
}  // namespace front
