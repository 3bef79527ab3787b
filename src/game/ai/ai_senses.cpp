// What the NPC notices: the sight test with the player's hearing and leaning, the search run
// toward a target, and the pure rules they apply.

#include <cmath>

#include "game/ai/ai.h"
#include "game/ai/ai_internal.h"
#include "kit/player_arsenal.h"
#include "kit/player_motor.h"
#include "kit/weapon_state.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace game {

using ai::earlier;
using ai::kAlertFor;
using ai::kSearchFor;

namespace {

// A shot is heard for this long after it began, but not this soon after the player dropped
// something (the clatter covers it).
constexpr float kShotHeardFor = 2.0f;
constexpr float kDropMasksShotFor = 2.5f;
// A player leaning more than this (either way), and farther than kLeanNear, is targeted at his
// lean point when the NPC is alert.
constexpr float kLeanThreshold = 0.1f;
constexpr float kLeanNear = 2.0f;

}  // namespace

// Needs a live playerMotor, which CanSeeTarget ensures by calling it only once it holds a capsule
// taken from that motor. With the last drop at 10 s, a shot can be heard only after 12.5 s.
bool AI::hearsPlayerShot(float d) {
  const kit::PlayerMotor* motor = playerMotor.get();
  const float t = now();
  if (!earlier(motor->dropTime + kDropMasksShotFor, t) || !(d < listenRange)) return false;
  // An NPC already busy with another NPC doesn't turn to the player for a shot.
  if (target.get() && !targetIsPlayerOrLeanPoint()) return false;
  const kit::PlayerArsenal* arsenal = playerArsenal.get();
  const kit::WeaponState* weapon = arsenal ? arsenal->current.get() : nullptr;
  if (!weapon) return false;
  // Refreshed whenever the player holds a weapon, even if the answer below turns out false.
  weaponState = arsenal->current;
  return earlier(t, weapon->shotStartTime + kShotHeardFor) && !weapon->silentShots;
}

// Leaves its answer in fields: lookAndSearch reads targetVisible, heardPlayer and heardTarget
// afterwards. The order matters, since hearing and leaning may replace target before its distance
// and line of sight are worked out.
void AI::CanSeeTarget() {
  const float t = now();
  if (earlier(t, spawnTime + 1)) return;

  // A target that died or left play is forgotten.
  const AI* other = TargetAIComponent.get();
  const platform::GameObject* held = target.get();
  if ((other && !other->isActiveAndEnabled()) || (held && !held->activeInHierarchy())) {
    target = {};
    TargetAIComponent = {};
    targetVisible = false;
    heardTarget = false;
    return;
  }

  const kit::PlayerMotor* motor = playerMotor.get();
  const platform::CharacterController* capsule = motor ? motor->capsule.get() : nullptr;
  const platform::GameObject* player = playerTransform.get();
  // Faction 1 pays the player no heed until playerAttacked is set.
  if ((factionNum != 1 || playerAttacked) && capsule && player) {
    const platform::Vec3 playerPoint =
        player->position() + platform::Vec3::up() * playerEyeHeight();
    const float d = platform::distance(eyePoint(), playerPoint);
    // Once heardPlayer is set this branch is closed, so further shots don't extend timeout here.
    if (!huntPlayer && !heardPlayer && hearsPlayerShot(d)) {
      if (isLeanPoint(target)) {
        targetEyeHeight = 0;
        pursueTarget = true;
      } else {
        target = playerTransform;
        targetEyeHeight = playerEyeHeight();
      }
      timeout = t + kSearchFor;
      heardPlayer = true;
      return;
    }
    if (huntPlayer) {
      target = playerTransform;
      targetEyeHeight = playerEyeHeight();
    }
    if (d < attackRangeAmt) {
      const float lean = std::abs(motor->leanAmount);
      const platform::ObjectRef leanObject = leanPoint();
      // At 5 m with a lean of 0.3 an alert NPC switches to the lean point; the block below
      // switches back once the lean drops under 0.1 or the player comes within 2 m. The lean point
      // is aimed at directly, hence an eye height of 0.
      if (d > kLeanNear && lean > kLeanThreshold && isPlayer(target) && leanObject.get() &&
          (earlier(t, attackedTime + kAlertFor) || heardPlayer)) {
        target = leanObject;
        targetEyeHeight = 0;
      }
      if ((d < kLeanNear || lean < kLeanThreshold) && isLeanPoint(target)) {
        target = playerTransform;
        targetEyeHeight = playerEyeHeight();
      }
    }
  }

  const bool look = targetIsPlayerOrLeanPoint() || (enabledTargetAI() && target.get());
  const platform::GameObject* seen = target.get();
  if (!look || !seen) {
    targetVisible = false;
    return;
  }

  const platform::Vec3 eye = eyePoint();
  targetPos = seen->position() + seen->up() * targetEyeHeight;
  targetDistance = platform::distance(eye, targetPos);
  targetDirection = platform::normalized(targetPos - eye);
  // Out of range the ray is never cast, and hits keeps its previous content.
  if (targetDistance > attackRangeAmt) {
    sightBlocked = true;
    targetVisible = false;
    return;
  }

  const auto* physics = engine().system<platform::PhysicsSystem>();
  // The ray ends at the aim point, so nothing beyond the target can block the view. An empty list
  // counts as a clear view in scanSightHits.
  hits = physics ? physics->raycastAll(eye, targetDirection, targetDistance,
                                       static_cast<std::uint32_t>(searchMask))
                 : std::vector<platform::RaycastHit>{};
  sightBlocked = false;

  const bool sprinting = motor && motor->sprintActive;
  // The player goes unnoticed behind the NPC only while it has no reason to be wary: no hunt, no
  // running search, no recent attack, no shot heard and no sprinting.
  if (!huntPlayer && earlier(timeout, t) && earlier(attackedTime + kAlertFor, t) &&
      targetIsPlayerOrLeanPoint() && !heardPlayer && !sprinting &&
      ai::liesBehind(eye, targetPos, gameObject().forward())) {
    sightBlocked = true;
    playerIsBehind = true;
    targetVisible = false;
    return;
  }
  playerIsBehind = false;

  ai::SightScanRules rules;
  rules.target = seen;
  rules.self = &gameObject();
  rules.playerBlocks = factionNum == 1 && !playerAttacked;
  if (motor) {
    rules.playerCapsule = motor->capsule.base();
    rules.playerLeanCollider = motor->leanCollider.base();
  }
  // Stays -1 when the view is clear but no hit lies on the target; attackHit then keeps its
  // earlier value.
  int onTarget = -1;
  if (ai::scanSightHits(hits, rules, &onTarget) == ai::SightScan::Visible) {
    if (onTarget >= 0) attackHit = hits[static_cast<std::size_t>(onTarget)];
    pursueTarget = isLeanPoint(target);
    targetVisible = true;
    return;
  }
  sightBlocked = true;
  // An NPC target out of sight can still be heard fighting nearby.
  const AI* npcTarget = TargetAIComponent.get();
  // An attackTime still ahead means the other NPC is in the middle of its attack. heardTarget lets
  // lookAndSearch report a target although targetVisible ends up false.
  if (npcTarget && !huntPlayer && earlier(t, npcTarget->attackTime) &&
      platform::distance(position(), seen->position()) < listenRange) {
    timeout = t + kSearchFor;
    heardTarget = true;
  }
  targetVisible = false;
}

// Ignores its argument and heads for where the target is now. With nobody to look for, it ends the
// search by clearing timeout and damaged.
void AI::SearchTarget(platform::Vec3 /*position*/) {
  if (!attackFinished) return;
  if (targetIsPlayerOrLeanPoint() || enabledTargetAI()) {
    if (huntPlayer) return;
    speedAmt = runSpeed;
    if (const platform::GameObject* t = target.get()) TravelToPoint(t->position());
    return;
  }
  timeout = 0;
  damaged = false;
}

namespace ai {

// The order of hits decides: with the NPC's own collider, a wall and then the target, the first is
// skipped and the wall blocks. If only own colliders are hit, the view is clear and onTarget isn't
// written.
SightScan scanSightHits(const std::vector<platform::RaycastHit>& hits, const SightScanRules& rules,
                        int* onTarget) {
  for (std::size_t i = 0; i < hits.size(); ++i) {
    const platform::RaycastHit& hit = hits[i];
    // The collider's own object: a lean point is a child of the player's body, and the hit
    // on its collider is a hit on the lean point.
    const platform::Component* collider = hit.collider.get();
    const platform::GameObject* struck = collider ? &collider->gameObject() : hit.object.get();
    const bool onTheTarget = isPartOf(struck, rules.target);
    if (!onTheTarget && !isPartOf(struck, rules.self)) return SightScan::Blocked;
    // Other hits on the player have already blocked as foreign objects, so this catches the player
    // as the target. The null check keeps a hit without a collider from matching a player collider
    // that was never filled in.
    if (rules.playerBlocks && !hit.collider.isNull() &&
        (hit.collider == rules.playerCapsule || hit.collider == rules.playerLeanCollider))
      return SightScan::Blocked;
    if (onTheTarget) {
      if (onTarget) *onTarget = static_cast<int>(i);
      return SightScan::Visible;
    }
  }
  return SightScan::Visible;
}

bool liesBehind(const platform::Vec3& eye, const platform::Vec3& targetPoint,
                const platform::Vec3& forward) {
  // With a unit forward the dot product is 1 straight ahead, 0 at the side and -1 directly behind.
  return platform::dot(platform::normalized(targetPoint - eye), forward) < kBehindDot;
}

float aimAngle(const platform::Vec3& eye, const platform::Vec3& forward,
               const platform::Vec3& aimPoint) {
  // Height is dropped, so an eye at (0, 1.8, 0) and an aim point at (3, 0.5, 4) give (3, 0, 4): a
  // target above or below adds nothing to the angle.
  const platform::Vec3 horizontal{aimPoint.x - eye.x, 0, aimPoint.z - eye.z};
  return platform::angleBetween(horizontal, forward);
}

}  // namespace ai
}  // namespace game
