// What an NPC notices: the scan of the sight ray's hits, the behind-the-back and aim-angle
// rules, and the sight test in a scene: the grace after spawning, the range, facing,
// friendly NPCs and the player, hearing shots, leaning, hearing an NPC target fight, and
// forgetting a target. Also the search run.

#include <cmath>

#include "game/ai/ai_internal.h"
#include "npc_world.h"

namespace {

using namespace ai_testing;
using game::ai::SightScan;

// ---- the scan -------------------------------------------------------------------------------

class SightScanTest : public NpcWorld {
 protected:
  // Each object gets its own collider, remembered in the map, so hits can be put together by hand
  // without casting a ray.
  SightScanTest() {
    targetRoot = &engine->createObject("Target");
    targetPart = &engine->createObject("TargetArm", targetRoot);
    self = &engine->createObject("Self");
    selfPart = &engine->createObject("SelfHead", self);
    wallObject = &engine->createObject("Wall");
    for (GameObject* o : {targetRoot, targetPart, self, selfPart, wallObject})
      colliderOf[o] = add<platform::SphereCollider>(*o).ref();
  }
  // Only the object and its collider are filled in. No distance is set, so the order of the list
  // alone tells the scan which hit comes first.
  platform::RaycastHit hitOn(GameObject& o) {
    platform::RaycastHit h;
    h.object = o.ref();
    h.collider = colliderOf[&o];
    return h;
  }
  GameObject *targetRoot, *targetPart, *self, *selfPart, *wallObject;
  std::map<GameObject*, platform::ComponentRef> colliderOf;
};

TEST_F(SightScanTest, TheFirstHitOnSomethingElseBlocksAndTheFirstOnTheTargetShowsIt) {
  struct Case {
    const char* name;
    // The hits in ray order, and in onTarget the index of the one that showed the target, or -1
    // when none did. With the NPC's own head at 0 and the target's arm at 1, the head is skipped
    // and the answer is 1: a child object counts as its root.
    std::vector<GameObject*> hits;
    bool playerBlocks;
    SightScan expected;
    int onTarget;
  };
  // An empty list, or one with only the NPC's own colliders, still means visible: nothing stood in
  // the way, but there is no hit to report, so the index stays -1.
  const Case cases[] = {
      {"NoHits", {}, false, SightScan::Visible, -1},
      {"OnlyItsOwnColliders", {self, selfPart}, false, SightScan::Visible, -1},
      {"AWallFirst", {wallObject, targetRoot}, false, SightScan::Blocked, -1},
      {"TheTargetFirst", {targetRoot, wallObject}, false, SightScan::Visible, 0},
      {"ItselfThenAPartOfTheTarget",
       {selfPart, targetPart, wallObject},
       false,
       SightScan::Visible,
       1},
      {"ItselfThenAWall", {self, wallObject, targetRoot}, false, SightScan::Blocked, -1},
      // The player's colliders stand for the target here: they block a friendly NPC only.
      {"ThePlayerForAFriendlyNpc", {targetRoot}, true, SightScan::Blocked, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<platform::RaycastHit> hits;
    for (GameObject* o : c.hits) hits.push_back(hitOn(*o));
    game::ai::SightScanRules rules;
    rules.target = targetRoot;
    rules.self = self;
    rules.playerBlocks = c.playerBlocks;
    // The capsule is the target's collider in every row, so playerBlocks alone turns the same
    // first hit from visible at index 0 into blocked.
    rules.playerCapsule = colliderOf[targetRoot];
    int onTarget = -1;
    EXPECT_EQ(game::ai::scanSightHits(hits, rules, &onTarget), c.expected);
    EXPECT_EQ(onTarget, c.onTarget);
  }
}

TEST(SightRules, BehindTheBackIsBelowMinusPointFortyFiveAndTheAimAngleIsHorizontal) {
  const Vec3 eye{0, 0.5f, 0};
  const Vec3 forward{0, 0, 1};
  // A point ten metres away whose direction has `d` as its dot product with the facing.
  const auto at = [&](float d) { return Vec3{10 * std::sqrt(1 - d * d), 0.5f, 10 * d}; };
  EXPECT_FALSE(game::ai::liesBehind(eye, at(1), forward));
  // The two values on either side of -0.45 fix the limit without resting on how the limit itself
  // rounds.
  EXPECT_FALSE(game::ai::liesBehind(eye, at(-0.44f), forward));
  EXPECT_TRUE(game::ai::liesBehind(eye, at(-0.46f), forward));
  EXPECT_TRUE(game::ai::liesBehind(eye, at(-1), forward));

  EXPECT_NEAR(game::ai::aimAngle(eye, forward, {0, 7, 10}), 0, 1e-4) << "height is ignored";
  EXPECT_NEAR(game::ai::aimAngle(eye, forward, {10, 0.5f, 10}), 45, 1e-3);
  // A point to the left gives plus 90: the angle carries no sign, so it cannot tell left from
  // right.
  EXPECT_NEAR(game::ai::aimAngle(eye, forward, {-3, 0, 0}), 90, 1e-3);
  EXPECT_NEAR(game::ai::aimAngle(eye, forward, {0, 0, -1}), 180, 1e-3);
  // With no horizontal offset there is no direction to measure, and the angle must come out as
  // zero rather than as an invalid number.
  EXPECT_NEAR(game::ai::aimAngle({4, 0, 4}, forward, {4, 9, 4}), 0, 1e-6) << "straight above";
}

// ---- the sight test in a scene ----------------------------------------------------------------

// A hostile NPC at the origin facing +z with its eye half a metre up, the player 10 m ahead on
// the same level as its eye: the eye-to-aim-point distance is exactly 10.
class SightTest : public NpcWorld {
 protected:
  SightTest() {
    makePlayer({0, 0, 10});
    npc = &stillNpc("Guard", {0, 0, 0}, [](AI& a) {
      a.factionNum = 2;
      a.eyeHeight = 0.5f;
    });
    frames(1);
    // Puts the spawn ten seconds back, well past the first second in which CanSeeTarget returns
    // without looking. A test that forgets this would see no flag change at all.
    npc->spawnTime = now() - 10;
  }
  // Sets the target by hand, so a test does not depend on how the NPC picks one. The height of 0.5
  // equals the NPC's own eye height, which keeps the sight line level along +z.
  void aimAtPlayer() {
    npc->target = player->ref();
    npc->targetEyeHeight = 0.5f;
  }
  AI* npc = nullptr;
};

TEST_F(SightTest, TheFirstSecondAfterSpawningChangesNothing) {
  wall({0, 1, 5}, {4, 4, 0.5f});
  aimAtPlayer();
  // Starts from true with a wall in between, so a test that really looked would have to clear the
  // flag. If it is still true, the call did nothing.
  npc->targetVisible = true;
  npc->spawnTime = now() - 0.5f;
  npc->CanSeeTarget();
  EXPECT_TRUE(npc->targetVisible) << "the test returned at once";
  npc->spawnTime = now() - 1;
  npc->CanSeeTarget();
  EXPECT_FALSE(npc->targetVisible) << "a second on the dot is over";
}

TEST_F(SightTest, ATargetExactlyAtTheRangeIsSeenAndOnePastItIsNot) {
  aimAtPlayer();
  // The range equals the distance of 10 exactly, so this pins the comparison as inclusive; 9.99
  // below is the same scene just out of range.
  npc->attackRangeAmt = 10;
  npc->CanSeeTarget();
  EXPECT_TRUE(npc->targetVisible);
  EXPECT_FALSE(npc->sightBlocked);
  EXPECT_FLOAT_EQ(npc->targetDistance, 10);
  EXPECT_EQ(npc->targetPos, (Vec3{0, 0.5f, 10}));
  EXPECT_EQ(npc->targetDirection, (Vec3{0, 0, 1}));
  // The hit on the target is kept as well as the flag, so the object the ray met can be read
  // afterwards.
  EXPECT_EQ(npc->attackHit.object, player->ref());
  EXPECT_FALSE(npc->pursueTarget);

  npc->attackRangeAmt = 9.99f;
  npc->CanSeeTarget();
  EXPECT_FALSE(npc->targetVisible);
  EXPECT_TRUE(npc->sightBlocked);
}

TEST_F(SightTest, AWallInBetweenBlocksTheView) {
  wall({0, 1, 5}, {4, 4, 0.5f});
  aimAtPlayer();
  npc->CanSeeTarget();
  EXPECT_FALSE(npc->targetVisible);
  EXPECT_TRUE(npc->sightBlocked);
}

struct BehindCase {
  const char* name;
  // Runs after the player has been placed and targeted and just before the look. It is given the
  // current time because the rows state their times relative to it.
  std::function<void(AI&, kit::PlayerMotor&, float now)> set;
  bool seen;
};
// GoogleTest finds this by argument lookup and prints the row's name on a failure; without it the
// struct would be shown as raw bytes.
void PrintTo(const BehindCase& c, std::ostream* os) { *os << c.name; }

// The first row changes nothing and is the baseline; each other row changes one thing. A time of
// six seconds ago still counts and 6.1 does not, so the limit is inclusive. Enabling sets
// attackedTime to -16, which is more than six seconds back even at time zero, so the baseline NPC
// counts as not attacked.
const BehindCase kBehind[] = {
    {"UnawareItDoesNotSeeHim", [](AI&, kit::PlayerMotor&, float) {}, false},
    {"SprintingHeIsSeen", [](AI&, kit::PlayerMotor& m, float) { m.sprintActive = true; }, true},
    {"HeardHeIsSeen", [](AI& a, kit::PlayerMotor&, float) { a.heardPlayer = true; }, true},
    {"AttackedFiveSecondsAgoItLooksRound",
     [](AI& a, kit::PlayerMotor&, float t) { a.attackedTime = t - 5; }, true},
    {"AttackedSixSecondsAgoToTheFrameItStillDoes",
     [](AI& a, kit::PlayerMotor&, float t) { a.attackedTime = t - 6; }, true},
    {"AttackedLongerAgoItDoesNot",
     [](AI& a, kit::PlayerMotor&, float t) { a.attackedTime = t - 6.1f; }, false},
    {"SearchingItLooksRound", [](AI& a, kit::PlayerMotor&, float t) { a.timeout = t + 1; }, true},
    {"HuntingItLooksRound", [](AI& a, kit::PlayerMotor&, float) { a.huntPlayer = true; }, true},
};

class BehindTheBack : public SightTest, public ::testing::WithParamInterface<BehindCase> {};

TEST_P(BehindTheBack, IsSeenOnlyByAnAlertNpc) {
  // Straight behind: the direction to him has a dot product of -1 with the facing, far below the
  // limit of -0.45.
  player->setPosition({0, 0, -10});
  aimAtPlayer();
  GetParam().set(*npc, *motor, now());
  npc->CanSeeTarget();
  EXPECT_EQ(npc->targetVisible, GetParam().seen);
  // The three flags move together. When an alert NPC sees him, playerIsBehind must be false too,
  // although he has not moved from behind its back.
  EXPECT_EQ(npc->playerIsBehind, !GetParam().seen);
  EXPECT_EQ(npc->sightBlocked, !GetParam().seen);
}

// The row names become part of the test names, so they must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Player, BehindTheBack, ::testing::ValuesIn(kBehind),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SightTest, AFriendlyNpcNeitherHearsNorSeesThePlayerUntilHeHurtsIt) {
  // Faction 1 is friendly to the player. The shot is fired at this very moment, so neither its age
  // nor the distance can be the reason it goes unheard.
  npc->factionNum = 1;
  pistol->shotStartTime = now();
  aimAtPlayer();
  npc->CanSeeTarget();
  EXPECT_FALSE(npc->heardPlayer);
  EXPECT_FALSE(npc->targetVisible) << "it does not look through the player";

  npc->playerAttacked = true;
  npc->CanSeeTarget();
  EXPECT_TRUE(npc->heardPlayer);
  // A second look is needed because the call that hears a shot leaves targetVisible as it was.
  npc->CanSeeTarget();
  EXPECT_TRUE(npc->targetVisible);
}

TEST_F(SightTest, TheViewOfAFriendlyNpcOnAnEnemyIsBlockedByThePlayer) {
  npc->factionNum = 1;
  AI& enemy = stillNpc("Enemy", {0, 0, 20}, [](AI& a) { a.factionNum = 2; });
  npc->target = enemy.object();
  // An NPC target is held in two fields, the object and its AI component, so a test that sets one
  // by hand has to set the other.
  npc->TargetAIComponent = enemy.refAs<AI>();
  npc->targetEyeHeight = 0.4f;
  npc->CanSeeTarget();
  EXPECT_FALSE(npc->targetVisible) << "the player stands in between";
  // Five metres to the side takes him off the line to the enemy at z = 20. Nothing else changes,
  // so he alone was the obstacle.
  player->setPosition({5, 0, 10});
  npc->CanSeeTarget();
  EXPECT_TRUE(npc->targetVisible);
}

struct HearingCase {
  const char* name;
  std::function<void(AI&, kit::PlayerMotor&, kit::WeaponState&, float now)> set;
  bool heard;
};
void PrintTo(const HearingCase& c, std::ostream* os) { *os << c.name; }

// Each row departs in one respect from a shot fired a second ago by a player ten metres away. That
// is why 9.9 is just too short a listening range, and why 1.9 and 2.1 seconds enclose the
// two-second life of a shot. The last row uses the NPC itself as a target that is not the player.
const HearingCase kHearing[] = {
    {"AShotASecondAgo", [](AI&, kit::PlayerMotor&, kit::WeaponState&, float) {}, true},
    {"ASilencedShot",
     [](AI&, kit::PlayerMotor&, kit::WeaponState& w, float) { w.silentShots = true; }, false},
    {"TwoSecondsAfterADrop",
     [](AI&, kit::PlayerMotor& m, kit::WeaponState&, float t) { m.dropTime = t - 2; }, false},
    {"MoreThanTwoAndAHalfSecondsAfterADrop",
     [](AI&, kit::PlayerMotor& m, kit::WeaponState&, float t) { m.dropTime = t - 2.6f; }, true},
    {"AShotAlmostTwoSecondsAgo",
     [](AI&, kit::PlayerMotor&, kit::WeaponState& w, float t) { w.shotStartTime = t - 1.9f; },
     true},
    {"AShotMoreThanTwoSecondsAgo",
     [](AI&, kit::PlayerMotor&, kit::WeaponState& w, float t) { w.shotStartTime = t - 2.1f; },
     false},
    {"AShotOutOfEarshot",
     [](AI& a, kit::PlayerMotor&, kit::WeaponState&, float) { a.listenRange = 9.9f; }, false},
    {"NoWeaponInHand",
     [](AI& a, kit::PlayerMotor&, kit::WeaponState&, float) { a.playerArsenal = {}; }, false},
    {"AlreadyBusyWithAnotherTarget",
     [](AI& a, kit::PlayerMotor&, kit::WeaponState&, float) { a.target = a.object(); }, false},
};

class Hearing : public SightTest, public ::testing::WithParamInterface<HearingCase> {};

TEST_P(Hearing, AShotIsHeardAsTheRulesSay) {
  wall({0, 1, 5}, {4, 4, 0.5f});  // hearing does not need a line of sight
  pistol->shotStartTime = now() - 1;
  // The wall would turn this false if the sight test ran on, so finding it still true shows that
  // the call ended with the hearing.
  npc->targetVisible = true;
  const platform::ObjectRef before = npc->target;
  GetParam().set(*npc, *motor, *pistol, now());
  // Read after the row's change, since a row may set a target itself. An unheard shot must leave
  // that target in place, not reset it to none.
  const platform::ObjectRef preset = npc->target;
  npc->CanSeeTarget();
  EXPECT_EQ(npc->heardPlayer, GetParam().heard);
  if (!GetParam().heard) {
    EXPECT_EQ(npc->target, preset);
    return;
  }
  EXPECT_EQ(before, platform::ObjectRef{});
  EXPECT_EQ(npc->target, player->ref());
  EXPECT_FLOAT_EQ(npc->targetEyeHeight, 0.5f);
  // Hearing starts a search by putting timeout six seconds ahead; a timeout in the future is also
  // what lets the NPC look behind its back.
  EXPECT_FLOAT_EQ(npc->timeout, now() + 6);
  EXPECT_TRUE(npc->targetVisible) << "hearing leaves the sight result as it was";
  EXPECT_EQ(npc->weaponState.get(), pistol);
}

INSTANTIATE_TEST_SUITE_P(Shots, Hearing, ::testing::ValuesIn(kHearing),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SightTest, ALeaningPlayerIsTargetedAtHisLeanPointOnlyByAnAlertNpc) {
  aimAtPlayer();
  motor->leanAmount = 0.5f;
  motor->leanObject->setLocalPosition({0.8f, 1.5f, 0});  // out beside the body
  npc->CanSeeTarget();
  EXPECT_EQ(npc->target, player->ref()) << "not alert: the player himself";

  // An attack one second ago is within the six seconds that keep it alert. The lean has not
  // changed since the first look, so alertness alone switches the target.
  npc->attackedTime = now() - 1;
  npc->CanSeeTarget();
  const platform::ObjectRef lean = motor->leanObject;
  EXPECT_EQ(npc->target, lean);
  // The lean point is itself the point to aim at, so no eye height is added; 0.5 returns with the
  // player as target.
  EXPECT_FLOAT_EQ(npc->targetEyeHeight, 0);
  EXPECT_TRUE(npc->targetVisible);
  EXPECT_TRUE(npc->pursueTarget);
  EXPECT_EQ(npc->targetPos, lean->position());

  // A small lean counts as upright: the limit lies somewhere between this 0.05 and the 0.5 used
  // above.
  motor->leanAmount = 0.05f;  // upright again
  npc->CanSeeTarget();
  EXPECT_EQ(npc->target, player->ref());
  EXPECT_FLOAT_EQ(npc->targetEyeHeight, 0.5f);
  EXPECT_FALSE(npc->pursueTarget);

  motor->leanAmount = 0.9f;
  npc->CanSeeTarget();
  EXPECT_EQ(npc->target, lean);
  // The lean is still 0.9 and the NPC still alert, so only the distance of 1.5 m brings the target
  // back to the player.
  player->setPosition({0, 0, 1.5f});  // closer than 2 m
  npc->CanSeeTarget();
  EXPECT_EQ(npc->target, player->ref());
}

TEST_F(SightTest, AHiddenNpcTargetIsHeardWhileItAttacksNearby) {
  wall({0, 1, 5}, {4, 4, 0.5f});
  AI& enemy = stillNpc("Enemy", {0, 0, 10}, [](AI& a) { a.factionNum = 3; });
  npc->target = enemy.object();
  npc->TargetAIComponent = enemy.refAs<AI>();
  npc->targetEyeHeight = 0.4f;
  npc->CanSeeTarget();
  EXPECT_FALSE(npc->heardTarget) << "it is not fighting";

  // An attack time in the future marks the enemy as fighting. It lies ten metres off, so the range
  // of 9.9 below misses it and 30 reaches it.
  enemy.attackTime = now() + 1;
  npc->listenRange = 9.9f;
  npc->CanSeeTarget();
  EXPECT_FALSE(npc->heardTarget) << "too far to hear";

  npc->listenRange = 30;
  npc->CanSeeTarget();
  EXPECT_TRUE(npc->heardTarget);
  EXPECT_FLOAT_EQ(npc->timeout, now() + 6);
  EXPECT_FALSE(npc->targetVisible);
}

TEST_F(SightTest, ATargetThatLeftPlayIsForgotten) {
  AI& enemy = stillNpc("Enemy", {0, 0, 10}, [](AI& a) { a.factionNum = 3; });
  // Forgetting clears all four fields, so they must be filled again before the second way of
  // leaving play is tried.
  const auto aimAtEnemy = [&] {
    npc->target = enemy.object();
    npc->TargetAIComponent = enemy.refAs<AI>();
    npc->targetVisible = true;
    npc->heardTarget = true;
  };
  aimAtEnemy();
  // Two ways out of play: the AI component switched off while its object stays active, then the
  // whole object switched off with the component still enabled.
  enemy.setEnabled(false);
  npc->CanSeeTarget();
  EXPECT_FALSE(npc->target);
  EXPECT_FALSE(npc->TargetAIComponent.base());
  EXPECT_FALSE(npc->targetVisible);
  EXPECT_FALSE(npc->heardTarget);

  enemy.setEnabled(true);
  aimAtEnemy();
  enemy.gameObject().setActive(false);
  npc->CanSeeTarget();
  EXPECT_FALSE(npc->target);
}

TEST_F(SightTest, ASearchRunsToTheTargetOrEndsWhenThereIsNone) {
  buildMesh();
  // The NPC was made before the mesh. Enabling puts it on the mesh, and without that its agent
  // could take no destination.
  npc->gameObject().setActive(false);
  npc->gameObject().setActive(true);  // onto the mesh
  aimAtPlayer();
  npc->speedAmt = 0;
  // The point passed in lies in the opposite corner from the player, so the destination shows
  // which of the two was used. The speed was zeroed first to show that the search sets the run
  // speed.
  npc->SearchTarget({-7, 0, -7});
  EXPECT_FLOAT_EQ(npc->speedAmt, 6);
  EXPECT_LT(groundDistance(npc->agent->destination(), {0, 0, 10}), 0.01f)
      << "toward the target itself, not the point passed in";

  npc->target = {};
  // A running search and a raised damage flag, so that ending the search has something to clear.
  // The agent's destination is the one thing left as it was.
  npc->timeout = now() + 3;
  npc->damaged = true;
  npc->SearchTarget({-7, 0, -7});
  EXPECT_FLOAT_EQ(npc->timeout, 0);
  EXPECT_FALSE(npc->damaged);
  EXPECT_LT(groundDistance(npc->agent->destination(), {0, 0, 10}), 0.01f) << "not moved on";
}

}  // namespace
