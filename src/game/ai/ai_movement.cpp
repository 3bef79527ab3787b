// Moving the NPC: sending the agent on, the walk and run animation with the footstep rate,
// the footsteps themselves, the model's yaw between standing and moving, and the jumps over
// navigation links.

#include "game/ai/ai.h"
#include "game/ai/ai_internal.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace game {

namespace {
// How fast the model turns between its idle and moving yaw, degrees per second.
constexpr float kModelYawSpeed = 180.0f;
constexpr const char* kAnimState = "AnimState";
constexpr const char* kJumpTrigger = "Jump";
constexpr const char* kDropTrigger = "Drop";
constexpr const char* kLandTrigger = "Land";
}  // namespace

void AI::TravelToPoint(platform::Vec3 destination) {
  if (!attackFinished) return;
  if (platform::NavMeshAgent* a = agent.get()) {
    a->setDestination(destination);
    a->setStopped(false);
    a->setSpeed(speedAmt);
  }
  SetSpeed(speedAmt);
}

void AI::SetSpeed(float speed) {
  const platform::NavMeshAgent* a = agent.get();
  const bool path = a && a->hasPath();
  if (speed > walkSpeed && path) {
    setAnimState(2);
    stepInterval = runStepTime;
  } else if (speed > 0 && path) {
    setAnimState(1);
    stepInterval = walkStepTime;
  } else {
    if (attackFinished && ai::earlier(attackTime, now())) setAnimState(0);
    stepInterval = -1;
  }
}

void AI::navLinkTakeOff(const platform::nav::NavLinkCrossing& crossing) {
  const bool drop = crossing.kind == platform::nav::NavLinkKind::Drop;
  ai::traceBehaviour(*this, drop ? "drops" : "jumps");
  platform::Animator* animator = animController.get();
  const char* trigger = drop ? kDropTrigger : kJumpTrigger;
  if (animator && animator->hasParameter(trigger)) animator->setTrigger(trigger);
}

void AI::navLinkLanded(const platform::nav::NavLinkCrossing&) {
  platform::Animator* animator = animController.get();
  if (animator && animator->hasParameter(kLandTrigger)) animator->setTrigger(kLandTrigger);
}

void AI::setAnimState(int state) {
  if (platform::Animator* animator = animController.get()) animator->setInteger(kAnimState, state);
}

void AI::stopAgent() {
  if (platform::NavMeshAgent* a = agent.get()) a->setStopped(true);
}

platform::Routine AI::PlayFootSteps() {
  for (;;) {
    platform::AudioSource* source = footstepsFx.get();
    if (!footSteps.empty() && stepInterval > 0 && source) {
      source->pitch = 1;
      source->volume = footStepVol;
      const int pick = engine().random().range(0, static_cast<int>(footSteps.size()));
      source->clip = footSteps[static_cast<std::size_t>(pick)];
      source->playOneShot(source->clip);
    }
    // A standing NPC (stepInterval -1) looks again in the next frame.
    co_await platform::seconds(stepInterval);
  }
}

platform::Routine AI::UpdateModelYaw() {
  for (;;) {
    const float goal = stepInterval > 0 ? movingYaw : idleYaw;
    yawAmt =
        platform::stepTowardNoOvershoot(yawAmt, goal, kModelYawSpeed * engine().time().deltaTime);
    if (platform::GameObject* model = objectWithAnims.get())
      model->setLocalRotation(platform::Quat::euler(0, yawAmt, 0));
    co_await platform::nextFrame();
  }
}

}  // namespace game
