// One crowd step: Detour's steering and avoidance, wrapped by the rules Detour lacks
// (braking for the stop point, arrival, exact holds, the speed cap).

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/navigation/crowd_braking.h"
#include "platform/navigation/nav_crowd_internal.h"

namespace platform::nav {

float cachedDistanceToPathEnd(const dtCrowdAgent& agent) {
  // Detour drops corners closer than a centimetre, so an empty list means "at the end".
  if (agent.ncorners == 0) return dtVdist(agent.npos, agent.corridor.getTarget());
  if ((agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END) == 0) return INFINITY;
  float total = dtVdist(agent.npos, &agent.cornerVerts[0]);
  for (int i = 1; i < agent.ncorners; ++i) {
    total += dtVdist(&agent.cornerVerts[(i - 1) * 3], &agent.cornerVerts[i * 3]);
  }
  return total;
}

void NavCrowd::Impl::step(float dt) {
  capSpeedsForBraking();
  startLinkCrossings(dt);
  crowd->update(dt, nullptr);
  advanceLinkCrossings(dt);
  settleAfterStep();
}

void NavCrowd::Impl::capSpeedsForBraking() {
  for (auto& [id, record] : agents) {
    dtCrowdAgent* ag = agent(record);
    if (ag == nullptr || record.crossing.active) continue;
    float limit = record.stopped ? 0.0f : record.params.speed;
    bool separating = true;
    if (!record.stopped && record.hasDestination && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      const float toStop = cachedDistanceToPathEnd(*ag) - record.params.stoppingDistance;
      if (record.params.autoBraking) {
        limit = std::min(limit, brakingSpeedLimit(toStop, record.params.acceleration));
      }
      separating = toStop > kSeparationOffRadii * record.params.radius;
    }
    if (ag->params.maxSpeed != limit || record.separating != separating) {
      record.separating = separating;
      applyParams(record, limit);
    }
  }
}

void NavCrowd::Impl::settleAfterStep() {
  for (auto& [id, record] : agents) {
    dtCrowdAgent* ag = agent(record);
    // In the air nothing holds or arrives; the landing does.
    if (ag == nullptr || record.crossing.active) continue;
    if (record.stopped) {
      // Collision resolution pushes even agents with speed 0; put it back, corridor too.
      const DtVec held(record.heldPosition);
      if (ag->npos[0] != held.v[0] || ag->npos[1] != held.v[1] || ag->npos[2] != held.v[2]) {
        ag->corridor.movePosition(held, query.get(), filter());
        dtVcopy(ag->npos, held);
      }
      dtVset(ag->vel, 0, 0, 0);
      continue;
    }
    // Avoidance samples may land a hair outside the speed circle.
    const float speed = dtVlen(ag->vel);
    if (speed > record.params.speed) {
      dtVscale(ag->vel, ag->vel, speed > 0 ? record.params.speed / speed : 0);
    }
    if (!record.hasDestination) continue;
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED ||
        ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
      record.hasDestination = false;
      continue;
    }
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
    // Detour eases every agent in over the last two radii of its path; one that should not
    // brake is done with its destination before that, and glides on from there.
    const float arriveWithin =
        std::max(record.params.stoppingDistance,
                 record.params.autoBraking ? kArrivalRadius : 2 * record.params.radius);
    if (cachedDistanceToPathEnd(*ag) <= arriveWithin) {
      record.hasDestination = false;
      crowd->resetMoveTarget(record.slot);
      applyParams(record, record.params.speed);
    }
  }
}

}  // namespace platform::nav
