// Standing watch and patrolling: the back-and-forth order of a route, a patrol that ends at
// its last waypoint or at a single one, the first leg of a spawned NPC, a guard going back to
// its post (walking, or running when ordered), the spacing of passes, no move during an
// attack, and following the player.

#include "game/ai/ai_internal.h"
#include "npc_world.h"

namespace {

using namespace ai_testing;

TEST(PatrolOrder, ARouteIsWalkedBackAndForthWithoutRepeatingAnEnd) {
  bool backwards = false;
  std::vector<int> walked{0};
  for (int i = 0; i < 8; ++i)
    walked.push_back(game::ai::nextWaypointIndex(walked.back(), 4, backwards));
  EXPECT_EQ(walked, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2}));

  backwards = false;
  walked = {1};
  for (int i = 0; i < 4; ++i)
    walked.push_back(game::ai::nextWaypointIndex(walked.back(), 2, backwards));
  EXPECT_EQ(walked, (std::vector<int>{1, 0, 1, 0, 1}));

  EXPECT_EQ(game::ai::nextWaypointIndex(-1, 4, backwards), -1) << "not a waypoint of the route";
  EXPECT_EQ(game::ai::nextWaypointIndex(4, 4, backwards), -1);
}

class Patrolling : public NpcWorld {
 protected:
  Patrolling() {
    buildMesh();
    makePlayer({0, 0, -18});
  }
  // A patrol over three corners of a 6 m square, starting at the first.
  AI& patrol(const std::function<void(AI&)>& set = {}) {
    path = &route("Route", {{6, 0, 0}, {6, 0, 6}, {0, 0, 6}});
    return makeNpc("Walker", {0, 0, 0}, [&](AI& a) {
      a.route = path->refAs<kit::WaypointRoute>();
      a.walkSpeed = 3;
      a.pickNextDestDist = 1;
      if (set) set(a);
    });
  }
  // The waypoints the NPC headed for, in order, each once per visit.
  std::vector<int> headings(AI& npc, double forSeconds) {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(forSeconds * 60); ++i) {
      frames(1);
      const int n = path->indexOf(npc.curWayPoint);
      if (npc.curWayPoint && (out.empty() || out.back() != n)) out.push_back(n);
    }
    return out;
  }
  kit::WaypointRoute* path = nullptr;
};

TEST_F(Patrolling, AThreeWaypointRouteIsWalkedBackAndForth) {
  AI& npc = patrol();
  std::vector<int> walked = headings(npc, 16);
  walked.resize(std::min<std::size_t>(walked.size(), 7));
  EXPECT_EQ(walked, (std::vector<int>{0, 1, 2, 1, 0, 1, 2}));
  EXPECT_EQ(logLines("NPC /Walker watches"), 0);
}

TEST_F(Patrolling, PatrolOnceStopsForGoodAtTheLastWaypoint) {
  AI& npc = patrol([](AI& a) { a.patrolOnce = true; });
  EXPECT_EQ(headings(npc, 10), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(logLines("NPC /Walker watches"), 1);
  EXPECT_EQ(npc.startPosition, (Vec3{0, 0, 6})) << "its post is the last waypoint";
  seconds(5);
  EXPECT_LT(groundDistance(npc.gameObject().position(), {0, 0, 6}), 1.0f);
  EXPECT_EQ(path->indexOf(npc.curWayPoint), 2);
}

TEST_F(Patrolling, AOneWaypointRouteIsWalkedToAndWatched) {
  kit::WaypointRoute& single = route("Single", {{5, 0, 5}});
  AI& npc = makeNpc("Walker", {0, 0, 0}, [&](AI& a) {
    a.route = single.refAs<kit::WaypointRoute>();
    a.walkSpeed = 3;
  });
  ASSERT_TRUE(runUntil([&] { return logLines("NPC /Walker watches") == 1; }, 10));
  EXPECT_EQ(npc.startPosition, (Vec3{5, 0, 5}));
  EXPECT_LT(groundDistance(npc.gameObject().position(), {5, 0, 5}), 2.5f);
  seconds(3);
  EXPECT_LT(groundDistance(npc.gameObject().position(), {5, 0, 5}), 2.5f);
}

TEST_F(Patrolling, ASpawnedNpcRunsItsFirstLegAndWalksTheRest) {
  AI& npc = patrol([](AI& a) {
    a.spawned = true;
    a.walkOnPatrol = false;
  });
  npc.startSpawn();  // as its spawn source would
  seconds(0.5);
  EXPECT_FLOAT_EQ(npc.speedAmt, 6) << "running to the first waypoint";
  ASSERT_TRUE(runUntil([&] { return path->indexOf(npc.curWayPoint) == 1; }, 10));
  seconds(0.5);
  EXPECT_TRUE(npc.walkOnPatrol);
  EXPECT_FLOAT_EQ(npc.speedAmt, 3);
}

TEST_F(Patrolling, AnNpcPlacedInTheLevelRunsEveryLegWhenItDoesNotWalk) {
  AI& npc = patrol([](AI& a) { a.walkOnPatrol = false; });
  ASSERT_TRUE(runUntil([&] { return path->indexOf(npc.curWayPoint) == 2; }, 10));
  seconds(0.5);
  EXPECT_FALSE(npc.walkOnPatrol);
  EXPECT_FLOAT_EQ(npc.speedAmt, 6);
}

TEST_F(Patrolling, AnOrderedPatrolRunsToThePositionAndWatchesThere) {
  AI& npc = patrol();
  seconds(1);
  npc.GoToPosition({-8, 0, -8}, true);
  seconds(0.4);
  EXPECT_FLOAT_EQ(npc.speedAmt, 6);
  ASSERT_TRUE(runUntil([&] { return logLines("NPC /Walker watches") == 1; }, 10));
  EXPECT_LT(groundDistance(npc.gameObject().position(), {-8, 0, -8}), 1.0f);
  EXPECT_TRUE(npc.agent->isStopped());
}

class Guarding : public NpcWorld {
 protected:
  Guarding() {
    buildMesh();
    makePlayer({0, 0, -18});
  }
  // Marks each frame in which a pass of StandWatch or Patrol ran: every pass updates the
  // effective range, which the marker spoils between frames.
  std::vector<std::uint64_t> passFrames(AI& npc, int count) {
    std::vector<std::uint64_t> out;
    for (int i = 0; i < count; ++i) {
      npc.attackRangeAmt = -1;
      frames(1);
      if (npc.attackRangeAmt >= 0) out.push_back(frame());
    }
    return out;
  }
  static std::vector<std::uint64_t> gaps(const std::vector<std::uint64_t>& at) {
    std::vector<std::uint64_t> out;
    for (std::size_t i = 1; i < at.size(); ++i) out.push_back(at[i] - at[i - 1]);
    return out;
  }
};

TEST_F(Guarding, PassesComeEveryPointThreeSecondsAndOnceAFrameAfterTheFirstAnimationCall) {
  AI& still = makeNpc("AtPost", {4, 0, 0});
  AI& sent = makeNpc("Sent", {-4, 0, 0});
  sent.GoToPosition({-4, 0, 9}, false);  // after its enable made its position the post
  std::vector<std::uint64_t> atPost, sentOff;
  for (int i = 0; i < 86; ++i) {
    still.attackRangeAmt = -1;
    sent.attackRangeAmt = -1;
    frames(1);
    if (still.attackRangeAmt >= 0) atPost.push_back(frame());
    if (sent.attackRangeAmt >= 0) sentOff.push_back(frame());
  }
  // Its first pass called InitializeAnim for the first time, so the second came one frame
  // later; that pass called it again and cleared the flag.
  EXPECT_EQ(gaps(atPost), (std::vector<std::uint64_t>{18, 18, 18, 18}));
  ASSERT_GE(sentOff.size(), 3u);
  EXPECT_EQ(gaps(sentOff), (std::vector<std::uint64_t>{1, 18, 18, 18, 18}));
  EXPECT_EQ(atPost.front(), 6u) << "spawned at 0.1 s";
  EXPECT_EQ(sentOff.front(), 6u);
}

TEST_F(Guarding, ADisplacedGuardWalksBackAndAnOrderedOneRuns) {
  struct Case {
    bool ordered;
    float speed;
  };
  for (const Case c : {Case{false, 1}, Case{true, 6}}) {
    SCOPED_TRACE(c.ordered);
    AI& guard = makeNpc(c.ordered ? "Ordered" : "Guard", {0, 0, 0});
    seconds(1);
    guard.GoToPosition({0, 0, 8}, c.ordered);
    seconds(0.4);
    EXPECT_FLOAT_EQ(guard.speedAmt, c.speed);
    ASSERT_TRUE(runUntil([&] { return guard.agent->isStopped(); }, 20));
    // Halted at the first pass within the arrival distance: at most one pass later.
    const float left = groundDistance(guard.gameObject().position(), {0, 0, 8});
    EXPECT_LE(left, 2.5f);
    EXPECT_GT(left, 2.5f - c.speed * 0.3f - 0.05f);
    EXPECT_FLOAT_EQ(guard.speedAmt, 0);
    EXPECT_EQ(animState(guard), 0);
    guard.gameObject().setActive(false);
  }
}

TEST_F(Guarding, AGuardDoesNotMoveWhileItsAttackLasts) {
  AI& guard = makeNpc("Guard", {0, 0, 0}, [](AI& a) { a.walkSpeed = 3; });
  seconds(1);
  guard.attackTime = now() + 2;
  guard.GoToPosition({0, 0, 8}, false);
  seconds(1.9);
  EXPECT_LT(groundDistance(guard.gameObject().position(), {0, 0, 0}), 0.01f);
  seconds(1.5);
  EXPECT_GT(groundDistance(guard.gameObject().position(), {0, 0, 0}), 1.0f);
}

TEST_F(Guarding, AFollowerRunsWhileFarKeepsRunningTwoSecondsThenWalksAndHalts) {
  player->setPosition({0, 0, 12});
  AI& follower = makeNpc("Follower", {0, 0, 0}, [](AI& a) {
    a.followPlayer = true;
    a.runSpeed = 1.0f;
    a.walkSpeed = 0.5f;
  });
  struct Seen {
    float time, distance, speed;
  };
  std::vector<Seen> passes;
  for (int i = 0; i < 60 * 14; ++i) {
    follower.attackRangeAmt = -1;
    frames(1);
    if (follower.attackRangeAmt >= 0)
      passes.push_back(
          {now(), groundDistance(follower.gameObject().position(), {0, 0, 12}), follower.speedAmt});
  }
  ASSERT_FALSE(passes.empty());
  float lastFar = -1, firstWalk = -1, firstHalt = -1;
  for (const Seen& p : passes) {
    if (p.distance > 5) {
      EXPECT_FLOAT_EQ(p.speed, 1.0f) << "at " << p.time;
      lastFar = p.time;
    } else if (p.speed == 0.5f && firstWalk < 0) {
      firstWalk = p.time;
    } else if (p.speed == 0 && firstHalt < 0) {
      firstHalt = p.time;
      EXPECT_LE(p.distance, 2.5f);
    }
  }
  ASSERT_GT(lastFar, 0);
  ASSERT_GT(firstWalk, 0) << "it walked the last stretch";
  EXPECT_GT(firstWalk - lastFar, 2.0f) << "not before two seconds of running";
  EXPECT_LT(firstWalk - lastFar, 2.4f);
  EXPECT_GT(firstHalt, firstWalk);
}

}  // namespace
