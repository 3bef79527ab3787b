#include "bot/link_crossing.h"

#include <algorithm>
#include <cmath>

namespace bot {
namespace {

// A drop this short across is walked off; farther it is jumped.
constexpr float kWalkOffAcross = 1.6f;
// Over a gap, the take-off is this far before the brink (the body stays grounded on it).
constexpr float kBeforeBrink = 0.05f;
// The landing may fall this far short of the link's end, which lies in from the far edge.
constexpr float kShortOfTheEnd = 0.3f;
// Below this share of the walk's speed a gap is jumped at a walk.
constexpr float kWalkEnough = 0.95f;
// Straight ground before the start: to face the way, and to sprint up to speed (the motor
// reaches a sprint from a walk in a tenth of a second, from standing in a quarter: 0.8 m; the
// view turns round in a third of a second).
constexpr float kRunUpWalk = 0.8f;
constexpr float kRunUpSprint = 2.0f;
// Beyond the take-off, before the start: the run-up starts this much further back.
constexpr float kRunUpSpare = 0.5f;

}  // namespace

float airTime(float rise, const Jumper& body) {
  const float g = body.gravity > 0 ? body.gravity : 1.0f;
  const float v = body.jumpSpeed;
  return (v + std::sqrt(std::max(v * v - 2 * g * rise, 0.0f))) / g;
}

CrossingPlan planCrossing(const LinkShape& link, const Jumper& body) {
  CrossingPlan plan;
  const float up = 0.5f * body.stepHeight;
  // Down a ledge close by: walk off it.
  if (link.drop || (link.rise < -up && link.length < kWalkOffAcross)) {
    plan.speed = body.walkSpeed;
    plan.runUp = kRunUpWalk;
    return plan;
  }
  plan.jump = true;
  const float apex = body.gravity > 0 ? body.jumpSpeed / body.gravity : 0.0f;
  const bool faceFirst = link.face && (!link.edge || *link.edge > *link.face - 0.3f);
  if (link.rise > up && faceFirst) {
    // Up onto a ledge: over its face at the top of the jump, at a walk.
    plan.speed = body.walkSpeed;
    plan.takeOff = *link.face - plan.speed * apex;
  } else {
    // Across a gap: from its brink, fast enough to come down beyond it.
    const float brink = link.edge ? *link.edge : 0.3f * link.length;
    plan.takeOff = brink - kBeforeBrink;
    const float across = std::max(0.0f, link.length - plan.takeOff - kShortOfTheEnd);
    const float needed = across / airTime(link.rise, body);
    plan.sprint = needed > kWalkEnough * body.walkSpeed;
    plan.speed = plan.sprint ? body.sprintSpeed : body.walkSpeed;
  }
  plan.runUp = std::max(plan.sprint ? kRunUpSprint : kRunUpWalk, -plan.takeOff + kRunUpSpare);
  return plan;
}

}  // namespace bot
