// The NPC directory: the closest-target query's choice between the player and hostile NPCs
// (ranges, stances, factions, hunters, ties) and what it writes into the caller, and the
// move order for followers.

#include "kit/npc_directory.h"

#include <optional>

#include "npc_kit_fixture.h"

namespace {

using namespace npc_kit_testing;

enum class Stance { Stand, Crouch, Prone };

// A candidate's place in the case's list is also its order of registration, its index for `winner`
// and its axis in the test, which has three axes. A case can therefore hold three candidates at
// most.
struct Candidate {
  int faction;
  float distance;  // from the caller, along its own axis
  bool inPlay = true;
};

// One query and its expected result. The three outcomes of `winner` are kept apart because "the
// player" and "nobody" leave the caller in different states: the first writes an aim, the second
// must write nothing.
struct Case {
  const char* name;
  int callerFaction;
  bool hunts;
  bool heardPlayer;
  Stance stance;
  float playerDistance;
  std::vector<Candidate> candidates;
  // The index of the winning candidate, -1 for the player, nullopt for no change.
  std::optional<int> winner;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Range 10 and sneakRangeMod 0.4 throughout: a crouching player is noticed within 4 m, a
// prone one within 3 m.
const Case kCases[] = {
    {"PlayerStandingInRange", 2, false, false, Stance::Stand, 8, {}, -1},
    {"PlayerAtTheRangeIsNotChosen", 2, false, false, Stance::Stand, 10, {}, std::nullopt},
    {"CrouchingPlayerBeyondTheSneakRange", 2, false, false, Stance::Crouch, 5, {}, std::nullopt},
    {"CrouchingPlayerWithinTheSneakRange", 2, false, false, Stance::Crouch, 3.9f, {}, -1},
    {"PronePlayerBeyondThreeMetres", 2, false, false, Stance::Prone, 3.5f, {}, std::nullopt},
    {"PronePlayerWithinThreeMetres", 2, false, false, Stance::Prone, 2.9f, {}, -1},
    {"HeardPlayerIsNoticedCrouching", 2, false, true, Stance::Crouch, 8, {}, -1},
    {"TheAlliesNeverGetThePlayer", 1, false, false, Stance::Stand, 1, {}, std::nullopt},
    {"AHunterGetsThePlayerAtAnyRange", 2, true, false, Stance::Stand, 500, {{3, 2}}, -1},
    {"ANearerEnemyWinsOverThePlayer", 2, false, false, Stance::Stand, 8, {{3, 5}}, 0},
    {"ThePlayerWinsOverAFartherEnemy", 2, false, false, Stance::Stand, 4, {{3, 5}}, -1},
    {"TheNearestOfTwoEnemies", 1, false, false, Stance::Stand, 50, {{2, 7}, {3, 6}}, 1},
    {"TheFirstListedOnATie", 1, false, false, Stance::Stand, 50, {{2, 6}, {3, 6}}, 0},
    {"TheSameFactionIsNoEnemy", 2, false, false, Stance::Stand, 50, {{2, 2}, {1, 9}}, 1},
    {"FactionFourIsHostileToNoOne",
     4,
     false,
     false,
     Stance::Stand,
     50,
     {{1, 2}, {2, 3}},
     std::nullopt},
    {"NobodyIsHostileToFactionFour", 2, false, false, Stance::Stand, 50, {{4, 2}}, std::nullopt},
    {"AnEnemyAtTheRangeIsNotChosen", 2, false, false, Stance::Stand, 50, {{3, 10}}, std::nullopt},
    {"TheDeadArePassedOver", 2, false, false, Stance::Stand, 50, {{3, 2, false}, {1, 8}}, 1},
};

class ClosestTarget : public NpcKitScene, public ::testing::WithParamInterface<Case> {};

// Sets up the player, the caller and the candidates, asks once, and reads the answer from the aims
// recorded by the caller.
TEST_P(ClosestTarget, ChoosesAsTheRulesSay) {
  const Case& c = GetParam();
  makePlayer({-c.playerDistance, 0, 0});
  // Standing is the case where both flags are false.
  motor->crouched = c.stance == Stance::Crouch;
  motor->prone = c.stance == Stance::Prone;
  GameObject& manager = engine->createObject(kit::kNpcManagerName);
  auto& directory = add<kit::NpcDirectory>(manager);

  StandInNpc& caller = makeNpc("Caller", c.callerFaction, {0, 0, 0});
  caller.me.huntsPlayer = c.hunts;
  caller.me.heardPlayer = c.heardPlayer;
  // Gives the caller a target beforehand, so a query that finds nobody can be seen to leave it in
  // place and not clear it.
  GameObject& earlier = engine->createObject("EarlierTarget");
  caller.me.target = earlier.ref();
  // The caller is listed too, at distance zero from the query's origin, and no case expects it to
  // be chosen.
  directory.add(caller);
  // Each on an axis of its own, so that the distances are exact (the player is on -x).
  const Vec3 axes[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}};
  // Indexed like the candidates. The caller is not in it, so winner 0 is the directory's second
  // entry.
  std::vector<StandInNpc*> others;
  for (std::size_t i = 0; i < c.candidates.size(); ++i) {
    const Candidate& k = c.candidates[i];
    // The first candidate of {{2, 7}, {3, 6}} stands at (0, 0, 7) and the second at (0, 0, -6).
    StandInNpc& npc = makeNpc("Npc" + std::to_string(i), k.faction, axes[i] * k.distance);
    // In the case with the dead, the disabled enemy at 2 m is nearer than the live one at 8 m and
    // both are within range, so only its being out of play can make the second one win.
    if (!k.inPlay) npc.setEnabled(false);
    directory.add(npc);
    others.push_back(&npc);
  }

  // The origin passed is the caller's own position, so the table's distances are what the query
  // measures, against a range of 10. With the player at 8 and an enemy at 5, both qualify and the
  // nearer enemy wins; with the player at 4, the player does.
  directory.FindClosestTarget(caller.object(), caller, {0, 0, 0}, 10, c.callerFaction);

  if (!c.winner) {
    EXPECT_TRUE(caller.aims.empty());
    EXPECT_EQ(caller.me.target, earlier.ref());
    return;
  }
  ASSERT_EQ(caller.aims.size(), 1u);
  const kit::NpcTargetChoice& aim = caller.aims.front();
  // Returning here also keeps -1 from reaching the cast to an unsigned index below.
  if (*c.winner < 0) {
    EXPECT_EQ(aim.target, player->ref());
    EXPECT_FLOAT_EQ(aim.eyeHeight, 0.5f);  // a quarter of the 2 m capsule
    EXPECT_FALSE(aim.npc.base());
    return;
  }
  const StandInNpc& won = *others[static_cast<std::size_t>(*c.winner)];
  EXPECT_EQ(aim.target, won.object());
  EXPECT_EQ(aim.npc.get(), &won);
  // No eye height was passed to makeNpc, so this is its default.
  EXPECT_FLOAT_EQ(aim.eyeHeight, 0.4f);
  ASSERT_TRUE(aim.setLastSeen);
  // The last seen point is at the winner's eyes, not its feet: an enemy at (0, 0, -6) gives (0,
  // 0.4, -6).
  const Vec3 seen = won.gameObject().position() + Vec3{0, 0.4f, 0};
  EXPECT_FLOAT_EQ(aim.lastSeen.x, seen.x);
  EXPECT_FLOAT_EQ(aim.lastSeen.y, seen.y);
  EXPECT_FLOAT_EQ(aim.lastSeen.z, seen.z);
}

INSTANTIATE_TEST_SUITE_P(Query, ClosestTarget, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Registers B, A and B again. The repeat must neither add a third entry nor move B behind A, and
// the order must be that of registration, not of creation.
TEST_F(NpcKitScene, EachNpcIsListedOnceInTheOrderItRegistered) {
  GameObject& manager = engine->createObject(kit::kNpcManagerName);
  auto& directory = add<kit::NpcDirectory>(manager);
  StandInNpc& a = makeNpc("A", 2, {});
  StandInNpc& b = makeNpc("B", 3, {});
  directory.add(b);
  directory.add(a);
  directory.add(b);
  ASSERT_EQ(directory.npcs.size(), 2u);
  EXPECT_EQ(directory.npcs[0].get(), &b);
  EXPECT_EQ(directory.npcs[1].get(), &a);
  EXPECT_EQ(kit::findNpcDirectory(*engine), &directory);
}

// Runs one move order over six NPCs, one for each rule, and checks for each of them whether it was
// sent and whether it spoke. The rows' order matters, since speaking depends on who came before.
TEST_F(NpcKitScene, TheMoveOrderSendsFollowersOnAndOnlyTheFirstWithALineSpeaks) {
  GameObject& manager = engine->createObject(kit::kNpcManagerName);
  auto& directory = add<kit::NpcDirectory>(manager);
  struct Ally {
    int faction;
    bool follows, ordered, guide, line;
  };
  const Ally allies[] = {
      {1, true, false, false, false},  // follows, no line: ordered, silent
      {1, false, false, false, true},  // staying: left alone
      {1, false, true, false, true},   // already ordered, the first with a line: speaks
      {1, true, false, true, true},    // a guide: left alone
      {2, true, false, false, true},   // an enemy: left alone
      {1, true, false, false, true},   // follows with a line, but another spoke already
  };
  std::vector<StandInNpc*> npcs;
  for (const Ally& a : allies) {
    StandInNpc& n = makeNpc("Ally", a.faction, {});
    n.me.followsPlayer = a.follows;
    n.me.orderedMove = a.ordered;
    n.me.leadsPlayer = a.guide;
    n.me.hasMoveToLine = a.line;
    directory.add(n);
    npcs.push_back(&n);
  }
  const Vec3 there{4, 0, 7};
  directory.MoveFollowers(there);
  // Rows 0, 2 and 5 are sent. Row 0 comes first but has no line, and this must not use up the
  // single chance to speak: row 2 takes it, and row 5 stays silent.
  const bool sent[] = {true, false, true, false, false, true};
  const int spoke[] = {0, 0, 1, 0, 0, 0};
  for (std::size_t i = 0; i < npcs.size(); ++i) {
    SCOPED_TRACE(i);
    if (sent[i]) {
      ASSERT_EQ(npcs[i]->orders.size(), 1u);
      EXPECT_EQ(npcs[i]->orders[0].first, there);
      EXPECT_TRUE(npcs[i]->orders[0].second);
      // Row 2 did not follow to begin with; for rows 0 and 5 this shows that the order ended their
      // following.
      EXPECT_FALSE(npcs[i]->me.followsPlayer);
    } else {
      EXPECT_TRUE(npcs[i]->orders.empty());
    }
    // Checked for the NPCs left alone as well, so a line spoken without an order would fail too.
    EXPECT_EQ(npcs[i]->moveLines, spoke[i]);
  }
}

// A shared journal shows the order of calls across NPCs, which the separate records of each NPC
// cannot.
TEST_F(NpcKitScene, TheMoveOrderGoesDownTheListInTheOrderTheNpcsRegistered) {
  GameObject& manager = engine->createObject(kit::kNpcManagerName);
  auto& directory = add<kit::NpcDirectory>(manager);
  std::vector<std::string> journal;
  // Made A, B, C but registered C, A, B; every one follows and has a line.
  std::vector<StandInNpc*> made;
  for (const char* name : {"A", "B", "C"}) {
    StandInNpc& n = makeNpc(name, 1, {});
    n.me.followsPlayer = true;
    n.me.hasMoveToLine = true;
    // All three write to the one local vector, which has to live until MoveFollowers returns.
    n.journal = &journal;
    made.push_back(&n);
  }
  // The order C, A, B differs from both the creation order and the alphabet, so neither can pass
  // for the order of registration.
  for (StandInNpc* n : {made[2], made[0], made[1]}) directory.add(*n);
  directory.MoveFollowers({1, 0, 1});
  // One NPC is finished before the next begins: it gets the position, stops following, then speaks
  // if nobody has yet. C takes the line, so A and B have two entries each, 3 + 2 + 2 = 7 in all.
  const std::vector<std::string> expected{"C GoToPosition", "C stopFollowing", "C sayMoveToLine",
                                          "A GoToPosition", "A stopFollowing", "B GoToPosition",
                                          "B stopFollowing"};
  EXPECT_EQ(journal, expected);
}

}  // namespace
