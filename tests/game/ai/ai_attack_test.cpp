// Engaging a target: one attack's timing and animation, an engagement that turns and fires,
// the shooting range, the search for a lost target and giving it up after exactly six
// seconds, the wait after a level load, alerts and taunts, turning on the spot, hunters,
// two hostile factions fighting, and an NPC hurt from behind turning on the player.

#include <cmath>
#include <map>

#include "npc_world.h"
#include "platform/audio/audio_source.h"

namespace {

using namespace ai_testing;

class Engaging : public NpcWorld {
 protected:
  Engaging() {
    audio->registerClip("alert", 1.0f);
    audio->registerClip("taunt", 0.5f);
    audio->registerClip("long taunt", 3.0f);
  }
  // The voice lines played at the NPC's object, in order.
  std::vector<std::pair<double, std::string>> lines(const std::string& path) const {
    std::vector<std::pair<double, std::string>> out;
    for (const auto& e : audio->events())
      if (e.kind == platform::AudioEventKind::Play && e.objectPath == path)
        out.emplace_back(e.time, e.clip);
    return out;
  }
};

TEST_F(Engaging, OneAttackFiresAfterItsDelayAndRecoversWithinTheDrawnSpread) {
  buildMesh();
  makePlayer({0, 0, 6});
  struct Case {
    float shotDuration;
  };
  for (const Case c : {Case{0}, Case{0.5f}}) {
    SCOPED_TRACE(c.shotDuration);
    AI& npc = stillNpc("Shooter", {0, 0, 0}, [&](AI& a) { a.shotDuration = c.shotDuration; });
    frames(1);
    npc.target = player->ref();
    npc.targetEyeHeight = 0.5f;
    const std::uint64_t start = frame();
    npc.startRoutine("Shoot", npc.Shoot());
    EXPECT_FALSE(npc.attackFinished);
    EXPECT_EQ(animState(npc), 3);
    EXPECT_TRUE(npc.animController->getBool("Attack"));
    auto* weapon = npc.npcWeapon.get();
    std::uint64_t fired = 0, ended = 0;
    for (int i = 0; i < 200 && !ended; ++i) {
      const float before = weapon->lastFireTime;
      frames(1);
      if (weapon->lastFireTime != before) fired = frame() - start;
      if (npc.attackFinished) ended = frame() - start;
    }
    EXPECT_EQ(fired, 21u) << "0.35 s after the trigger";
    EXPECT_NEAR(npc.attackTime, weapon->lastFireTime + 2, 1e-4);
    // 0.35 s, then 0.35 s plus a draw in [shotDuration, shotDuration + 0.75].
    EXPECT_GE(ended, static_cast<std::uint64_t>(std::lround((0.7 + c.shotDuration) * 60)));
    EXPECT_LE(ended, static_cast<std::uint64_t>(std::lround((1.45 + c.shotDuration) * 60)) + 1);
    EXPECT_EQ(animState(npc), 0);
    npc.gameObject().setActive(false);
  }
}

// A guard at the origin facing away (+z) from the player who stands `distance` metres to
// its -x side, within sight.
class Fight : public Engaging {
 protected:
  AI& guardFacingAway(float distance, const std::function<void(AI&)>& set = {}) {
    buildMesh();
    makePlayer({-distance, 0, 0});
    AI& guard = makeNpc("Guard", {0, 0, 0}, [&](AI& a) {
      a.factionNum = 2;
      if (set) set(a);
    });
    frames(1);
    player->setPosition({-distance, guard.gameObject().position().y, 0});
    return guard;
  }
};

TEST_F(Fight, AGuardWithinShootingRangeStopsTurnsAndFires) {
  AI& guard = guardFacingAway(8);
  ASSERT_TRUE(runUntil([&] { return playerHealth->health < 1000; }, 10));
  EXPECT_EQ(logLines("NPC /Guard attacks /Player"), 1);
  const Vec3 facing = guard.gameObject().forward();
  EXPECT_LT(platform::angleBetween(facing, {-1, 0, 0}), 3.0f) << "it turned to the player";
  EXPECT_LT(groundDistance(guard.gameObject().position(), {0, 0, 0}), 0.05f) << "and stood";
  EXPECT_FLOAT_EQ(playerHealth->health, 1000 - 10);
}

TEST_F(Fight, ATargetExactlyAtTheShootingRangeIsNeitherChasedNorAttacked) {
  AI& guard = guardFacingAway(8, [](AI& a) { a.shootRange = 8; });
  seconds(4);
  EXPECT_EQ(logLines("NPC /Guard attacks /Player"), 1);
  EXPECT_FLOAT_EQ(playerHealth->health, 1000);
  EXPECT_LT(groundDistance(guard.gameObject().position(), {0, 0, 0}), 0.05f);
  EXPECT_LT(platform::angleBetween(guard.gameObject().forward(), {-1, 0, 0}), 3.0f)
      << "it stopped and turned";
}

TEST_F(Fight, ATargetBeyondTheShootingRangeIsChasedAtRunSpeed) {
  AI& guard = guardFacingAway(20, [](AI& a) { a.attackRange = 25; });
  ASSERT_TRUE(runUntil([&] { return logLines("NPC /Guard attacks") == 1; }, 3));
  seconds(0.5);
  EXPECT_FLOAT_EQ(guard.speedAmt, 6);
  EXPECT_LT(groundDistance(guard.agent->destination(), player->position()), 0.01f);
  ASSERT_TRUE(runUntil([&] { return playerHealth->health < 1000; }, 10));
  EXPECT_LT(groundDistance(guard.gameObject().position(), player->position()), 15.5f);
}

TEST_F(Fight, ALostTargetIsSearchedForSixSecondsToTheFrameThenForgotten) {
  // It never fires (no aim is close enough), so its passes keep their 0.3 s beat.
  AI& guard = guardFacingAway(8, [](AI& a) { a.shootAngle = -1; });
  std::uint64_t lastSeen = 0, forgotten = 0, attacked = 0;
  for (int i = 0; i < 60 * 12 && !forgotten; ++i) {
    const float before = guard.timeout;
    frames(1);
    if (guard.timeout != before) lastSeen = frame();
    if (!attacked && logLines("NPC /Guard attacks") == 1) attacked = frame();
    if (attacked && frame() == attacked + 60) {
      // The player steps into a closed box out of reach and out of sight.
      const Vec3 box{12, 0, 12};
      wall(box + Vec3{0, 1, 2}, {4.5f, 2, 0.5f});
      wall(box + Vec3{0, 1, -2}, {4.5f, 2, 0.5f});
      wall(box + Vec3{2, 1, 0}, {0.5f, 2, 4.5f});
      wall(box + Vec3{-2, 1, 0}, {0.5f, 2, 4.5f});
      player->setPosition(box);
      buildMesh();
    }
    if (attacked && !guard.target) forgotten = frame();
  }
  ASSERT_GT(forgotten, 0u);
  EXPECT_EQ(logLines("NPC /Guard searches for /Player"), 1);
  EXPECT_EQ(logLines("NPC /Guard gives up on /Player (lost)"), 1);
  // Seen on a pass, then 20 passes of 18 frames: the twentieth falls exactly on the
  // timeout, which counts as over.
  EXPECT_EQ(forgotten - lastSeen, 360u);
  EXPECT_TRUE(guard.agent->isStopped());
  EXPECT_FALSE(guard.heardPlayer);
  EXPECT_FALSE(guard.alertTaunt);
  EXPECT_EQ(logLines("NPC /Guard watches"), 2) << "back on watch";
}

TEST_F(Fight, TheAlertIsSpokenOncePerEngagementAndTauntsFollowItSpacedOut) {
  guardFacingAway(6, [](AI& a) {
    a.alertSnds = {"alert"};
    a.tauntSnds = {"taunt"};
    a.tauntChance = 1;
    a.tauntDelay = 2;
  });
  seconds(9);
  const auto said = lines("/Guard");
  ASSERT_GE(said.size(), 3u);
  EXPECT_EQ(said[0].second, "alert");
  for (std::size_t i = 1; i < said.size(); ++i) {
    EXPECT_EQ(said[i].second, "taunt");
    EXPECT_GT(said[i].first - said[i - 1].first, 2.0) << "at least the delay apart";
    EXPECT_LT(said[i].first - said[i - 1].first, 2.0 + 1.45 + 0.3 + 1e-6)
        << "at the next pass, which may wait for a shot to end";
  }
}

TEST_F(Fight, WithoutAlertLinesTauntsBeginAtOnceAndAFiredShotCutsThemOff) {
  AI& guard = guardFacingAway(6, [](AI& a) {
    a.tauntSnds = {"long taunt"};
    a.tauntChance = 1;
    a.cancelAttackTaunt = true;
  });
  ASSERT_TRUE(runUntil([&] { return !lines("/Guard").empty(); }, 5));
  const double said = lines("/Guard").front().first;
  EXPECT_LT(said, 3.0) << "the first pass once the delay since 0 is over";
  const float before = playerHealth->health;
  ASSERT_TRUE(runUntil([&] { return playerHealth->health < before; }, 5));
  EXPECT_FALSE(guard.vocalFx->isPlaying()) << "the shot cut the three-second taunt off";
  bool stopped = false;
  for (const auto& e : audio->events())
    if (e.kind == platform::AudioEventKind::Stop && e.objectPath == "/Guard" && e.time > said)
      stopped = true;
  EXPECT_TRUE(stopped);
}

TEST_F(Fight, RotateTowardsTurnsAboutTheVerticalOnlyEvenInLineWithItsTarget) {
  buildMesh();
  AI& npc = stillNpc("Turner", {0, 0, 0});
  frames(1);
  npc.gameObject().setEulerAngles({20, 0, 10});  // tilted
  // Straight behind it: the look point lies on its own x line.
  npc.startRoutine("RotateTowards", npc.RotateTowards({0, 0, -10}, 10, 2, false));
  for (int i = 0; i < 60; ++i) {
    frames(1);
    const Vec3 e = npc.gameObject().eulerAngles();
    ASSERT_NEAR(std::remainder(e.x, 360.0f), 0, 1e-3) << "frame " << i;
    ASSERT_NEAR(std::remainder(e.z, 360.0f), 0, 1e-3) << "frame " << i;
  }
  EXPECT_TRUE(npc.turning);
  EXPECT_LT(platform::angleBetween(npc.gameObject().forward(), {0, 0, -1}), 1.0f);
  frames(61);
  EXPECT_FALSE(npc.turning) << "two seconds are over";
  EXPECT_EQ(npc.lastVisibleTargetPosition, (Vec3{0, 0, -10}));
}

TEST_F(Fight, AMoveOrderCutsATurnShort) {
  buildMesh();
  AI& npc = stillNpc("Turner", {0, 0, 0});
  frames(1);
  npc.startRoutine("RotateTowards", npc.RotateTowards({10, 0, 3}, 1, 2, false));
  frames(5);
  EXPECT_TRUE(npc.turning);
  npc.GoToPosition({4, 0, 4}, false);
  frames(1);
  EXPECT_FALSE(npc.turning);
  EXPECT_FALSE(npc.cancelRotate) << "the turn took the order";
}

TEST_F(Fight, AHunterChasesBeyondItsRangeAndKeepsTheHuntWhenThePlayerReturns) {
  buildMesh();
  makePlayer({-16, 0, 16});
  AI& hunter = makeNpc("Hunter", {16, 0, -16}, [](AI& a) {
    a.huntPlayer = true;
    a.runSpeed = 2;
  });
  seconds(2);
  EXPECT_GT(groundDistance(hunter.gameObject().position(), player->position()), 30.0f);
  EXPECT_LT(groundDistance(hunter.agent->destination(), player->position()), 0.01f);
  player->setActive(false);
  seconds(1);
  player->setActive(true);
  player->setPosition({-16, 0, -10});
  seconds(1);
  EXPECT_EQ(logLines("NPC /Hunter gives up"), 0);
  EXPECT_EQ(hunter.target, player->ref());
  EXPECT_LT(groundDistance(hunter.agent->destination(), player->position()), 0.01f);
  EXPECT_EQ(hunter.factionNum, 2);
}

// The player up on a ledge above a step and within a jump: the hunter jumps up after him.
TEST_F(Fight, AHunterChasesOverTheLinksThePlayerJumped) {
  GameObject& settings = engine->createObject("Navigation");
  add<platform::NavMeshSettings>(settings, [](platform::NavMeshSettings& s) {
    s.cellHeight = 0.05f;  // fine voxels: the 0.55 m ledge stays a ledge, not a step
  });
  wall({10, 0.275f, 0}, {20, 0.55f, 40});
  buildMesh();
  makePlayer({8, 0.55f, 0});
  AI& hunter = makeNpc("Hunter", {-12, 0, 0}, [](AI& a) {
    a.huntPlayer = true;
    a.shootRange = 2;
  });
  ASSERT_TRUE(runUntil([&] { return logLines("NPC /Hunter jumps") > 0; }, 10));
  ASSERT_TRUE(runUntil(
      [&] { return groundDistance(hunter.gameObject().position(), player->position()) < 3; }, 10));
  EXPECT_GT(hunter.gameObject().position().y, 0.5f) << "up on the ledge";
}

TEST_F(Fight, TheFirstPassAfterALevelLoadWaitsOneSecond) {
  buildMesh();
  makePlayer({0, 0, 8});
  AI& hunter = makeNpc("Hunter", {0, 0, 0}, [](AI& a) { a.huntPlayer = true; });
  // Spawned at 0.1 s (frame 6): its first pass waits until 1.1 s (frame 66).
  frames(65);
  EXPECT_EQ(hunter.targetPos, Vec3{});
  frames(1);
  EXPECT_NE(hunter.targetPos, Vec3{});
  EXPECT_TRUE(hunter.targetVisible);
}

TEST_F(Fight, AFirstPassThatCallsInitializeAnimTwiceWaitsTheFullPointThreeSeconds) {
  buildMesh();
  makePlayer({0, 0, 20});
  // Two NPCs that have never called InitializeAnim attack the player 20 m away (beyond
  // shooting range, within sight). The one that heard him calls it twice in its first pass
  // (for the shot it heard and for the sight), which raises and clears the flag again.
  AI& heard = stillNpc("Heard", {-2, 0, 0}, [](AI& a) { a.factionNum = 2; });
  AI& saw = stillNpc("Saw", {2, 0, 0}, [](AI& a) { a.factionNum = 2; });
  frames(61);  // past the first second of the level
  for (AI* npc : {&heard, &saw}) {
    npc->spawnTime = now() - 10;
    npc->target = player->ref();
    npc->targetEyeHeight = 0.5f;
  }
  heard.heardPlayer = true;
  std::map<AI*, std::vector<std::uint64_t>> passes;
  for (AI* npc : {&heard, &saw}) {
    npc->timeout = -1;
    npc->startRoutine("AttackTarget", npc->AttackTarget());
    passes[npc].push_back(frame());
  }
  for (int i = 0; i < 40; ++i) {
    heard.timeout = -1;
    saw.timeout = -1;
    frames(1);
    for (AI* npc : {&heard, &saw})
      if (npc->timeout != -1) passes[npc].push_back(frame());
  }
  const std::uint64_t start = passes[&heard].front();
  EXPECT_EQ(passes[&heard], (std::vector<std::uint64_t>{start, start + 18, start + 36}));
  EXPECT_EQ(passes[&saw], (std::vector<std::uint64_t>{start, start + 1, start + 19, start + 37}));
}

TEST_F(Fight, TwoHostileFactionsFindAndFightEachOther) {
  buildMesh();
  makePlayer({0, 0, -18});
  player->setActive(false);
  AI& red = makeNpc("Red", {-5, 0, 8}, [](AI& a) { a.factionNum = 2; });
  AI& blue = makeNpc("Blue", {5, 0, 8}, [](AI& a) { a.factionNum = 3; });
  red.health->health = 30;
  blue.health->health = 30;
  red.npcWeapon->damage = 10;
  blue.npcWeapon->damage = 10;
  ASSERT_TRUE(
      runUntil([&] { return !engine->findPath("/Red") || !engine->findPath("/Blue"); }, 20));
  const bool redWon = engine->findPath("/Red") != nullptr;
  const std::string winner = redWon ? "Red" : "Blue";
  const std::string loser = redWon ? "/Blue" : "/Red";
  EXPECT_EQ(logLines("NPC /" + winner + " attacks " + loser), 1);
  EXPECT_EQ(logLines("NPC " + loser + " dies"), 1);
  seconds(2.5);  // its last shot and recovery, then the pass that finds the target gone
  EXPECT_EQ(logLines("NPC /" + winner + " gives up"), 1);
  EXPECT_EQ(logLines("NPC /" + winner + " watches"), 2);
}

TEST_F(Fight, AnNpcHurtFromBehindTurnsOnThePlayer) {
  AI& guard = guardFacingAway(20);
  guard.gameObject().setEulerAngles({0, 90, 0});  // its back to the player
  seconds(2);
  EXPECT_EQ(logLines("NPC /Guard attacks"), 0) << "20 m behind its back: unseen";
  guard.health->applyDamage({5, player->ref(), {}, {1, 0, 0}});
  EXPECT_EQ(guard.target, player->ref());
  EXPECT_TRUE(guard.playerAttacked);
  EXPECT_TRUE(guard.damaged);
  ASSERT_TRUE(runUntil([&] { return playerHealth->health < 1000; }, 10));
  EXPECT_EQ(logLines("NPC /Guard attacks /Player"), 1);
}

}  // namespace
