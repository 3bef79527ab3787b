// Engaging a target: AttackTarget chases, faces and attacks it and searches for it when it
// is lost; Shoot is one attack; RotateTowards turns the NPC on the spot. Taunts and alerts
// go through the NPC's voice.

#include "game/ai/ai.h"
#include "game/ai/ai_internal.h"
#include "kit/npc_weapon.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace game {

using ai::earlier;
using ai::kSearchFor;

namespace {
// Right after a level loads an engagement waits this long before it acts.
constexpr double kSettleAfterLoad = 1.0;
// The attack animation and recovery last this long after the shot.
constexpr float kAttackLasts = 2.0f;
// The spread of the recovery after a shot, on top of shotDuration.
constexpr float kRecoverySpread = 0.75f;
// Turning toward the target while attacking.
constexpr float kAttackTurnSpeed = 20.0f;
constexpr float kAttackTurnTime = 2.0f;
constexpr const char* kAttackTrigger = "Attack";

std::string nameOf(const platform::ObjectRef& o) {
  const platform::GameObject* g = o.get();
  return g ? g->path() : "nothing";
}
}  // namespace

// Each turn of the loop is one pass: check the target, pick a speed, test sight, then shoot, close
// in or search. It ends when the target is gone, out of attackRangeAmt, or unseen until timeout; a
// hunter ends only on the first.
platform::Routine AI::AttackTarget() {
  ai::traceBehaviour(*this, "attacks " + nameOf(target));
  bool searching = false;  // for the timeline only
  for (;;) {
    if (engine().time().timeSinceLevelLoad() + platform::kMomentSlack < kSettleAfterLoad)
      co_await platform::seconds(1.0f);

    // A hunter does not lose the player while the player exists: a player that was out of
    // play for a moment is taken up again.
    if (huntPlayer && !target.get() && playerTransform.get()) target = playerTransform;
    const AI* other = TargetAIComponent.get();
    // A target without an AI component, so a null `other`, still counts as present. A disabled AI
    // ends the engagement except for a hunter.
    if (!target.get() || (other && !other->isActiveAndEnabled() && !huntPlayer)) {
      damaged = false;
      heardPlayer = false;
      heardTarget = false;
      timeout = 0;
      TargetAIComponent = {};
      ai::traceBehaviour(*this, "gives up: its target is gone");
      co_return;
    }

    platform::Random& random = engine().random();
    // Random taunts wait until the alert line has been spoken, if there is one. speak() restarts
    // the delay, so the alert line also holds back the next taunt.
    if (earlier(lastTauntTime + tauntDelay, now()) && random.value() < tauntChance &&
        (alertTaunt || alertSnds.empty()) && !tauntSnds.empty())
      speak(tauntSnds, tauntVol);
    if (!alertTaunt && !alertSnds.empty()) {
      speak(alertSnds, alertVol);
      alertTaunt = true;
    }

    const float dist = platform::distance(position(), target->position());
    if (huntPlayer) {
      InitializeAnim();
      target = playerTransform;
      speedAmt = runSpeed;
      if (const platform::GameObject* player = playerTransform.get())
        TravelToPoint(player->position());
    } else {
      if (heardPlayer && targetIsPlayerOrLeanPoint()) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget(lastVisibleTargetPosition);
      }
      if (heardTarget) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget(lastVisibleTargetPosition);
      }
      if (dist > attackRangeAmt) {
        // Traced before target is cleared, since nameOf would then give "nothing".
        ai::traceBehaviour(*this, "gives up on " + nameOf(target) + " (out of range)");
        target = {};
        speedAmt = walkSpeed;
        co_return;
      }
    }

    if (const platform::GameObject* t = target.get()) {
      const platform::GameObject* lean = leanPoint().get();
      // The lean point is aimed at as it is; the target's own position is raised to its eyes along
      // its up axis.
      lastVisibleTargetPosition =
          pursueTarget && lean ? lean->position() : t->position() + t->up() * targetEyeHeight;
    }
    CanSeeTarget();

    if (targetVisible) {
      if (searching) ai::traceBehaviour(*this, "attacks " + nameOf(target));
      searching = false;
      // Renewed on each pass that sees the target: last seen at 20 s, it gives timeout 26, and the
      // first pass from then on that still sees nothing gives up.
      timeout = now() + kSearchFor;
      if (dist > shootRange) {
        if (!huntPlayer) SearchTarget(lastVisibleTargetPosition);
      } else {
        // A turn under way is left alone: it follows a moving target itself, and restarting it on
        // each pass would restart its time limit too.
        if (!turning)
          startRotateTowards(lastVisibleTargetPosition, kAttackTurnSpeed, kAttackTurnTime, true);
        speedAmt = 0;
        SetSpeed(0);
        if (platform::NavMeshAgent* a = agent.get()) a->setSpeed(0);
      }
      InitializeAnim();
      speedAmt = runSpeed;
      const platform::GameObject& self = gameObject();
      const float angle = ai::aimAngle(position() + self.up() * eyeHeight, self.forward(),
                                       lastVisibleTargetPosition);
      if (dist < shootRange && angle < shootAngle) {
        if (attackFinished) {
          // Waiting here holds the loop through the shot and its recovery, so this routine cannot
          // overlap two shots. The next pass then checks the target afresh.
          co_await startRoutine("Shoot", Shoot());
          co_await ai::PassWait{animInit};
          continue;
        }
        // An attack is still running, so the NPC holds its place until attackFinished is set
        // again.
        speedAmt = 0;
        SetSpeed(0);
        stopAgent();
      }
    }

    if (!targetVisible && !huntPlayer && attackFinished) {
      if (ai::notLater(timeout, now())) {
        ai::traceBehaviour(*this, "gives up on " + nameOf(target) + " (lost)");
        heardPlayer = false;
        heardTarget = false;
        alertTaunt = false;
        speedAmt = 0;
        SetSpeed(0);
        stopAgent();
        target = {};
        co_return;
      }
      if (!searching) ai::traceBehaviour(*this, "searches for " + nameOf(target));
      searching = true;
      InitializeAnim();
      speedAmt = runSpeed;
      SetSpeed(runSpeed);
      SearchTarget(lastVisibleTargetPosition);
    }

    co_await ai::PassWait{animInit};
  }
}

// Stops the NPC, plays the attack, fires after delayShootTime and then recovers. With
// delayShootTime 0.5 and shotDuration 1 the whole takes 2 to 2.75 seconds.
platform::Routine AI::Shoot() {
  // Lowered before SetSpeed(0), which would otherwise be free to put the idle state back. While it
  // is down TravelToPoint does nothing, so no order to travel moves the NPC mid-attack.
  attackFinished = false;
  speedAmt = 0;
  SetSpeed(0);
  stopAgent();
  setAnimState(3);
  if (platform::Animator* animator = animController.get()) animator->setTrigger(kAttackTrigger);
  co_await platform::seconds(delayShootTime);

  if (kit::NpcWeapon* weapon = npcWeapon.get()) weapon->Fire();
  if (cancelAttackTaunt) {
    if (platform::AudioSource* voice = vocalFx.get()) voice->stop();
  }
  // Until this moment has passed SetSpeed does not return the animation to idle, even once
  // attackFinished is set.
  attackTime = now() + kAttackLasts;
  co_await platform::seconds(delayShootTime +
                             engine().random().range(shotDuration, shotDuration + kRecoverySpread));

  attackFinished = true;
  // Set directly, because SetSpeed would still refuse if the recovery ended before attackTime.
  setAnimState(0);
}

void AI::startRotateTowards(platform::Vec3 position, float rotationSpeed, float turnTimer,
                            bool attacking) {
  // Two turns at once would both write the rotation, so the running one is stopped first.
  stopRoutines("RotateTowards");
  startRoutine("RotateTowards", RotateTowards(position, rotationSpeed, turnTimer, attacking));
}

platform::Routine AI::RotateTowards(platform::Vec3 position, float rotationSpeed, float turnTimer,
                                    bool attacking) {
  const float turnTime = now();
  SetSpeed(0);
  stopAgent();
  // cancelRotate ends the turn at the next frame; if it is already up at the start, the turn is
  // skipped and the flag used up.
  while (earlier(now(), turnTime + turnTimer) && !cancelRotate) {
    turning = true;
    platform::Vec3 look;
    const platform::GameObject* t = target.get();
    if (pursueTarget) {
      if (const platform::GameObject* lean = leanPoint().get()) position = lean->position();
      look = lastVisibleTargetPosition;
    } else if (t && attacking && (isPlayer(target) || enabledTargetAI())) {
      // Read anew each frame, so the turn tracks a moving target and keeps the shared aim point
      // current for AttackTarget's angle test.
      lastVisibleTargetPosition = t->position() + t->up() * targetEyeHeight;
      look = lastVisibleTargetPosition;
    } else {
      lastVisibleTargetPosition = position;
      look = position;
    }
    platform::GameObject& self = gameObject();
    const float dx = look.x - self.position().x;
    const float dz = look.z - self.position().z;
    // Only a look point straight above or below gives no direction to turn to.
    if (dx == 0 && dz == 0) break;
    const platform::Quat toward = platform::Quat::lookRotation({dx, 0, dz});
    // The factor is a share of the angle left, so the turn slows as it closes in: at speed 20 and
    // a 0.02 s frame it is 0.4, taking 90 degrees to 54. Frames of 0.05 s or longer finish the
    // turn at once.
    const platform::Quat turned =
        platform::slerpClamped(self.rotation(), toward, rotationSpeed * engine().time().deltaTime);
    // Only the yaw is kept, so the NPC stays upright.
    self.setRotation(platform::Quat::euler(0, turned.eulerAngles().y, 0));
    co_await platform::nextFrame();
  }
  // Time running out, a cancel and the break above all come through here, which lets AttackTarget
  // start another turn.
  turning = false;
  cancelRotate = false;
}

void AI::speak(const std::vector<std::string>& clips, float volume) {
  platform::AudioSource* voice = vocalFx.get();
  // Leaves before lastTauntTime is touched, so a line that could not be spoken does not delay the
  // next taunt.
  if (!voice || clips.empty()) return;
  platform::Random& random = engine().random();
  voice->volume = volume;
  voice->pitch = random.range(ai::kVoicePitchLow, ai::kVoicePitchHigh);
  voice->spatialBlend = 1;
  // The upper bound is exclusive, so the index stays within the list.
  voice->clip = clips[static_cast<std::size_t>(random.range(0, static_cast<int>(clips.size())))];
  voice->play();
  lastTauntTime = now();
}

}  // namespace game
