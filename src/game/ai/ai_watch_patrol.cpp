// The two non-combat behaviours, StandWatch and Patrol, and the steps they share: the range
// update, the collision set-up with the player, look-and-search, halting and following.

#include "game/ai/ai.h"
#include "game/ai/ai_internal.h"
#include "kit/npc_directory.h"
#include "kit/player_motor.h"
#include "kit/waypoint_route.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace game {

using ai::earlier;
using ai::kAlertFor;
using ai::kPass;

namespace {
// After an attack on it the NPC sees and searches this much farther, for kAlertFor seconds.
constexpr float kAlertRangeFactor = 6.0f;
// A follower that had to run keeps running at least this long.
constexpr float kFollowerRunsFor = 2.0f;
}  // namespace

// Repeats until a hunt begins. Each pass brings range and collisions up to date before it looks,
// because the sight test uses attackRangeAmt.
platform::Routine AI::StandWatch() {
  ai::traceBehaviour(*this, "watches");
  for (;;) {
    if (huntPlayer) {
      // SpawnNPC handles the hunt; this routine must end, or two behaviours would steer the same
      // agent.
      startSpawn();
      co_return;
    }
    updateRange();
    setUpCollisions();
    if (lookAndSearch()) {
      // The watch pauses here until the attack routine has ended, then carries on with the same
      // pass.
      co_await startRoutine("AttackTarget", AttackTarget());
      ai::traceBehaviour(*this, "watches");
    }
    // No movement while attackTime still lies ahead.
    if (earlier(attackTime, now())) {
      const float fromPost = platform::distance(startPosition, position());
      if (!followPlayer || orderedMove) {
        if (fromPost > pickNextDestDist) {
          speedAmt = orderedMove ? runSpeed : walkSpeed;
          InitializeAnim();
          TravelToPoint(startPosition);
        } else {
          // At the post; a follower under an order stays there too until commanded again.
          halt();
        }
      } else {
        followStep(true);
      }
    }
    co_await ai::PassWait{animInit};
  }
}

// Shares its steps with StandWatch and turns into it when the route is missing, finished or
// overruled by an order.
platform::Routine AI::Patrol() {
  ai::traceBehaviour(*this, "patrols");
  for (;;) {
    if (huntPlayer) {
      startSpawn();
      co_return;
    }
    const kit::WaypointRoute* r = route.get();
    const platform::GameObject* waypoint = curWayPoint.get();
    if (!waypoint || !r) {
      startRoutine("StandWatch", StandWatch());
      co_return;
    }
    const platform::Vec3 w = waypoint->position();
    const float d = platform::distance(w, position());
    const int n = r->indexOf(curWayPoint);
    bool settle = false;
    // With patrolOnce and four waypoints, index 3 is the last: the NPC settles there instead of
    // picking another.
    if (patrolOnce && n == r->count() - 1) {
      settle = d < pickNextDestDist;
    } else if (d < pickNextDestDist) {
      // A single waypoint has no successor, so the NPC stays.
      if (r->count() == 1) {
        settle = true;
      } else {
        curWayPoint = PickNextWaypoint(curWayPoint, n);
        // A spawned NPC runs to its first waypoint and walks from then on. This pass still uses
        // the old position w; the new waypoint takes effect in the next one.
        if (spawned && platform::distance(w, position()) < pickNextDestDist) walkOnPatrol = true;
      }
    }
    if (settle) {
      speedAmt = 0;
      // StandWatch guards startPosition, so it has to be set before the handover.
      startPosition = w;
      startRoutine("StandWatch", StandWatch());
      co_return;
    }

    updateRange();
    setUpCollisions();
    if (lookAndSearch()) {
      co_await startRoutine("AttackTarget", AttackTarget());
      ai::traceBehaviour(*this, "patrols");
      co_await platform::seconds(kPass);
      continue;
    }
    if (ai::notLater(now(), attackTime)) {
      co_await platform::seconds(kPass);
      continue;
    }
    if (orderedMove && !followPlayer) {
      if (platform::distance(startPosition, position()) > pickNextDestDist) {
        speedAmt = runSpeed;
        TravelToPoint(startPosition);
      } else {
        halt();
        startRoutine("StandWatch", StandWatch());
        co_return;
      }
    } else if (followPlayer && !orderedMove) {
      followStep(false);
    } else {
      speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
      TravelToPoint(w);
    }
    co_await platform::seconds(kPass);
  }
}

platform::ObjectRef AI::PickNextWaypoint(platform::ObjectRef /*currentWaypoint*/,
                                         int curWaypointNumber) {
  const kit::WaypointRoute* r = route.get();
  if (!r) return {};
  return r->at(ai::nextWaypointIndex(curWaypointNumber, r->count(), countBackwards));
}

// ---- shared steps ------------------------------------------------------------------------

void AI::updateRange() {
  // A range of 20 becomes 120 while alert.
  attackRangeAmt =
      earlier(now(), attackedTime + kAlertFor) ? kAlertRangeFactor * attackRange : attackRange;
}

void AI::setUpCollisions() {
  const platform::GameObject* player = playerObj.get();
  const kit::PlayerMotor* motor = playerMotor.get();
  platform::CharacterController* capsule = motor ? motor->capsule.get() : nullptr;
  auto* physics = engine().system<platform::PhysicsSystem>();
  // Returns without setting the flag while the player is absent, so each pass tries again until it
  // works once.
  if (!player || !player->activeInHierarchy() || collisionState || !capsule) return;
  if (physics) {
    for (const auto& ref : colliders)
      if (platform::Collider* c = ref.get()) physics->ignoreCollision(*c, *capsule);
  }
  collisionState = true;
}

// The directory search runs only when nothing was seen or heard, and the result is false even if
// it finds someone: a new target is first tested on the next pass.
bool AI::lookAndSearch() {
  CanSeeTarget();
  if ((target.get() && targetVisible) || heardPlayer || heardTarget) return true;
  if (kit::NpcDirectory* directory = npcDirectory.get())
    directory->FindClosestTarget(object(), *this, position(), attackRangeAmt, factionNum);
  return false;
}

void AI::halt() {
  speedAmt = 0;
  stopAgent();
  SetSpeed(0);
  // An attack in progress keeps its animation.
  if (attackFinished && earlier(attackTime, now())) setAnimState(0);
}

// With pickNextDestDist at 3, the follower halts up to 3 m away and runs beyond 6 m. In between it
// keeps its speed until 2 s after it last had to run, then walks, which stops it from flickering
// between the two.
void AI::followStep(bool initializeAnim) {
  const platform::GameObject* player = playerTransform.get();
  if (!player) return;
  const float d = platform::distance(player->position(), position());
  if (d <= pickNextDestDist) {
    halt();
    return;
  }
  if (d > 2 * pickNextDestDist) {
    speedAmt = runSpeed;
    lastRunTime = now();
  } else if (earlier(lastRunTime + kFollowerRunsFor, now())) {
    speedAmt = walkSpeed;
  }
  if (initializeAnim) InitializeAnim();
  TravelToPoint(player->position());
}

namespace ai {

// Goes back and forth along the route: three waypoints give 0, 1, 2, 1, 0, 1. The direction lives
// in the caller's flag, which flips at either end. An index outside the route gives -1, and so
// does a route of one, which Patrol settles before asking.
int nextWaypointIndex(int index, int count, bool& backwards) {
  if (index < 0 || index >= count) return -1;
  if (backwards) {
    if (index == 0) {
      backwards = false;
      return 1;
    }
    return index - 1;
  }
  if (index >= count - 1) {
    backwards = true;
    return index - 1;
  }
  return index + 1;
}

}  // namespace ai
}  // namespace game
