// The player's commands to an ally: the follow/stay toggle and its 0.5 s guard, the turn to
// face the player, the stay and follow lines (the voice's pitch drawn, its volume kept), the
// hidden joke's series, who cannot be commanded, the use action that reaches an ally, orders
// to a position and what a use does after one.

#include <cmath>

#include "kit/player_vitals.h"
#include "npc_world.h"
#include "platform/audio/audio_source.h"

namespace {

using namespace ai_testing;

class Commands : public NpcWorld {
 protected:
  Commands() {
    for (const char* clip : {"follow", "follow too", "stay", "stay here", "moving"})
      audio->registerClip(clip, 1.0f);
    audio->registerClip("joke", 3.0f);
    audio->registerClip("other joke", 2.0f);
  }
  // An ally standing at the origin facing +z, the player 2 m to its +x side; a second past
  // its making, so that the first use may toggle. A table's cases each make a new one.
  AI& ally(const std::function<void(AI&)>& set = {}) {
    if (!player) {
      buildMesh();
      makePlayer({2, 0, 0});
    }
    AI& a = stillNpc("Ally", {0, 0, 0}, [&](AI& npc) {
      npc.factionNum = 1;
      npc.followOnUse = true;
      npc.followFx1 = "follow";
      npc.followFx2 = "follow too";
      npc.stayFx1 = "stay";
      npc.stayFx2 = "stay here";
      if (set) set(npc);
    });
    seconds(1);
    return a;
  }
  void removeAlly(AI& a) {
    engine->destroy(a.gameObject());
    frames(1);
  }
  // The player's use and order, aimed by the main camera.
  kit::PlayerVitals& vitals() {
    if (!vitals_) vitals_ = &add<kit::PlayerVitals>(*player);
    return *vitals_;
  }
  void aimCamera(Vec3 at, Vec3 euler) {
    GameObject* camera = platform::mainCamera(*engine);
    ASSERT_NE(camera, nullptr);
    camera->setPosition(at);
    camera->setEulerAngles(euler);
  }
  // The lines the ally's voice played, in order.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& e : audio->events())
      if (e.kind == platform::AudioEventKind::Play && e.objectPath == "/Ally")
        out.push_back(e.clip);
    return out;
  }
  int jokes() const {
    int n = 0;
    for (const std::string& l : lines()) n += l == "joke" || l == "other joke";
    return n;
  }
  // Uses the ally `count` times, `gapFrames` frames apart.
  void uses(AI& a, int count, int gapFrames) {
    for (int i = 0; i < count; ++i) {
      if (i > 0) frames(gapFrames);
      a.CommandNPC();
    }
  }

 private:
  kit::PlayerVitals* vitals_ = nullptr;
};

TEST_F(Commands, AUseTogglesOnlyMoreThanHalfASecondAfterTheLastToggle) {
  struct Case {
    int gapFrames;
    bool followsAfterTwoUses;
  };
  // 0.3 s apart: the second use is inside the guard. Exactly 0.5 s: still inside (only
  // "more than" toggles). 0.6 s: two toggles, back to staying.
  for (const Case c : {Case{18, true}, Case{30, true}, Case{36, false}}) {
    SCOPED_TRACE(c.gapFrames);
    AI& a = ally();
    a.CommandNPC();
    const float first = now();
    EXPECT_TRUE(a.followPlayer);
    EXPECT_FLOAT_EQ(a.commandedTime, first);
    frames(c.gapFrames);
    a.CommandNPC();
    EXPECT_EQ(a.followPlayer, c.followsAfterTwoUses);
    EXPECT_FLOAT_EQ(a.commandedTime, c.followsAfterTwoUses ? first : now());
    removeAlly(a);
  }
}

TEST_F(Commands, TheFirstHalfSecondOfTheLevelGivesNoToggle) {
  buildMesh();
  makePlayer({2, 0, 0});
  AI& a = stillNpc("Ally", {0, 0, 0}, [](AI& npc) { npc.followOnUse = true; });
  frames(30);  // 0.5 s: not more than 0.5 s after the command time of 0
  a.CommandNPC();
  EXPECT_FALSE(a.followPlayer);
  frames(1);
  a.CommandNPC();
  EXPECT_TRUE(a.followPlayer);
}

TEST_F(Commands, StayingMakesWhereTheAllyStandsItsPostAndEndsAnOrder) {
  AI& a = ally();
  a.GoToPosition({5, 0, 5}, true);
  a.CommandNPC();  // now it follows, the order is over
  EXPECT_TRUE(a.followPlayer);
  EXPECT_FALSE(a.orderedMove);
  EXPECT_FALSE(a.cancelRotate) << "the order's cancel is cleared for the turn";
  EXPECT_EQ(a.startPosition, (Vec3{5, 0, 5})) << "following leaves the post alone";
  frames(31);
  const Vec3 here{-3, a.gameObject().position().y, 4};
  a.gameObject().setPosition(here);
  a.CommandNPC();
  EXPECT_FALSE(a.followPlayer);
  EXPECT_EQ(a.startPosition, here) << "the old post is forgotten";
}

TEST_F(Commands, TheAllyTurnsToFaceThePlayerAtRotationSpeedTenForTwoSeconds) {
  AI& a = ally();
  // The player lies 90 degrees to the right; each step turns 10 / 60 of what is left, the
  // first at once: 15 degrees, then 15 + 75 / 6 = 27.5.
  a.CommandNPC();
  EXPECT_TRUE(a.turning);
  EXPECT_NEAR(a.gameObject().eulerAngles().y, 15.0f, 0.01f);
  frames(1);
  EXPECT_NEAR(a.gameObject().eulerAngles().y, 27.5f, 0.01f);
  frames(60);
  EXPECT_NEAR(a.gameObject().eulerAngles().y, 90.0f, 0.01f);  // 90 x (5/6)^62 is left
  EXPECT_NEAR(a.gameObject().eulerAngles().x, 0.0f, 1e-3f);
  frames(58);
  EXPECT_TRUE(a.turning);
  frames(1);
  EXPECT_FALSE(a.turning) << "the turn lasts 2 s, 120 frames";
}

TEST_F(Commands, AnAllyBusyWithAShotOrATurnIsNotTurned) {
  AI& a = ally();
  a.attackFinished = false;
  a.CommandNPC();
  frames(1);
  EXPECT_TRUE(a.followPlayer) << "the command itself is given";
  EXPECT_FALSE(a.turning);
  EXPECT_NEAR(a.gameObject().eulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(Commands, LinesGoThroughTheVoiceWithADrawnPitchAndTheVolumeItHas) {
  AI& a = ally();
  platform::AudioSource* voice = a.vocalFx.get();
  ASSERT_NE(voice, nullptr);
  voice->volume = 0.3f;  // as an alert might have left it
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    a.CommandNPC();
    EXPECT_GE(voice->pitch, 0.94f);
    EXPECT_LE(voice->pitch, 1.0f);
    EXPECT_EQ(voice->spatialBlend, 1.0f);
    EXPECT_EQ(voice->volume, 0.3f);
    frames(31);
  }
  const std::vector<std::string> said = lines();
  ASSERT_EQ(said.size(), 6u);
  for (std::size_t i = 0; i < said.size(); ++i) {
    SCOPED_TRACE(i);
    if (i % 2 == 0) {
      EXPECT_TRUE(said[i] == "follow" || said[i] == "follow too") << said[i];
    } else {
      EXPECT_TRUE(said[i] == "stay" || said[i] == "stay here") << said[i];
    }
  }
  for (const auto& e : audio->events()) {
    if (e.objectPath == "/Ally") {
      EXPECT_FLOAT_EQ(e.volume, 0.3f);
    }
  }
}

TEST_F(Commands, WithoutLinesTheToggleHappensInSilence) {
  AI& a = ally([](AI& npc) { npc.followFx1 = npc.followFx2 = npc.stayFx1 = npc.stayFx2 = ""; });
  a.CommandNPC();
  frames(31);
  a.CommandNPC();
  EXPECT_FALSE(a.followPlayer);
  EXPECT_EQ(a.commandedTime, now());
  EXPECT_TRUE(lines().empty());
}

TEST_F(Commands, QuickUsesCountTowardTheJoke) {
  struct Case {
    const char* what;
    int jokeActivate, uses, gapFrames;
    int jokes, countAfter;
  };
  const Case cases[] = {
      {"33 quick uses: not yet", 33, 33, 12, 0, 33},
      {"the 34th plays it and starts again", 33, 34, 12, 1, 0},
      {"a 35th starts a new count at 1", 33, 35, 12, 1, 1},
      {"just under 0.5 s apart still counts", 33, 34, 29, 1, 0},
      // Exactly 0.5 s apart ends each series: the count runs 1, 0, 1, 0, ...
      {"0.5 s apart never gets far", 33, 34, 30, 0, 0},
      {"another threshold: the 3rd and the 6th", 2, 7, 12, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AI& a = ally([&](AI& npc) {
      npc.jokeFx = "joke";
      npc.jokeActivate = c.jokeActivate;
    });
    const std::size_t before = lines().size();
    uses(a, c.uses, c.gapFrames);
    int played = 0;
    for (std::size_t i = before; i < lines().size(); ++i) played += lines()[i] == "joke";
    EXPECT_EQ(played, c.jokes);
    EXPECT_EQ(a.jokeCount, c.countAfter);
    removeAlly(a);
  }
}

TEST_F(Commands, ASlowUseEndsTheSeriesWithoutCounting) {
  AI& a = ally([](AI& npc) { npc.jokeFx = "joke"; });
  uses(a, 20, 12);
  EXPECT_EQ(a.jokeCount, 20);
  const float last = a.talkedTime;
  frames(31);
  a.CommandNPC();
  EXPECT_EQ(a.jokeCount, 0);
  EXPECT_EQ(a.talkedTime, last);
  uses(a, 34, 12);  // a whole new series
  EXPECT_EQ(jokes(), 1);
}

TEST_F(Commands, TheJokePicksBetweenItsTwoLinesAndSilencesTheCommandsWhileItPlays) {
  AI& a = ally([](AI& npc) {
    npc.jokeFx = "joke";
    npc.jokeFx2 = "other joke";
    npc.jokeActivate = 1;  // the second quick use plays it
  });
  EXPECT_FLOAT_EQ(a.jokePlaying, -6) << "twice the joke's length before the start";
  a.CommandNPC();  // follows, with a line; the count is 1
  frames(12);
  a.CommandNPC();  // within the guard: no toggle; the joke
  ASSERT_EQ(jokes(), 1);
  EXPECT_FLOAT_EQ(a.jokePlaying, now());
  const std::size_t said = lines().size();
  EXPECT_EQ(said, 2u);
  // While the joke lasts (3 s for "joke", 2 s for the other) a toggle says nothing.
  frames(31);
  a.CommandNPC();
  EXPECT_FALSE(a.followPlayer) << "the stay is given";
  EXPECT_EQ(lines().size(), said) << "in silence";
  frames(180);  // both jokes are over
  a.CommandNPC();
  EXPECT_TRUE(a.followPlayer);
  EXPECT_EQ(lines().size(), said + 1);
  EXPECT_TRUE(lines().back() == "follow" || lines().back() == "follow too");

  // Over many jokes both lines are heard.
  int first = 0, second = 0;
  for (int i = 0; i < 40; ++i) {
    frames(31);
    a.CommandNPC();
    frames(1);
    a.CommandNPC();
  }
  for (const std::string& l : lines()) {
    first += l == "joke";
    second += l == "other joke";
  }
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
}

TEST_F(Commands, OnlyAnAllyThatMayBeCommandedAnswers) {
  struct Case {
    const char* what;
    std::function<void(AI&)> set;
  };
  const Case cases[] = {
      {"a hostile NPC", [](AI& a) { a.factionNum = 2; }},
      {"an ally that is not to be used", [](AI& a) { a.followOnUse = false; }},
      {"a guide", [](AI& a) { a.becomeGuide(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AI& a = ally([](AI& npc) { npc.jokeFx = "joke"; });
    c.set(a);
    a.CommandNPC();
    a.OnUse();
    EXPECT_FALSE(a.followPlayer);
    EXPECT_EQ(a.jokeCount, 0);
    EXPECT_EQ(a.commandedTime, 0.0f);
    EXPECT_TRUE(lines().empty());
    removeAlly(a);
  }
}

TEST_F(Commands, AGuideIsPassedOverByTheMoveOrder) {
  AI& a = ally();
  a.becomeGuide();
  EXPECT_TRUE(a.leadPlayer);
  EXPECT_FALSE(a.followOnUse);
  a.GoToPosition({4, 0, 4}, true);
  directory->add(a);
  directory->MoveFollowers({-6, 0, -6});
  EXPECT_EQ(a.startPosition, (Vec3{4, 0, 4}));
}

// The player's use action, the way the kit carries it out: a ray from the main camera.
TEST_F(Commands, TheUseActionCommandsTheAllyItMeets) {
  struct Case {
    const char* what;
    std::function<void(AI&)> set;
    bool answers;
  };
  const Case cases[] = {
      {"an ally", [](AI&) {}, true},
      {"a hostile NPC", [](AI& a) { a.factionNum = 2; }, false},
      {"an ally not to be used", [](AI& a) { a.followOnUse = false; }, false},
      {"a disabled ally", [](AI& a) { a.setEnabled(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AI& a = ally();
    aimCamera({0, 1.6f, -2}, {0, 0, 0});  // 1.6 m from the ally's body, looking at it
    c.set(a);
    vitals().use();
    EXPECT_EQ(vitals().lastUsed.get(), &a.gameObject());
    EXPECT_EQ(a.followPlayer, c.answers);
    removeAlly(a);
  }
}

TEST_F(Commands, AFollowerOrderedAwayRunsThereHaltsAndFollowsAgainWhenUsed) {
  buildMesh();
  makePlayer({2, 0, 0});
  AI& a = makeNpc("Ally", {0, 0, 0}, [](AI& npc) {
    npc.followOnUse = true;
    npc.moveToFx1 = npc.moveToFx2 = "moving";
  });
  seconds(1);
  a.CommandNPC();
  ASSERT_TRUE(a.followPlayer);
  // Looking 20 degrees down toward -z from 1.6 m: the floor 1.6 / tan 20 = 4.396 m ahead.
  aimCamera({2, 1.6f, 0}, {20, 180, 0});
  vitals().order();
  EXPECT_NEAR(vitals().orderPosition.x, 2, 1e-3f);
  EXPECT_NEAR(vitals().orderPosition.z, -4.396f, 1e-3f);
  EXPECT_FALSE(a.followPlayer);
  EXPECT_TRUE(a.orderedMove);
  EXPECT_EQ(a.startPosition, vitals().orderPosition);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "moving");

  seconds(0.5);
  EXPECT_EQ(a.speedAmt, a.runSpeed) << "an order is run";
  EXPECT_TRUE(runUntil([&] { return a.speedAmt == 0; }, 10));
  EXPECT_LE(platform::distance(a.gameObject().position(), a.startPosition), a.pickNextDestDist);
  a.CommandNPC();
  EXPECT_TRUE(a.followPlayer);
  EXPECT_FALSE(a.orderedMove);
}

TEST_F(Commands, AnOrderCutsATurnShort) {
  AI& a = ally();
  a.CommandNPC();
  frames(10);
  ASSERT_TRUE(a.turning);
  const float yaw = a.gameObject().eulerAngles().y;
  a.GoToPosition({0, 0, 6}, false);
  EXPECT_TRUE(a.cancelRotate);
  EXPECT_FALSE(a.orderedMove);
  EXPECT_EQ(a.startPosition, (Vec3{0, 0, 6}));
  frames(1);
  EXPECT_FALSE(a.turning);
  EXPECT_FALSE(a.cancelRotate) << "the turn took the cancel with it";
  frames(10);
  EXPECT_FLOAT_EQ(a.gameObject().eulerAngles().y, yaw);
}

}  // namespace
