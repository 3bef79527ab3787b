// The NPC's data model, its set-up on every enable and on its first start, SpawnNPC's choice
// of the first behaviour, the missing-mesh case, InitializeAnim and ChangeFaction.

#include <algorithm>

#include "npc_world.h"
#include "platform/audio/audio_source.h"

namespace {

using namespace ai_testing;

// Written out from the data model, in declaration order; internal fields end in '*'. The
// sight ray's hit list and the hit on the target (`hits`, `attackHit`) hold ray hits, which
// neither level data nor scripts can carry, and are left out.
const std::vector<std::string> kDeclarationOrder = {"spawned",
                                                    "playerObj",
                                                    "playerTransform",
                                                    "NPCMgrObj",
                                                    "weaponObj",
                                                    "playerMotor",
                                                    "npcWeapon",
                                                    "playerArsenal",
                                                    "weaponState*",
                                                    "targetHealth",
                                                    "health",
                                                    "spawnSource",
                                                    "npcDirectory",
                                                    "TargetAIComponent",
                                                    "agent",
                                                    "colliders",
                                                    "collisionState*",
                                                    "animPlayer",
                                                    "animController",
                                                    "animSpeed*",
                                                    "recycleNpcObjOnDeath",
                                                    "objectWithAnims",
                                                    "randomSpawnChance",
                                                    "runSpeed",
                                                    "walkSpeed",
                                                    "walkAnimSpeed",
                                                    "runAnimSpeed",
                                                    "speedAmt*",
                                                    "lastRunTime*",
                                                    "idleYaw",
                                                    "movingYaw",
                                                    "yawAmt*",
                                                    "factionNum",
                                                    "ignoreFriendlyFire",
                                                    "playerAttacked",
                                                    "attackedTime",
                                                    "myTransform",
                                                    "upVec*",
                                                    "huntPlayer",
                                                    "patrolOnce",
                                                    "walkOnPatrol",
                                                    "curWayPoint*",
                                                    "route",
                                                    "firstWaypoint",
                                                    "standWatch",
                                                    "followPlayer",
                                                    "followOnUse",
                                                    "leadPlayer",
                                                    "orderedMove",
                                                    "playerFollow",
                                                    "animInit*",
                                                    "animInitialized*",
                                                    "commandedTime*",
                                                    "talkedTime*",
                                                    "countBackwards*",
                                                    "pickNextDestDist",
                                                    "startPosition*",
                                                    "spawnTime*",
                                                    "vocalVol",
                                                    "stayFx1",
                                                    "stayFx2",
                                                    "followFx1",
                                                    "followFx2",
                                                    "moveToFx1",
                                                    "moveToFx2",
                                                    "jokeFx",
                                                    "jokeFx2",
                                                    "jokeActivate",
                                                    "jokePlaying*",
                                                    "jokeCount*",
                                                    "tauntSnds",
                                                    "cancelAttackTaunt",
                                                    "lastTauntTime*",
                                                    "tauntDelay",
                                                    "tauntChance",
                                                    "tauntVol",
                                                    "alertSnds",
                                                    "alertVol",
                                                    "alertTaunt*",
                                                    "vocalFx",
                                                    "footstepsFx*",
                                                    "footSteps",
                                                    "footStepVol",
                                                    "walkStepTime",
                                                    "runStepTime",
                                                    "stepInterval*",
                                                    "stepTime*",
                                                    "shootRange",
                                                    "attackRange",
                                                    "listenRange",
                                                    "shotDuration",
                                                    "shootAnimSpeed",
                                                    "attackRangeAmt",
                                                    "sneakRangeMod",
                                                    "shootAngle*",
                                                    "delayShootTime",
                                                    "randShotDelay",
                                                    "eyeHeight",
                                                    "drawDebugGizmos",
                                                    "target",
                                                    "targetVisible",
                                                    "lastVisibleTime*",
                                                    "targetPos*",
                                                    "targetRadius",
                                                    "attackTime",
                                                    "attackFinished*",
                                                    "turning*",
                                                    "cancelRotate",
                                                    "followed",
                                                    "targetDistance*",
                                                    "targetDirection*",
                                                    "sightBlocked*",
                                                    "playerIsBehind",
                                                    "targetEyeHeight",
                                                    "pursueTarget*",
                                                    "lastVisibleTargetPosition",
                                                    "timeout",
                                                    "heardPlayer",
                                                    "heardTarget",
                                                    "damaged",
                                                    "damagedState*",
                                                    "lastDamageTime",
                                                    "searchMask"};

// Holds every default as a double, whatever the field's type, so that one loop can compare them
// all: a flag that starts on, such as attackFinished, is written as 1.
struct Default {
  const char* field;
  double value;
};
// The defaults the data model states; every other number starts at zero.
const Default kDefaults[] = {
    {"randomSpawnChance", 1.0}, {"runSpeed", 6.0},       {"walkSpeed", 1.0},
    {"walkAnimSpeed", 1.0},     {"runAnimSpeed", 1.0},   {"speedAmt", 1.0},
    {"factionNum", 1},          {"walkOnPatrol", 1},     {"firstWaypoint", 1},
    {"pickNextDestDist", 2.5},  {"vocalVol", 0.7},       {"jokeActivate", 33},
    {"tauntDelay", 2.0},        {"tauntChance", 0.5},    {"tauntVol", 0.7},
    {"alertVol", 0.7},          {"footStepVol", 0.5},    {"walkStepTime", 1.0},
    {"runStepTime", 1.0},       {"shootRange", 15},      {"attackRange", 30},
    {"listenRange", 30},        {"shootAnimSpeed", 1.0}, {"attackRangeAmt", 30},
    {"sneakRangeMod", 0.4},     {"shootAngle", 3},       {"delayShootTime", 0.35},
    {"randShotDelay", 0.75},    {"eyeHeight", 0.4},      {"attackTime", -16},
    {"attackFinished", 1},      {"attackedTime", 0},     {"timeout", 0},
    {"shotDuration", 0},        {"searchMask", 0},       {"spawned", 0},
    {"huntPlayer", 0},          {"standWatch", 0},       {"idleYaw", 0},
};

// Checks the registered names against the list above and then the defaults. A field added to,
// removed from or moved within the data model needs the same change in that list, and one that
// changes between setting and internal state needs its star added or taken away.
TEST(AiDataModel, FieldsAreRegisteredInDeclarationOrderWithTheirDefaults) {
  // This test has no world fixture, so it registers the classes itself before it looks one up.
  app::registerAllClasses(platform::ClassRegistry::instance());
  const platform::ClassInfo* info = platform::ClassRegistry::instance().find("AI");
  // Must stop the test here, because everything below reads through this pointer.
  ASSERT_NE(info, nullptr);
  // Settings and the values the kit reads and writes are fields; the internal ones are
  // read-only state, each list in declaration order.
  std::vector<std::string> fields, state, publicNames, internalNames;
  for (const auto& f : info->fields) fields.push_back(f.name);
  for (const auto& f : info->state) state.push_back(f.name);
  // Splits the one list into the two the registry keeps, with the order intact: "runSpeed" goes to
  // the public names as it is, and "speedAmt*" goes to the internal ones without its star.
  for (const std::string& n : kDeclarationOrder) {
    if (n.back() == '*') {
      internalNames.push_back(n.substr(0, n.size() - 1));
    } else {
      publicNames.push_back(n);
    }
  }
  // Comparing whole lists catches a missing name, an extra one and two that changed places, which
  // looking names up one by one would not.
  EXPECT_EQ(fields, publicNames);
  EXPECT_EQ(state, internalNames);
  for (const Default& d : kDefaults) {
    SCOPED_TRACE(d.field);
    // The lookup has to cover both lists, since the table mixes settings such as runSpeed with
    // internal state such as speedAmt.
    const platform::FieldInfo* f = info->readable(d.field);
    ASSERT_NE(f, nullptr);
    // The tolerance absorbs the rounding of single-precision defaults: 0.7 as a float is about
    // 0.00000001 off the double in the table.
    EXPECT_NEAR(info->defaultValue(*f).asNumber(), d.value, 1e-6);
  }
  // This is the constant, not the field's default: searchMask starts at 0 and receives this value
  // when the NPC is enabled.
  EXPECT_EQ(AI::kSearchMask, 1059841);
}

class NpcSetUp : public NpcWorld {};

// Looks at the NPC straight after it is made, with no frame run, so all that is checked here comes
// from enabling and none of it from the first start. The second half changes the state by hand and
// enables it again.
TEST_F(NpcSetUp, EnablingSetsTheNpcUpAndEveryEnableDoesItAgain) {
  audio->registerClip("joke", 1.5f);
  // The player comes first because the NPC looks him up while it is being enabled; the references
  // checked below would otherwise have nothing to point to.
  makePlayer({0, 0, -5});
  AI& npc = stillNpc("Guard", {2, 0, 3}, [](AI& a) {
    a.jokeFx = "joke";
    a.attackRange = 12;
    // A value that must not survive: set-up puts timeout back to 0 whatever the level data says.
    a.timeout = 9;
  });
  const GameObject& self = npc.gameObject();
  EXPECT_EQ(npc.myTransform, self.ref());
  EXPECT_EQ(npc.upVec, (Vec3{0, 1, 0}));
  EXPECT_EQ(npc.startPosition, (Vec3{2, 0, 3}));
  EXPECT_FLOAT_EQ(npc.timeout, 0);
  // The data model's default is 0, which early in a game would look like a recent attack. Set-up
  // moves it to -16, so at time zero the last attack already lies sixteen seconds back.
  EXPECT_FLOAT_EQ(npc.attackedTime, -16);
  // The clip lasts 1.5 seconds and the expected value is minus twice that.
  EXPECT_FLOAT_EQ(npc.jokePlaying, -3);
  EXPECT_EQ(npc.searchMask, 1059841);
  EXPECT_EQ(npc.objectWithAnims, self.ref()) << "no model of its own: the NPC itself";
  EXPECT_EQ(npc.animController.get(), self.getComponent<platform::Animator>());
  EXPECT_EQ(npc.playerObj, player->ref());
  EXPECT_EQ(npc.playerTransform, player->ref());
  EXPECT_EQ(npc.playerArsenal.get(), arsenal);
  EXPECT_EQ(npc.playerMotor.get(), motor);
  EXPECT_EQ(npc.npcWeapon.get(), self.getComponent<kit::NpcWeapon>());
  EXPECT_EQ(npc.health.get(), self.getComponent<kit::CharacterHealth>());
  // Stops the test if the count is wrong, since the next line reads the first element.
  ASSERT_EQ(npc.colliders.size(), 1u);
  EXPECT_EQ(npc.colliders[0].get(), self.getComponent<platform::CapsuleCollider>());
  // The working range starts as a copy of attackRange. The 12 differs from the default of 30 that
  // both fields have, so the copy shows.
  EXPECT_FLOAT_EQ(npc.attackRangeAmt, 12);
  EXPECT_EQ(animState(npc), 0);

  // The order is the order in which set-up adds the sources, and the checks on footstepsFx and
  // vocalFx below rely on it: index 0 is for steps, index 1 for the voice. The volumes are the
  // defaults of footStepVol and vocalVol.
  const auto sources = self.getComponents<platform::AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  const float volumes[] = {0.5f, 0.7f};  // footsteps, then the voice
  for (std::size_t i = 0; i < 2; ++i) {
    const platform::AudioSource& s = *sources[i];
    EXPECT_FLOAT_EQ(s.volume, volumes[i]);
    // Apart from the volume both sources share one set-up: fully positional, no Doppler shift,
    // past all effects, and fading linearly to nothing at ten metres.
    EXPECT_FLOAT_EQ(s.spatialBlend, 1);
    EXPECT_FLOAT_EQ(s.pitch, 1);
    EXPECT_FLOAT_EQ(s.dopplerLevel, 0);
    EXPECT_TRUE(s.bypassEffects && s.bypassListenerEffects && s.bypassReverbZones);
    EXPECT_FLOAT_EQ(s.maxDistance, 10);
    EXPECT_EQ(s.rolloffMode, platform::AudioRolloffMode::Linear);
    EXPECT_FALSE(s.playOnAwake);
  }
  EXPECT_EQ(npc.footstepsFx.get(), sources[0]);
  EXPECT_EQ(npc.vocalFx.get(), sources[1]);

  // Moved, alerted and switched off and on again.
  npc.gameObject().setActive(false);
  // Moved while it is switched off, so the new start position can only have been read by the
  // enable that follows.
  npc.gameObject().setPosition({-4, 0, 1});
  // Neither value can be mistaken for a reset one, so finding -16 and 0 again proves that set-up
  // ran a second time.
  npc.attackedTime = 50;
  npc.timeout = 60;
  npc.gameObject().setActive(true);
  EXPECT_EQ(npc.startPosition, (Vec3{-4, 0, 1}));
  EXPECT_FLOAT_EQ(npc.attackedTime, -16);
  EXPECT_FLOAT_EQ(npc.timeout, 0);
  EXPECT_EQ(self.getComponents<platform::AudioSource>().size(), 4u) << "two new sources";
}

TEST_F(NpcSetUp, TheFirstStartRegistersWithTheDirectoryOnce) {
  makePlayer({0, 0, -5});
  AI& npc = stillNpc("Guard", {0, 0, 0});
  // Registration belongs to the first start, which needs a frame to run; enabling alone does not
  // do it.
  frames(1);
  EXPECT_EQ(npc.NPCMgrObj, directory->object());
  EXPECT_EQ(npc.npcDirectory.get(), directory);
  // A full switch off and on, with a frame after each. Set-up is repeated on the enable, but the
  // start is not, so the directory must still hold a single entry and that entry must be this NPC.
  npc.gameObject().setActive(false);
  frames(1);
  npc.gameObject().setActive(true);
  frames(1);
  ASSERT_EQ(directory->npcs.size(), 1u);
  EXPECT_EQ(directory->npcs[0].get(), &npc);
}

struct SpawnChance {
  float chance;
  bool kept;
};

TEST_F(NpcSetUp, TheSpawnChanceKeepsOrRemovesTheNpcAtItsFirstStart) {
  // Only chances with a certain outcome: 1 and above keep the NPC, 0 and below remove it. A value
  // in between would make the result depend on a random draw. The values outside 0 to 1 show that
  // they act like the nearer end.
  const SpawnChance cases[] = {{1, true}, {1.5f, true}, {0, false}, {-0.5f, false}};
  for (const SpawnChance& c : cases) {
    // The chance is part of the name, as in Npc1.500000, which keeps the four apart and lets the
    // check below build the same path again.
    stillNpc("Npc" + std::to_string(c.chance), {}, [&](AI& a) { a.randomSpawnChance = c.chance; });
  }
  frames(2);
  for (const SpawnChance& c : cases) {
    SCOPED_TRACE(c.chance);
    // A removed NPC is gone as an object, not just switched off, so the check asks whether its
    // path can still be found.
    EXPECT_EQ(engine->findPath("/Npc" + std::to_string(c.chance)) != nullptr, c.kept);
  }
}

TEST_F(NpcSetUp, AnNpcOffTheMeshSaysSoOnceAndNeverActs) {
  wall({15, 0.5f, 15}, {2, 1, 2});  // a crate too low to stand under and too high to climb
  buildMesh();
  makePlayer({14, 0, 10});
  AI& npc = makeNpc("Stranded", {30, 0, 30});
  // Long enough for a message that was repeated on each pass to show up more than once.
  seconds(5);
  // Compares the complete line, colour tags included, so a change to the wording in the NPC's code
  // has to be made here too.
  EXPECT_EQ(std::count_if(engine->log().lines().begin(), engine->log().lines().end(),
                          [](const platform::LogLine& l) {
                            return l.text ==
                                   "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh "
                                   "for this scene or reposition NPC closer to navmesh.";
                          }),
            1);
  // Exactly where it was placed: an NPC without a mesh is not pulled onto the nearest part of it.
  EXPECT_EQ(npc.gameObject().position(), (Vec3{30, 0, 30}));
  // The space after the name ends the path, so lines about an object whose name merely begins the
  // same way are not counted.
  EXPECT_EQ(logLines("NPC /Stranded "), 0) << "no behaviour started";
  EXPECT_FALSE(npc.target);
  // The interval is written when a gait is picked, so a value still at its starting zero means
  // that SetSpeed never ran.
  EXPECT_FLOAT_EQ(npc.stepInterval, 0) << "no footsteps routine";
}

struct FirstBehaviour {
  const char* name;
  bool hunt;
  bool withRoute;
  // Counts from one, while waypoint below is an index from zero: a firstWaypoint of 3 on this
  // route means the waypoint at index 2.
  int firstWaypoint;
  bool standWatch;
  bool removeFirstWaypoint;
  const char* trace;  // what the NPC is seen doing first
  int waypoint;       // the waypoint it heads for, -1 for its own post
};
void PrintTo(const FirstBehaviour& c, std::ostream* os) { *os << c.name; }

// The rows also settle which setting wins. The hunter has a valid route and still attacks, and
// standWatch beats a route. The route has three waypoints, so 0 and 4 are the nearest numbers
// outside it; they lead to standing watch, not to the first or last waypoint.
const FirstBehaviour kFirstBehaviours[] = {
    {"AHunterAttacks", true, true, 1, false, false, "attacks /Player", -1},
    {"ARoutePatrolsFromTheFirstWaypoint", false, true, 1, false, false, "patrols", 0},
    {"ARoutePatrolsFromTheChosenWaypoint", false, true, 3, false, false, "patrols", 2},
    {"AWaypointNumberBelowTheRouteStandsWatch", false, true, 0, false, false, "watches", -1},
    {"AWaypointNumberBeyondTheRouteStandsWatch", false, true, 4, false, false, "watches", -1},
    {"StandWatchWinsOverARoute", false, true, 1, true, false, "watches", -1},
    {"AnEmptyStartWaypointStandsWatch", false, true, 1, false, true, "watches", -1},
    {"NoRouteStandsWatch", false, false, 1, false, false, "watches", -1},
};

class SpawnChoice : public NpcWorld, public ::testing::WithParamInterface<FirstBehaviour> {};

TEST_P(SpawnChoice, PicksTheFirstBehaviour) {
  const FirstBehaviour& c = GetParam();
  buildMesh();
  makePlayer({0, 0, -15});
  kit::WaypointRoute& r = route("Route", {{5, 0, 5}, {-5, 0, 5}, {-5, 0, -5}});
  // Empties the entry but keeps its place, so the route still has three entries and the number 1
  // is in range; only the missing waypoint can be why the NPC stands watch. It must happen before
  // the NPC spawns and makes its choice.
  if (c.removeFirstWaypoint) r.wayPoints[0] = {};
  AI& npc = makeNpc("Npc", {0, 0, 8}, [&](AI& a) {
    a.huntPlayer = c.hunt;
    // Faction 3 is neither the default of 1 nor the 2 a hunter is given, so both a change and the
    // lack of one can be seen.
    a.factionNum = 3;
    if (c.withRoute) a.route = r.refAs<kit::WaypointRoute>();
    a.firstWaypoint = c.firstWaypoint;
    a.standWatch = c.standWatch;
  });
  seconds(0.2);
  // Exactly one line: a behaviour that did not start gives none, and one that started twice within
  // the 0.2 seconds gives two.
  EXPECT_EQ(logLines("NPC /Npc " + std::string(c.trace)), 1);
  // Zero is the starting value, so anything above it shows that the spawn was carried out and
  // stamped.
  EXPECT_GT(npc.spawnTime, 0);
  if (c.hunt) {
    // A hunter's set values are overruled: its faction becomes 2 and its range 2048, and the
    // player is its target from the start, with no sight test needed first.
    EXPECT_EQ(npc.factionNum, 2);
    EXPECT_FLOAT_EQ(npc.attackRange, 2048);
    EXPECT_EQ(npc.target, player->ref());
    EXPECT_FLOAT_EQ(npc.targetEyeHeight, 0.5f);
    // The player's position raised by the eye height of 0.5, so the hunter has a place to head for
    // before it has seen him.
    EXPECT_EQ(npc.lastVisibleTargetPosition, (Vec3{0, 0.5f, -15}));
    return;
  }
  EXPECT_EQ(npc.factionNum, 3);
  if (c.waypoint < 0) {
    // An NPC on watch keeps the place where it was made as its start position and holds no
    // waypoint, even in the rows where it was given a route.
    EXPECT_FLOAT_EQ(groundDistance(npc.startPosition, {0, 0, 8}), 0) << "its own post";
    EXPECT_FALSE(npc.curWayPoint);
  } else {
    EXPECT_EQ(npc.curWayPoint, r.at(c.waypoint));
    // For a patrol the start position moves from where it was made to the waypoint: with
    // firstWaypoint 3 it becomes {-5, 0, -5} instead of {0, 0, 8}.
    EXPECT_EQ(npc.startPosition, r.at(c.waypoint)->position());
  }
}

// Each row runs as a test of its own with a fresh world, so the logs that are counted never mix.
INSTANTIATE_TEST_SUITE_P(Spawn, SpawnChoice, ::testing::ValuesIn(kFirstBehaviours),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NpcSetUp, InitializeAnimRaisesItsFlagOnceInALifetime) {
  AI& npc = stillNpc("Npc", {});
  std::vector<bool> seen;
  for (int i = 0; i < 3; ++i) {
    npc.InitializeAnim();
    // Read after every call, because the flag is up only between the first call and the second:
    // the second call lowers it and later ones leave it down. A check at the end alone would miss
    // that it was ever raised.
    seen.push_back(npc.animInit);
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
}

TEST_F(NpcSetUp, ChangeFactionForgetsTheTargetEvenForTheSameFaction) {
  makePlayer({0, 0, -5});
  AI& npc = stillNpc("Npc", {}, [](AI& a) { a.factionNum = 2; });
  npc.target = player->ref();
  // The NPC already belongs to faction 2, so nothing changes except the target. An early return
  // for an equal faction would break this.
  npc.ChangeFaction(2);
  EXPECT_FALSE(npc.target);
  EXPECT_EQ(npc.factionNum, 2);
  // The call above cleared the target, so it has to be set again for the real change of faction to
  // have something to forget.
  npc.target = player->ref();
  npc.ChangeFaction(3);
  EXPECT_FALSE(npc.target);
  EXPECT_EQ(npc.factionNum, 3);
}

}  // namespace
