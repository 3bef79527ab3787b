// The NPC side of the damage receiver: who hurt the NPC becomes its target (within the
// faction rules and friendly fire), the time of the attack, more damage from behind, and the
// NPC's death: the event, its behaviour and agent switched off, the body removed or kept.

#include <gtest/gtest.h>

#include "npc_kit_fixture.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace {

using namespace npc_kit_testing;

// Counts the deaths it is told of through a level binding.
class DeathTally final : public platform::Component {
 public:
  int deaths = 0;
  // The operation's name must equal the "Count" that victim binds to onDeath.
  static void describe(platform::ClassBuilder<DeathTally>& b) { b.op("Count", &DeathTally::count); }
  void count() { ++deaths; }
};

// Gives the tests one victim with its damage receiver and a counter for its deaths. Both pointers
// refer to components on engine objects and start null for each test, as gtest makes a new fixture
// every time.
class NpcDamage : public NpcKitScene {
 protected:
  NpcDamage() {
    kitRegistry().add<DeathTally>("DeathTally");
    makePlayer({0, 0, -10});
  }
  // An NPC with 100 hit points.
  StandInNpc& victim(int faction, float destroyDelay = 0) {
    StandInNpc& npc = makeNpc("Victim", faction, {0, 0, 0});
    health = &add<kit::CharacterHealth>(npc.gameObject(), [&](kit::CharacterHealth& h) {
      h.destroyDelay = destroyDelay;
      // The first call of tally() creates the Tally object right here, while the victim is being
      // set up, so the binding has a target before any damage is dealt.
      h.onDeath.add({tally().gameObject().ref(), "DeathTally", "Count", "", false});
    });
    return npc;
  }
  DeathTally& tally() {
    // Made once and then reused, so the binding and the expectations look at the same counter.
    if (!tally_) tally_ = &add<DeathTally>(engine->createObject("Tally"));
    return *tally_;
  }
  // Call victim first: health is null until then.
  void hit(float amount, const GameObject& attacker) {
    health->applyDamage({amount, attacker.ref(), {}, {0, 0, 1}});
  }

  kit::CharacterHealth* health = nullptr;
  DeathTally* tally_ = nullptr;
};

struct FriendlyFireCase {
  const char* name;
  int faction;
  bool ignoreFriendlyFire;
  bool turnsOnPlayer;
  bool playerAttacked;
};
void PrintTo(const FriendlyFireCase& c, std::ostream* os) { *os << c.name; }

// The last two columns differ in the second row: an enemy that ignores friendly fire still takes
// the player as its target, yet playerAttacked stays false.
const FriendlyFireCase kFriendlyFire[] = {
    {"AnEnemyTurnsOnThePlayer", 2, false, true, true},
    {"AnEnemyIgnoringFriendlyFireStillTurns", 3, true, true, false},
    {"AnAllyHurtByThePlayerTurnsOnHim", 1, false, true, true},
    {"AnAllyIgnoringFriendlyFireDoesNot", 1, true, false, false},
};

class PlayerBlow : public NpcDamage, public ::testing::WithParamInterface<FriendlyFireCase> {};

TEST_P(PlayerBlow, TargetsThePlayerUnlessFriendlyFireIsIgnored) {
  const FriendlyFireCase& c = GetParam();
  StandInNpc& npc = victim(c.faction);
  npc.me.ignoreFriendlyFire = c.ignoreFriendlyFire;
  // Moves the clock off its start, so attackedAt is compared with a later time.
  frames(30);
  hit(10, *player);
  EXPECT_FLOAT_EQ(health->health, 90);
  EXPECT_EQ(npc.playerAttacked, c.playerAttacked);
  EXPECT_FLOAT_EQ(npc.attackedAt, now());
  if (c.turnsOnPlayer) {
    ASSERT_EQ(npc.aims.size(), 1u);
    EXPECT_EQ(npc.aims[0].target, player->ref());
    EXPECT_FLOAT_EQ(npc.aims[0].eyeHeight, 0.5f);
    EXPECT_FALSE(npc.aims[0].npc.base());
  } else {
    EXPECT_TRUE(npc.aims.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(FriendlyFire, PlayerBlow, ::testing::ValuesIn(kFriendlyFire),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NpcDamage, AnotherNpcBecomesTheTargetOnlyWhenItsFactionIsHostile) {
  StandInNpc& npc = victim(2);
  // The eye height of 0.7 differs from the default, so finding it in the aim below shows that it
  // came from the attacker.
  StandInNpc& enemy = makeNpc("Enemy", 3, {5, 0, 0}, 0.7f);
  StandInNpc& friendly = makeNpc("Friend", 2, {-5, 0, 0});
  // The friend strikes first, while aims is still empty; after the enemy's blow this could no
  // longer be told from an empty list.
  hit(5, friendly.gameObject());
  EXPECT_TRUE(npc.aims.empty());
  EXPECT_GE(npc.attackedAt, 0) << "a stray shot still alerts it";
  hit(5, enemy.gameObject());
  ASSERT_EQ(npc.aims.size(), 1u);
  EXPECT_EQ(npc.aims[0].target, enemy.object());
  EXPECT_EQ(npc.aims[0].npc.get(), &enemy);
  EXPECT_FLOAT_EQ(npc.aims[0].eyeHeight, 0.7f);
  EXPECT_FALSE(npc.playerAttacked);
}

// The player's 10 counts as 20, so 100 falls to 80. The enemy's 10 then leaves 70, although
// playerIsBehind is still set.
TEST_F(NpcDamage, ThePlayerBehindItsBackDealsDoubleDamage) {
  StandInNpc& npc = victim(2);
  StandInNpc& enemy = makeNpc("Enemy", 3, {5, 0, 0});
  npc.me.playerIsBehind = true;
  hit(10, *player);
  EXPECT_FLOAT_EQ(health->health, 80);
  hit(10, enemy.gameObject());
  EXPECT_FLOAT_EQ(health->health, 70) << "only the player's blows count double";
}

// The first 60 leaves 40 and the second kills; the third strikes a body already dead and must not
// raise the event again. The body is looked for 2 + 27 = 29 frames after death and again at 31, on
// either side of the 30 frames that half a second makes at 60 a second.
TEST_F(NpcDamage, DeathRaisesTheEventOnceStopsTheNpcAndRemovesIt) {
  StandInNpc& npc = victim(2, 0.5f);
  auto& agent = add<platform::NavMeshAgent>(npc.gameObject());
  npc.startRoutine(npc.tick());
  frames(2);
  hit(60, *player);
  hit(60, *player);
  EXPECT_EQ(tally().deaths, 1);
  EXPECT_FALSE(npc.enabled());
  EXPECT_FALSE(agent.enabled());
  // Read after the death, so that any later tick of the routine would show as a difference.
  const int ticks = npc.ticks;
  frames(2);
  EXPECT_EQ(npc.ticks, ticks) << "its behaviour's routines ended with it";
  hit(60, *player);
  EXPECT_EQ(tally().deaths, 1);
  frames(27);
  EXPECT_NE(engine->findPath("/Victim"), nullptr) << "the body stays for its delay";
  frames(2);
  EXPECT_EQ(engine->findPath("/Victim"), nullptr);
}

// One blow of 150 exceeds the 100 points. With a delay of 0 the body would be due for removal at
// once, so finding it inactive after 60 frames shows that recycleOnDeath takes precedence.
TEST_F(NpcDamage, ARecycledNpcIsSwitchedOffAndKept) {
  StandInNpc& npc = victim(2, 0);
  npc.me.recycleOnDeath = true;
  hit(150, *player);
  EXPECT_EQ(tally().deaths, 1);
  frames(60);
  GameObject* body = engine->findPath("/Victim");
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->activeSelf());
}

}  // namespace
