#pragma once
// "AI": the behaviour of a non-player character (enemies, allies, guides). It sits on the
// NPC's scene object beside a NavMeshAgent, colliders, an NpcWeapon and a CharacterHealth,
// with an Animator on the NPC or on a child model ("AnimState": 0 standing, 1 walking,
// 2 running, 3 attacking; the trigger "Attack" once per attack). It decides where the NPC
// goes, whom it targets and when it attacks; the kit's roles carry out the shot, the damage
// and the death.
//
// The behaviour runs as timed routines of this component, each under its own name:
//   SpawnNPC      0.1 s after enabling: onto the navigation mesh, then the first behaviour
//   StandWatch    guard the post, follow the player, go to an ordered position
//   Patrol        walk the route back and forth (or once)
//   AttackTarget  chase, face and attack the target; search for it when lost
//   Shoot         one attack: animation, the weapon's shot, recovery
//   RotateTowards turn on the spot toward a point
//   PlayFootSteps, UpdateModelYaw   for the NPC's whole life after spawning
// One of StandWatch, Patrol and AttackTarget leads; StandWatch and Patrol wait inside their
// pass while an AttackTarget they started runs. Passes are 0.3 s apart, or one frame apart
// while the one-shot flag of InitializeAnim is up. Routines hold other objects only as
// handles and look them up again after every wait.
//
// Code by concern: ai_setup.cpp (enabling, starting, spawning, the kit's view of the NPC),
// ai_senses.cpp (sight, hearing, leaning, search), ai_watch_patrol.cpp, ai_movement.cpp,
// ai_commands.cpp (the player's commands, orders, the voice lines they speak), ai_attack.cpp,
// ai_debug_draw.cpp; shared helpers in ai_internal.h.
//
// Every field of the data model follows, in declaration order. Fields marked "internal" are
// the component's own state (scripts read it, level files do not set it); the rest are level
// settings or values the kit reads or writes.
// Times are seconds of game time, angles degrees, distances metres.

#include <string>
#include <vector>

#include "kit/npc_behaviour.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/physics_system.h"

namespace platform {
class Animation;
class Animator;
class AudioSource;
class Collider;
class DebugDraw;
class NavMeshAgent;
}  // namespace platform

namespace kit {
class CharacterHealth;
class NpcDirectory;
class NpcSpawnSource;
class NpcWeapon;
class PlayerArsenal;
class PlayerMotor;
class WaypointRoute;
class WeaponState;
}  // namespace kit

namespace game {

class AI final : public kit::NpcBehaviour, public platform::NavLinkListener {
 public:
  // The physics layers the sight ray tests: 0 level geometry, 10 NPC bodies, 11 the player,
  // 13 invisible walls, 20 doors.
  static constexpr int kSearchMask = (1 << 0) | (1 << 10) | (1 << 11) | (1 << 13) | (1 << 20);
  static constexpr const char* kNoNavMeshLine =
      "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or "
      "reposition NPC closer to navmesh.";

  // ---- references and links ----
  bool spawned = false;  // made by a spawn source, which starts SpawnNPC itself
  platform::ObjectRef playerObj;
  platform::ObjectRef playerTransform;
  platform::ObjectRef NPCMgrObj;
  platform::ObjectRef weaponObj;  // not used
  platform::Ref<kit::PlayerMotor> playerMotor;
  platform::Ref<kit::NpcWeapon> npcWeapon;
  platform::Ref<kit::PlayerArsenal> playerArsenal;
  platform::Ref<kit::WeaponState> weaponState;       // internal: the player's weapon when heard
  platform::Ref<kit::CharacterHealth> targetHealth;  // not used
  platform::Ref<kit::CharacterHealth> health;
  platform::Ref<kit::NpcSpawnSource> spawnSource;
  platform::Ref<kit::NpcDirectory> npcDirectory;
  platform::Ref<AI> TargetAIComponent;  // the target's behaviour when the target is an NPC
  platform::Ref<platform::NavMeshAgent> agent;
  std::vector<platform::Ref<platform::Collider>> colliders;
  bool collisionState = false;                    // internal
  platform::Ref<platform::Animation> animPlayer;  // not used
  platform::Ref<platform::Animator> animController;
  float animSpeed = 0;  // internal, not used
  bool recycleNpcObjOnDeath = false;
  platform::ObjectRef objectWithAnims;

  // ---- movement and routes (with the factions and commands in between) ----
  float randomSpawnChance = 1.0f;
  float runSpeed = 6.0f;
  float walkSpeed = 1.0f;
  float walkAnimSpeed = 1.0f;  // not used
  float runAnimSpeed = 1.0f;   // not used
  float speedAmt = 1.0f;       // internal: the speed the NPC was last told to move at
  float lastRunTime = 0;       // internal
  float idleYaw = 0;
  float movingYaw = 0;
  float yawAmt = 0;  // internal
  int factionNum = 1;
  bool ignoreFriendlyFire = false;
  bool playerAttacked = false;
  float attackedTime = 0;  // -16 from every enable on
  platform::ObjectRef myTransform;
  platform::Vec3 upVec;  // internal: world up from every enable on
  bool huntPlayer = false;
  bool patrolOnce = false;
  bool walkOnPatrol = true;
  platform::ObjectRef curWayPoint;  // internal
  platform::Ref<kit::WaypointRoute> route;
  int firstWaypoint = 1;  // 1-based
  bool standWatch = false;
  bool followPlayer = false;
  bool followOnUse = false;
  bool leadPlayer = false;
  bool orderedMove = false;
  bool playerFollow = false;     // not used
  bool animInit = false;         // internal
  bool animInitialized = false;  // internal
  float commandedTime = 0;       // internal
  float talkedTime = 0;          // internal
  bool countBackwards = false;   // internal
  float pickNextDestDist = 2.5f;
  platform::Vec3 startPosition;  // internal: the post, the NPC's position at every enable
  float spawnTime = 0;           // internal

  // ---- voice and footsteps ----
  float vocalVol = 0.7f;
  std::string stayFx1;
  std::string stayFx2;
  std::string followFx1;
  std::string followFx2;
  std::string moveToFx1;
  std::string moveToFx2;
  std::string jokeFx;
  std::string jokeFx2;
  int jokeActivate = 33;
  float jokePlaying = 0;  // internal: -2 x the length of jokeFx from every enable on
  int jokeCount = 0;      // internal
  std::vector<std::string> tauntSnds;
  bool cancelAttackTaunt = false;
  float lastTauntTime = 0;  // internal
  float tauntDelay = 2.0f;
  float tauntChance = 0.5f;
  float tauntVol = 0.7f;
  std::vector<std::string> alertSnds;
  float alertVol = 0.7f;
  bool alertTaunt = false;                           // internal
  platform::Ref<platform::AudioSource> vocalFx;      // made at every enable
  platform::Ref<platform::AudioSource> footstepsFx;  // internal: made at every enable
  std::vector<std::string> footSteps;
  float footStepVol = 0.5f;
  float walkStepTime = 1.0f;
  float runStepTime = 1.0f;
  float stepInterval = 0;  // internal: -1 while standing
  float stepTime = 0;      // internal, not used

  // ---- senses, target and attack ----
  float shootRange = 15;
  float attackRange = 30;
  float listenRange = 30;
  float shotDuration = 0;
  float shootAnimSpeed = 1.0f;  // not used
  float attackRangeAmt = 30;    // attackRange, or six times it for 6 s after an attack on it
  float sneakRangeMod = 0.4f;
  float shootAngle = 3;  // internal
  float delayShootTime = 0.35f;
  float randShotDelay = 0.75f;  // not used
  float eyeHeight = 0.4f;
  bool drawDebugGizmos = false;
  platform::ObjectRef target;
  bool targetVisible = false;
  float lastVisibleTime = 0;  // internal, not used
  platform::Vec3 targetPos;   // internal
  float targetRadius = 0;     // not used
  float attackTime = -16;
  bool attackFinished = true;  // internal
  bool turning = false;        // internal
  bool cancelRotate = false;
  bool followed = false;
  float targetDistance = 0;                // internal
  platform::Vec3 targetDirection;          // internal
  std::vector<platform::RaycastHit> hits;  // internal
  bool sightBlocked = false;               // internal
  bool playerIsBehind = false;
  float targetEyeHeight = 0;
  bool pursueTarget = false;  // internal
  platform::Vec3 lastVisibleTargetPosition;
  float timeout = 0;
  bool heardPlayer = false;
  bool heardTarget = false;
  bool damaged = false;
  bool damagedState = false;  // internal, not used
  float lastDamageTime = 0;   // not used
  int searchMask = 0;         // a layer mask: kSearchMask from every enable on
  platform::RaycastHit attackHit;

  static void describe(platform::ClassBuilder<AI>& b);

  // ---- lifecycle ----
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void lateUpdate() override;

  // ---- operations ----
  platform::Routine SpawnNPC() override;
  // Starts SpawnNPC under its name (enabling, the level's bindings).
  void startSpawn();
  // Starts RotateTowards under its name, in place of one that runs (scripts, the kit).
  void startRotateTowards(platform::Vec3 position, float rotationSpeed, float turnTimer,
                          bool attacking);
  void InitializeAnim();
  void ChangeFaction(int factionChange);
  void GoToPosition(platform::Vec3 position, bool runToPos) override;
  // The player's use: the follow/stay toggle (at most one per 0.5 s), then the count of quick
  // uses toward the hidden joke. Only for an ally (faction 1) with followOnUse.
  void CommandNPC();
  // The use action's entry ("OnUse"): the command, when the NPC is one the player may command.
  void OnUse();
  void CanSeeTarget();
  void SearchTarget(platform::Vec3 position);
  void TravelToPoint(platform::Vec3 position);
  void SetSpeed(float speed);
  platform::ObjectRef PickNextWaypoint(platform::ObjectRef currentWaypoint, int curWaypointNumber);

  // ---- routines ----
  platform::Routine StandWatch();
  platform::Routine Patrol();
  platform::Routine PlayFootSteps();
  platform::Routine UpdateModelYaw();
  platform::Routine AttackTarget();
  platform::Routine Shoot();
  platform::Routine RotateTowards(platform::Vec3 position, float rotationSpeed, float turnTimer,
                                  bool attacking);

  // ---- the kit's view of the NPC ----
  kit::NpcProfile profile() const override;
  int faction() const override { return factionNum; }
  void aimAt(const kit::NpcTargetChoice& choice) override;
  void notePlayerAttacked() override { playerAttacked = true; }
  void noteAttacked(float time) override;
  void markSpawned(platform::Ref<kit::NpcSpawnSource> source, bool hunter) override;
  void stopFollowing() override { followPlayer = false; }
  void sayMoveToLine() override;
  void becomeGuide() override;
  void setFollowed(bool value) override { followed = value; }
  void sayLine(const std::string& clip) override;

  // ---- the agent over a navigation link ----
  // The take-off sets the animator's trigger "Jump" (over a jump link) or "Drop" (off a
  // ledge) and the landing "Land", each where the controller has it.
  void navLinkTakeOff(const platform::nav::NavLinkCrossing& crossing) override;
  void navLinkLanded(const platform::nav::NavLinkCrossing& crossing) override;

 private:
  // Shared steps of the routines (ai_watch_patrol.cpp, ai_movement.cpp).
  void halt();
  void followStep(bool initializeAnim);
  void updateRange();
  void setUpCollisions();
  // The sight test, then the directory's search when nothing was seen or heard. True when
  // the caller is to start AttackTarget and wait for it.
  bool lookAndSearch();
  void setAnimState(int state);
  void stopAgent();
  void startBackgroundRoutines();
  // The voice (ai_attack.cpp): a random clip of `clips` at `volume`.
  void speak(const std::vector<std::string>& clips, float volume);
  // The joke's last line still sounds: the command's lines keep quiet meanwhile.
  bool jokeIsPlaying() const;
  // Seconds the clip lasts (0 when the scene does not know it).
  float clipLength(const std::string& clip) const;
  // Sight (ai_senses.cpp): whether a shot of the player's is heard from that far.
  bool hearsPlayerShot(float distanceToPlayer);
  void drawGizmos(platform::DebugDraw& draw) const;
  // What the play mode shows of a selected NPC: its ranges on the ground (attack, shooting,
  // hearing), its sight lines (drawGizmos) and the route it walks.
  void drawSelected(platform::DebugDraw& draw) const;

  float now() const;
  platform::Vec3 position() const;
  platform::Vec3 eyePoint() const;
  bool isPlayer(const platform::ObjectRef& o) const;
  bool isLeanPoint(const platform::ObjectRef& o) const;
  bool targetIsPlayerOrLeanPoint() const { return isPlayer(target) || isLeanPoint(target); }
  // The target's behaviour, when it is set and enabled on an active object.
  AI* enabledTargetAI() const;
  platform::ObjectRef leanPoint() const;
  float playerEyeHeight() const;
};

void registerAiClasses(platform::ClassRegistry& registry);

}  // namespace game
