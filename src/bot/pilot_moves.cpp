// The pilot's moves: following the planned way by the stick, noticing when it gets no
// nearer, turning the view, and the rays that say what the view would meet.

#include <algorithm>
#include <cmath>

#include "bot/pilot.h"
#include "bot/pilot_internal.h"
#include "bot/steering.h"
#include "kit/input_names.h"
#include "kit/weapon_state.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/portable_math.h"
#include "platform/physics/physics_system.h"

namespace bot {

using namespace pilot;

bool Pilot::walk(const Body& body, Vec3 goal, Vec3 extents, double now, bool slowAtEnd) {
  const Vec3 feet = body.feet();
  // Over a link the way is kept as it is until the landing.
  if (crossing_.active) {
    crossLink(body, now);
    return true;
  }
  // Near a link's start the way is kept: a fresh one would start the run-up over again.
  const bool atLink = crossing_.ready && way_.goal == goal && way_.plannedAt >= 0 &&
                      groundDistance(feet, crossing_.from) < crossing_.plan.runUp + kLinkNear;
  if (way_.plannedAt < 0 || (now - way_.plannedAt >= kReplanPeriod && !atLink) ||
      way_.goal != goal) {
    const platform::nav::NavPath path = planner_.pathTo(feet, goal, extents);
    if (path.status != platform::nav::NavPathStatus::Complete) {
      stand();
      return false;
    }
    way_.corners = path.corners;
    way_.links = path.links;
    // A way that starts on a link's start heads for that start, not past it.
    way_.next = !way_.links.empty() && way_.links.front().corner == 0 ? 0 : 1;
    way_.plannedAt = now;
    way_.goal = goal;
    prepareNextLink(body);
  }
  const auto reached = [&](std::size_t i) {
    const bool last = i + 1 == way_.corners.size();
    return groundDistance(way_.corners[i], feet) < (last && slowAtEnd ? kArrived : kCornerReached);
  };
  // A link's start is not passed by: its crossing begins there.
  while (way_.next < way_.corners.size() && !linkAt(way_.next) && reached(way_.next)) {
    ++way_.next;
    noteDecision(now);
  }
  if (beginCrossing(body, now)) {
    crossLink(body, now);
    return true;
  }
  if (way_.next >= way_.corners.size()) {
    hands_.move(0, 0);
    hands_.hold(kit::kSprintButton, false);
    return true;
  }
  float remaining = groundDistance(feet, way_.corners[way_.next]);
  for (std::size_t i = way_.next + 1; i < way_.corners.size(); ++i)
    remaining += groundDistance(way_.corners[i - 1], way_.corners[i]);
  if (remaining < bestRemaining_ - kHeadwayStep) {
    bestRemaining_ = remaining;
    lastHeadway_ = now;
    noteDecision(now);
  } else {
    watchHeadway(body, now);
  }

  const Vec3 to = way_.corners[way_.next] - feet;
  // A link ahead is taken as its plan says: no other jump, and no sprint into a jump that
  // wants a walk (up a ledge, over its face at the top of the jump).
  const bool linkAhead =
      crossing_.ready && groundDistance(feet, crossing_.from) < crossing_.plan.runUp + kLinkAhead;
  if (!linkAhead) jumpIfALedgeIsAhead(body, to);
  const float wantedYaw = yawOf(to);
  const Turn turn = turnToward(body.viewYaw(), body.viewPitch(), wantedYaw, 0, maxTurn_);
  const float sensitivity = body.lookSensitivity();
  hands_.look(turn.yaw / sensitivity, turn.pitch / sensitivity);

  Stick stick = stickToward(to, body.viewYaw());
  if (now < jiggleUntil_) stick = stickToward(jiggle_, body.viewYaw());
  float scale = 1;
  if (slowAtEnd && remaining < 1.5f) scale = std::max(0.35f, remaining / 1.5f);
  hands_.move(stick.x * scale, stick.y * scale);
  const bool facing = std::fabs(wrapDegrees(wantedYaw - body.viewYaw())) < 20.0f;
  const bool sprint = facing && remaining > 3.0f && now >= jiggleUntil_;
  hands_.hold(kit::kSprintButton, sprint && (!linkAhead || crossing_.plan.sprint));
  return true;
}

void Pilot::jumpIfALedgeIsAhead(const Body& body, Vec3 to) {
  const float ground = platform::portable::hypot(to.x, to.z);
  if (!body.grounded() || ground < 1e-3f) return;
  // A face across the way within the distance the body covers until the top of a jump, and
  // a top above it higher than a step and within a jump: the body jumps now, to come over
  // the face at the top of its jump. Measured on the level itself, since the mesh's voxels
  // may make such a ledge a step.
  const Vec3 feet = body.feet();
  const Vec3 dir{to.x / ground, 0, to.z / ground};
  const float apex = body.gravity() > 0 ? body.jumpSpeed() / body.gravity() : 0.0f;
  const float reach = std::max(kLedgeLookAhead, body.groundSpeed() * apex) + body.radius();
  const auto face = probe(body, feet + Vec3{0, kShin, 0}, dir, reach);
  if (!face || std::fabs(face->normal.y) > kSteepFace) return;
  const Vec3 beyond = feet + dir * (face->distance + kOverTheFace);
  const float top = body.jumpHeight() + kShin;
  const auto ledge = probe(body, {beyond.x, feet.y + top, beyond.z}, {0, -1, 0}, top);
  if (!ledge) return;
  const float rise = ledge->point.y - feet.y;
  if (rise > body.stepHeight() + kShin * 0.2f && rise <= body.jumpHeight())
    hands_.hold(kit::kJumpButton, true);
}

void Pilot::watchHeadway(const Body& body, double now) {
  if (now - lastHeadway_ < kHeadwayPeriod) return;
  lastHeadway_ = now;
  ++stuckEvents_;
  if (stuckEvents_ >= kStuckEventsToGiveUp) {
    const Vec3 f = body.feet();
    memory_.blockedUntil[task_.path] = now + kSetAside;
    if (explain_)
      explain_("bot: stuck near (" + std::to_string(f.x) + ", " + std::to_string(f.z) +
               ") on the way to " + task_.path);
    choseAt_ = -1;
    return;
  }
  noteDecision(now);
  // Step aside at random and hop, then take a fresh way: toward ground, never over a brink
  // (a hop beside a gap ends in its pit), and no hop where a link is near.
  const Vec3 feet = body.feet();
  const float a = random_.range(0.0f, 2 * platform::kPi);
  for (int turn = 0; turn < 8; ++turn) {
    const float angle = a + static_cast<float>(turn) * platform::kPi / 4;
    const Vec3 dir{platform::portable::sin(angle), 0, platform::portable::cos(angle)};
    const Vec3 step = feet + dir * kJiggleReach;
    if (!probe(body, {step.x, feet.y + body.stepHeight(), step.z}, {0, -1, 0},
               2 * body.stepHeight()))
      continue;
    jiggle_ = dir;
    jiggleUntil_ = now + 0.4;
    const bool linkNear =
        crossing_.ready && groundDistance(feet, crossing_.from) < crossing_.plan.runUp + 2;
    if (!linkNear) hands_.hold(kit::kJumpButton, true);
    break;
  }
  way_.plannedAt = -1;
}

// Turns yaw and pitch by at most maxTurn_ per frame, so a wide turn needs a call on each of
// several frames.
void Pilot::aim(const Body& body, Vec3 origin, Vec3 point) {
  const Vec3 d = point - origin;
  const Turn turn = turnToward(body.viewYaw(), body.viewPitch(), yawOf(d), pitchOf(d), maxTurn_);
  const float sensitivity = body.lookSensitivity();
  hands_.look(turn.yaw / sensitivity, turn.pitch / sensitivity);
}

bool Pilot::rayMeets(Vec3 origin, Vec3 direction, float range,
                     const platform::ObjectRef& target) const {
  const auto* physics = engine_.system<platform::PhysicsSystem>();
  const platform::GameObject* t = target.get();
  // A target that no longer exists is never met, so callers treat it as out of sight.
  if (!physics || !t) return false;
  const auto hit = physics->raycast(origin, platform::normalized(direction), range);
  // Only the first hit counts, so anything in front blocks the view; a hit on a child object of
  // the target counts as the target.
  return hit && within(hit->object.get(), t);
}

}  // namespace bot
