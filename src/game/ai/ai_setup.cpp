// Enabling, starting and spawning the NPC, and the kit's view of it.

#include <memory>

#include "game/ai/ai.h"
#include "game/ai/ai_internal.h"
#include "game/camera/camera_control.h"
#include "kit/npc_directory.h"
#include "kit/npc_spawn_source.h"
#include "kit/npc_weapon.h"
#include "kit/player_arsenal.h"
#include "kit/player_motor.h"
#include "kit/waypoint_route.h"
#include "kit/weapon_state.h"
#include "platform/animation/animator.h"
#include "platform/animation/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"

namespace game {

using platform::FieldUse;

// Lists the NPC's members by name for the engine; a uses() call qualifies the field named just
// before it, so new entries must not be put between the two. The operations SpawnNPC and
// RotateTowards are bound to the plain methods startSpawn and startRotateTowards rather than to
// methods of those names, because such a starter launches the routine and returns at once.
void AI::describe(platform::ClassBuilder<AI>& b) {
  constexpr FieldUse optional = FieldUse::Optional;
  constexpr FieldUse clip = FieldUse::AudioClip;
  b.drawSelected([](const AI& ai, platform::DebugDraw& d) { ai.drawSelected(d); })
      .field("spawned", &AI::spawned)
      .field("playerObj", &AI::playerObj)
      .uses(optional)
      .field("playerTransform", &AI::playerTransform)
      .uses(optional)
      .field("NPCMgrObj", &AI::NPCMgrObj)
      .uses(optional)
      .field("weaponObj", &AI::weaponObj)
      .uses(optional)
      .field("playerMotor", &AI::playerMotor)
      .uses(optional)
      .field("npcWeapon", &AI::npcWeapon)
      .uses(optional)
      .field("playerArsenal", &AI::playerArsenal)
      .uses(optional)
      .state("weaponState", &AI::weaponState)
      .field("targetHealth", &AI::targetHealth)
      .uses(optional)
      .field("health", &AI::health)
      .uses(optional)
      .field("spawnSource", &AI::spawnSource)
      .uses(optional)
      .field("npcDirectory", &AI::npcDirectory)
      .uses(optional)
      .field("TargetAIComponent", &AI::TargetAIComponent)
      .uses(optional)
      .field("agent", &AI::agent)
      .uses(optional)
      .field("colliders", &AI::colliders)
      .uses(optional)
      .state("collisionState", &AI::collisionState)
      .field("animPlayer", &AI::animPlayer)
      .uses(optional)
      .field("animController", &AI::animController)
      .uses(optional)
      .state("animSpeed", &AI::animSpeed)
      .field("recycleNpcObjOnDeath", &AI::recycleNpcObjOnDeath)
      .field("objectWithAnims", &AI::objectWithAnims)
      .uses(optional)
      .field("randomSpawnChance", &AI::randomSpawnChance)
      .field("runSpeed", &AI::runSpeed)
      .field("walkSpeed", &AI::walkSpeed)
      .field("walkAnimSpeed", &AI::walkAnimSpeed)
      .field("runAnimSpeed", &AI::runAnimSpeed)
      .state("speedAmt", &AI::speedAmt)
      .state("lastRunTime", &AI::lastRunTime)
      .field("idleYaw", &AI::idleYaw)
      .field("movingYaw", &AI::movingYaw)
      .state("yawAmt", &AI::yawAmt)
      .field("factionNum", &AI::factionNum)
      .field("ignoreFriendlyFire", &AI::ignoreFriendlyFire)
      .field("playerAttacked", &AI::playerAttacked)
      .field("attackedTime", &AI::attackedTime)
      .field("myTransform", &AI::myTransform)
      .uses(optional)
      .state("upVec", &AI::upVec)
      .field("huntPlayer", &AI::huntPlayer)
      .field("patrolOnce", &AI::patrolOnce)
      .field("walkOnPatrol", &AI::walkOnPatrol)
      .state("curWayPoint", &AI::curWayPoint)
      .field("route", &AI::route)
      .uses(optional)
      .field("firstWaypoint", &AI::firstWaypoint)
      .field("standWatch", &AI::standWatch)
      .field("followPlayer", &AI::followPlayer)
      .field("followOnUse", &AI::followOnUse)
      .field("leadPlayer", &AI::leadPlayer)
      .field("orderedMove", &AI::orderedMove)
      .field("playerFollow", &AI::playerFollow)
      .state("animInit", &AI::animInit)
      .state("animInitialized", &AI::animInitialized)
      .state("commandedTime", &AI::commandedTime)
      .state("talkedTime", &AI::talkedTime)
      .state("countBackwards", &AI::countBackwards)
      .field("pickNextDestDist", &AI::pickNextDestDist)
      .state("startPosition", &AI::startPosition)
      .state("spawnTime", &AI::spawnTime)
      .field("vocalVol", &AI::vocalVol)
      .field("stayFx1", &AI::stayFx1)
      .uses(clip)
      .field("stayFx2", &AI::stayFx2)
      .uses(clip)
      .field("followFx1", &AI::followFx1)
      .uses(clip)
      .field("followFx2", &AI::followFx2)
      .uses(clip)
      .field("moveToFx1", &AI::moveToFx1)
      .uses(clip)
      .field("moveToFx2", &AI::moveToFx2)
      .uses(clip)
      .field("jokeFx", &AI::jokeFx)
      .uses(clip)
      .field("jokeFx2", &AI::jokeFx2)
      .uses(clip)
      .field("jokeActivate", &AI::jokeActivate)
      .state("jokePlaying", &AI::jokePlaying)
      .state("jokeCount", &AI::jokeCount)
      .field("tauntSnds", &AI::tauntSnds)
      .uses(clip)
      .field("cancelAttackTaunt", &AI::cancelAttackTaunt)
      .state("lastTauntTime", &AI::lastTauntTime)
      .field("tauntDelay", &AI::tauntDelay)
      .field("tauntChance", &AI::tauntChance)
      .field("tauntVol", &AI::tauntVol)
      .field("alertSnds", &AI::alertSnds)
      .uses(clip)
      .field("alertVol", &AI::alertVol)
      .state("alertTaunt", &AI::alertTaunt)
      .field("vocalFx", &AI::vocalFx)
      .uses(optional)
      .state("footstepsFx", &AI::footstepsFx)
      .field("footSteps", &AI::footSteps)
      .uses(clip)
      .field("footStepVol", &AI::footStepVol)
      .field("walkStepTime", &AI::walkStepTime)
      .field("runStepTime", &AI::runStepTime)
      .state("stepInterval", &AI::stepInterval)
      .state("stepTime", &AI::stepTime)
      .field("shootRange", &AI::shootRange)
      .field("attackRange", &AI::attackRange)
      .field("listenRange", &AI::listenRange)
      .field("shotDuration", &AI::shotDuration)
      .field("shootAnimSpeed", &AI::shootAnimSpeed)
      .field("attackRangeAmt", &AI::attackRangeAmt)
      .field("sneakRangeMod", &AI::sneakRangeMod)
      .state("shootAngle", &AI::shootAngle)
      .field("delayShootTime", &AI::delayShootTime)
      .field("randShotDelay", &AI::randShotDelay)
      .field("eyeHeight", &AI::eyeHeight)
      .field("drawDebugGizmos", &AI::drawDebugGizmos)
      .field("target", &AI::target)
      .uses(optional)
      .field("targetVisible", &AI::targetVisible)
      .state("lastVisibleTime", &AI::lastVisibleTime)
      .state("targetPos", &AI::targetPos)
      .field("targetRadius", &AI::targetRadius)
      .field("attackTime", &AI::attackTime)
      .state("attackFinished", &AI::attackFinished)
      .state("turning", &AI::turning)
      .field("cancelRotate", &AI::cancelRotate)
      .field("followed", &AI::followed)
      .state("targetDistance", &AI::targetDistance)
      .state("targetDirection", &AI::targetDirection)
      .state("sightBlocked", &AI::sightBlocked)
      .field("playerIsBehind", &AI::playerIsBehind)
      .field("targetEyeHeight", &AI::targetEyeHeight)
      .state("pursueTarget", &AI::pursueTarget)
      .field("lastVisibleTargetPosition", &AI::lastVisibleTargetPosition)
      .field("timeout", &AI::timeout)
      .field("heardPlayer", &AI::heardPlayer)
      .field("heardTarget", &AI::heardTarget)
      .field("damaged", &AI::damaged)
      .state("damagedState", &AI::damagedState)
      .field("lastDamageTime", &AI::lastDamageTime)
      .field("searchMask", &AI::searchMask)
      .op("SpawnNPC", &AI::startSpawn)
      .op("ChangeFaction", &AI::ChangeFaction)
      .op("GoToPosition", &AI::GoToPosition)
      .op("CommandNPC", &AI::CommandNPC)
      .op("OnUse", &AI::OnUse)
      .op("RotateTowards", &AI::startRotateTowards);
}

void registerAiClasses(platform::ClassRegistry& registry) { registry.add<AI>("AI"); }

// ---- set-up --------------------------------------------------------------------------

namespace {

// The NPC's positional sources: heard within 10 m, fading linearly, nothing bent by effects.
std::unique_ptr<platform::AudioSource> npcSource(float volume) {
  auto s = std::make_unique<platform::AudioSource>();
  s->spatialBlend = 1;
  s->volume = volume;
  s->pitch = 1;
  s->dopplerLevel = 0;
  s->bypassEffects = true;
  s->bypassListenerEffects = true;
  s->bypassReverbZones = true;
  s->maxDistance = 10;
  s->rolloffMode = platform::AudioRolloffMode::Linear;
  s->playOnAwake = false;
  return s;
}

// A null component becomes an empty reference, so the result of a look-up can be passed straight
// in without a test at each call.
template <class T>
platform::Ref<T> refTo(T* component) {
  return component ? component->template refAs<T>() : platform::Ref<T>();
}

}  // namespace

// Runs on every enable, so it both collects references and resets state that an earlier life of
// the NPC may have left behind. Later lines rely on earlier ones: the model object falls back on
// myTransform, the animator comes from the model object, and setAnimState needs that animator.
void AI::onEnable() {
  platform::GameObject& self = gameObject();
  myTransform = self.ref();
  upVec = platform::Vec3::up();
  startPosition = self.position();
  timeout = 0;
  // Game time starts at zero, so this puts the last attack at least 16 seconds back however early
  // the NPC is enabled.
  attackedTime = -16;
  // A clip length of 3 gives -6. Without a joke clip there is no length to take and the old value
  // stays.
  if (!jokeFx.empty()) jokePlaying = -2 * clipLength(jokeFx);
  collisionState = false;
  // The volume given here lasts only until the first step, since PlayFootSteps sets pitch and
  // volume again each time it plays one.
  footstepsFx =
      refTo(static_cast<platform::AudioSource*>(self.addComponent(npcSource(footStepVol))));
  vocalFx = refTo(static_cast<platform::AudioSource*>(self.addComponent(npcSource(vocalVol))));
  searchMask = kSearchMask;
  // An NPC without a separate model object animates itself. This also guarantees that the
  // dereference in the next statement has an object, and startBackgroundRoutines later compares
  // the two references to tell both cases apart.
  if (!objectWithAnims.get()) objectWithAnims = myTransform;
  animController = refTo(objectWithAnims->getComponent<platform::Animator>());

  // The camera is the source for the player and the arsenal. Without one, the references the scene
  // gave stay in place, and the motor below is looked up on whatever playerObj then holds.
  if (const CameraControl* camera = mainCameraControl(engine())) {
    playerObj = camera->playerObj;
    playerTransform = playerObj;
    const platform::GameObject* weapons = camera->weaponObj.get();
    playerArsenal =
        refTo(weapons ? weapons->getComponentInChildren<kit::PlayerArsenal>() : nullptr);
  }
  const platform::GameObject* player = playerObj.get();
  playerMotor = refTo(player ? player->getComponent<kit::PlayerMotor>() : nullptr);
  npcWeapon = refTo(self.getComponent<kit::NpcWeapon>());
  health = refTo(self.getComponent<kit::CharacterHealth>());
  colliders = ai::collidersOf(self);
  // Taken before SpawnNPC can run past its first wait, so on the first enable it holds the
  // configured range and not the 2048 that a hunter gets there.
  attackRangeAmt = attackRange;
  setAnimState(0);
  // An NPC that markSpawned flagged beforehand does not start itself; its spawn routine has to be
  // started from elsewhere, for instance through the SpawnNPC operation. For the others, whatever
  // still runs is ended first so that only one behaviour drives the NPC.
  if (!spawned) {
    stopAllRoutines();
    startSpawn();
  }
}

// TravelToPoint refuses to move the NPC while attackFinished is false, so a shot cut off halfway
// would otherwise leave it standing after the next enable.
void AI::onDisable() {
  // The disable ended every routine of the NPC, a shot or a turn in progress among them; so
  // that a later enable can move, attack and turn again, their running flags end too.
  attackFinished = true;
  turning = false;
}

// Makes the NPC known to the scene's directory and fetches its agent. A missing manager or camera
// is only logged and the NPC carries on without it.
void AI::start() {
  platform::GameObject& self = gameObject();
  platform::GameObject* manager = engine().find(kit::kNpcManagerName);
  NPCMgrObj = manager ? manager->ref() : platform::ObjectRef{};
  npcDirectory = refTo(manager ? manager->getComponent<kit::NpcDirectory>() : nullptr);
  if (kit::NpcDirectory* directory = npcDirectory.get()) {
    directory->add(*this);
  } else {
    engine().log().write("NPC " + self.path() + ": the scene has no \"" + kit::kNpcManagerName +
                         "\" with an NpcDirectory; it finds no targets");
  }
  const CameraControl* camera = mainCameraControl(engine());
  if (camera) {
    playerObj = camera->playerObj;
  } else {
    engine().log().write("NPC " + self.path() +
                         ": the main camera has no CameraControl; the NPC knows no player");
  }
  agent = refTo(self.getComponent<platform::NavMeshAgent>());
  // With a chance of 0.25, a roll of 0.6 removes the NPC and a roll of 0.2 keeps it. The higher
  // the chance, the more rolls let it stay.
  if (engine().random().value() > randomSpawnChance) engine().destroy(self);
}

// The name given here is the one by which stopRoutines can find the routine. It does not end
// behaviours already running; onEnable does that itself before calling.
void AI::startSpawn() { startRoutine("SpawnNPC", SpawnNPC()); }

// Wakes the agent, makes sure it stands on the navigation mesh and then starts exactly one
// behaviour: hunting, patrolling or standing watch, tested in that order. It looks the agent up
// itself, so it does not depend on start() having run before.
platform::Routine AI::SpawnNPC() {
  co_await platform::seconds(0.1f);
  platform::NavMeshAgent* a = gameObject().getComponent<platform::NavMeshAgent>();
  agent = refTo(a);
  if (a) {
    // Switching off first gives a real change from off to on even if the agent was enabled
    // already, and it happens before the mesh test below.
    a->setEnabled(false);
    a->setEnabled(true);
    a->setSpeed(runSpeed);
    a->setAcceleration(60);
  }
  // The agent gets one more frame to find the mesh. If it is still off the mesh, or there is no
  // agent at all, the routine ends before spawnTime is set, and the NPC has no footsteps, no yaw
  // routine and no behaviour.
  if (!a || !a->isOnNavMesh()) {
    co_await platform::nextFrame();
    // Read again through the reference, because the agent may have been destroyed while the
    // routine was suspended and the old pointer would then dangle.
    a = agent.get();
    if (!a || !a->isOnNavMesh()) {
      engine().log().write(kNoNavMeshLine);
      co_return;
    }
  }
  spawnTime = now();
  startBackgroundRoutines();

  const kit::WaypointRoute* r = route.get();
  // firstWaypoint counts from 1 and the route from 0, so 3 asks for index 2. Without a route the
  // reference stays empty, which rules out the patrol below.
  const platform::ObjectRef first = r ? r->at(firstWaypoint - 1) : platform::ObjectRef{};
  // Hunting wins over both standWatch and a route: a hunter with waypoints does not patrol. It
  // also changes faction to 2, whatever was configured.
  if (huntPlayer) {
    factionNum = 2;
    target = playerTransform;
    // Needed before the last seen point is worked out, which lies this far above the player's
    // position along the player's own up axis: standing upright at height 0 with eyes at 1.6, the
    // point is at 1.6.
    targetEyeHeight = playerEyeHeight();
    if (const platform::GameObject* t = target.get())
      lastVisibleTargetPosition = t->position() + t->up() * targetEyeHeight;
    attackRange = 2048;
    startRoutine("AttackTarget", AttackTarget());
    // TravelToPoint passes speedAmt to the agent and lets SetSpeed choose the walk or run
    // animation from it, so it must be set before that call.
    speedAmt = runSpeed;
    if (const platform::GameObject* player = playerTransform.get())
      TravelToPoint(player->position());
  } else if (!standWatch && first.get()) {
    // From here on the first waypoint also replaces the place where the NPC was enabled as its
    // startPosition.
    curWayPoint = first;
    speedAmt = runSpeed;
    startPosition = first->position();
    TravelToPoint(startPosition);
    startRoutine("Patrol", Patrol());
  } else {
    // Reached by an NPC on standWatch and also by one without a route or whose first waypoint is
    // gone. It heads for the place where it was last enabled, unless an earlier patrol moved
    // startPosition.
    TravelToPoint(startPosition);
    startRoutine("StandWatch", StandWatch());
  }
}

void AI::startBackgroundRoutines() {
  // A hunt that begins later spawns the NPC again: it keeps one of each, not two.
  stopRoutines("PlayFootSteps");
  stopRoutines("UpdateModelYaw");
  startRoutine("PlayFootSteps", PlayFootSteps());
  // UpdateModelYaw writes the model's local rotation every frame. If the model were the NPC's own
  // object, that would overwrite the direction the NPC faces, so the routine runs only for a
  // separate model.
  if (!(objectWithAnims == myTransform)) startRoutine("UpdateModelYaw", UpdateModelYaw());
}

// The first call sets both flags, the second clears animInit, and as animInitialized stays set,
// every later call just clears animInit again. So animInit is true only between the first and
// second call.
void AI::InitializeAnim() {
  if (animInit || animInitialized) {
    animInit = false;
  } else {
    animInit = true;
    animInitialized = true;
  }
}

// The target goes as well, because it was chosen under the old faction and might now be a friend.
void AI::ChangeFaction(int factionChange) {
  target = {};
  factionNum = factionChange;
}

// ---- the kit's view --------------------------------------------------------------------

kit::NpcProfile AI::profile() const {
  // A copy of the moment: later changes to the NPC do not reach it, so a caller that needs current
  // values must ask again.
  kit::NpcProfile p;
  p.faction = factionNum;
  p.eyeHeight = eyeHeight;
  p.huntsPlayer = huntPlayer;
  p.heardPlayer = heardPlayer;
  p.sneakRangeMod = sneakRangeMod;
  p.ignoreFriendlyFire = ignoreFriendlyFire;
  p.playerIsBehind = playerIsBehind;
  p.recycleOnDeath = recycleNpcObjOnDeath;
  p.followsPlayer = followPlayer;
  p.leadsPlayer = leadPlayer;
  p.orderedMove = orderedMove;
  // One of the two clips is enough.
  p.hasMoveToLine = !moveToFx1.empty() || !moveToFx2.empty();
  p.followed = followed;
  // All three must hold: faction 1, followOnUse, and the NPC being active. An enabled NPC of
  // faction 2 takes no commands even with followOnUse set.
  p.takesCommands = factionNum == 1 && followOnUse && isActiveAndEnabled();
  p.arrivalDistance = pickNextDestDist;
  p.player = playerTransform;
  p.playerMotor = playerMotor;
  p.target = target;
  p.targetEyeHeight = targetEyeHeight;
  return p;
}

// Target, eye height and the target's AI change together so that they describe the same opponent.
// The last seen point is replaced only on request; otherwise the older one stays.
void AI::aimAt(const kit::NpcTargetChoice& choice) {
  target = choice.target;
  targetEyeHeight = choice.eyeHeight;
  TargetAIComponent = platform::Ref<AI>(choice.npc.base());
  if (choice.setLastSeen) lastVisibleTargetPosition = choice.lastSeen;
}

void AI::noteAttacked(float time) {
  attackedTime = time;
  damaged = true;
}

// Has to come before the NPC is enabled if onEnable is to leave the spawning to the caller.
// Passing false for hunter does not clear huntPlayer, so an NPC configured as a hunter stays one.
void AI::markSpawned(platform::Ref<kit::NpcSpawnSource> source, bool hunter) {
  spawned = true;
  spawnSource = source;
  if (hunter) huntPlayer = true;
}

// ---- shared look-ups -------------------------------------------------------------------

float AI::now() const { return static_cast<float>(engine().time().time); }

platform::Vec3 AI::position() const { return gameObject().position(); }

// Measured along the world's up axis, not the NPC's own, so a tilted NPC keeps its eyes straight
// above its position: at height 2 with eyeHeight 1.7 they are at 3.7.
platform::Vec3 AI::eyePoint() const { return position() + upVec * eyeHeight; }

// The null test comes first because an empty reference could otherwise match an empty
// playerTransform, and no object would count as the player.
bool AI::isPlayer(const platform::ObjectRef& o) const {
  return o.get() != nullptr && o == playerTransform;
}

platform::ObjectRef AI::leanPoint() const {
  const kit::PlayerMotor* motor = playerMotor.get();
  return motor ? motor->leanObject : platform::ObjectRef{};
}

// Without a motor leanPoint() is empty, so the null test keeps an empty reference from passing as
// the lean point.
bool AI::isLeanPoint(const platform::ObjectRef& o) const {
  return o.get() != nullptr && o == leanPoint();
}

// Null means either that the target has no AI or that its AI is disabled; callers cannot tell the
// two apart.
AI* AI::enabledTargetAI() const {
  AI* other = TargetAIComponent.get();
  return other && other->isActiveAndEnabled() ? other : nullptr;
}

float AI::playerEyeHeight() const { return kit::playerAimHeight(playerMotor.get()); }

namespace ai {

bool isPartOf(const platform::GameObject* object, const platform::GameObject* root) {
  return object && root && object->isWithin(*root);
}

namespace {
// Goes depth first, an object's own colliders before those of its children. An inactive child is
// left out with everything below it, whereas the root itself is not tested.
void collectColliders(const platform::GameObject& o,
                      std::vector<platform::Ref<platform::Collider>>& out) {
  for (platform::Collider* c : o.getComponents<platform::Collider>())
    out.push_back(c->refAs<platform::Collider>());
  for (const platform::ObjectRef& r : o.children())
    if (const platform::GameObject* child = r.get(); child && child->activeInHierarchy())
      collectColliders(*child, out);
}
}  // namespace

// The list is not updated afterwards: a collider on a child activated later is missing until
// onEnable collects them again.
std::vector<platform::Ref<platform::Collider>> collidersOf(const platform::GameObject& root) {
  std::vector<platform::Ref<platform::Collider>> out;
  collectColliders(root, out);
  return out;
}

void traceBehaviour(const AI& npc, const std::string& what) {
  npc.engine().log().write("NPC " + npc.gameObject().path() + " " + what);
}

}  // namespace ai
}  // namespace game
