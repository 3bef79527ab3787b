// Crossing links: the crowd's own traversal of Detour's off-mesh connections. Detour would
// slide an agent straight from where it is to the far end in half the time a walk takes;
// here it runs to the take-off and flies the arc of the walker's jump or fall, in the time
// the jump takes, and every take-off and landing is reported.

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/portable_math.h"
#include "platform/navigation/nav_crowd_internal.h"
#include "platform/navigation/nav_mesh_internal.h"

namespace platform::nav {
namespace {

// Detour's update starts its own traversal of a link this many agent radii from its start.
constexpr float kDetourTrigger = 2.25f;
// Slower than this an agent still makes its way to the take-off.
constexpr float kSlowestRunUp = 0.5f;

std::pair<int, int> cellOf(Vec3 p) {
  return {static_cast<int>(std::floor(p.x / kLinkCell)),
          static_cast<int>(std::floor(p.z / kLinkCell))};
}

float dist2D(Vec3 a, Vec3 b) { return platform::portable::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

void NavCrowd::Impl::indexTakeOffs() {
  takeOffs.clear();
  for (const NavMeshLink& link : mesh->links()) {
    takeOffs[cellOf(link.start)].push_back(link.start);
    if (link.bidirectional) takeOffs[cellOf(link.end)].push_back(link.end);
  }
}

bool NavCrowd::Impl::nearTakeOff(Vec3 p, float within) const {
  const auto [cx, cz] = cellOf(p);
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dx = -1; dx <= 1; ++dx) {
      const auto it = takeOffs.find({cx + dx, cz + dz});
      if (it == takeOffs.end()) continue;
      for (const Vec3& at : it->second)
        if (dist2D(at, p) < within) return true;
    }
  }
  return false;
}

void NavCrowd::Impl::startLinkCrossings(float dt) {
  if (takeOffs.empty()) return;
  for (auto& [id, record] : agents) {
    dtCrowdAgent* ag = agent(record);
    if (ag == nullptr || record.crossing.active || !record.hasDestination ||
        ag->state != DT_CROWDAGENT_STATE_WALKING || ag->targetState == DT_CROWDAGENT_TARGET_NONE ||
        ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
      continue;
    }
    // A step's walk more than Detour's reach, so that this always comes first.
    const float reach = kDetourTrigger * ag->params.radius + ag->params.maxSpeed * dt + 0.01f;
    if (!nearTakeOff(toVec3(ag->npos), reach)) continue;
    // The corners as Detour's update is about to find them.
    float verts[DT_CROWDAGENT_MAX_CORNERS * 3];
    unsigned char flags[DT_CROWDAGENT_MAX_CORNERS];
    dtPolyRef polys[DT_CROWDAGENT_MAX_CORNERS];
    const int n = ag->corridor.findCorners(verts, flags, polys, DT_CROWDAGENT_MAX_CORNERS,
                                           query.get(), filter());
    if (n == 0 || (flags[n - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) == 0) continue;
    if (dist2D(toVec3(ag->npos), toVec3(&verts[(n - 1) * 3])) >= reach) continue;
    beginCrossing(record, *ag, polys[n - 1]);
  }
}

void NavCrowd::Impl::beginCrossing(CrowdAgentRecord& record, dtCrowdAgent& ag, dtPolyRef link) {
  dtPolyRef refs[2];
  float start[3];
  float end[3];
  // Takes the corridor over the link: from now on it starts at the far end.
  if (!ag.corridor.moveOverOffmeshConnection(link, refs, start, end, query.get())) return;
  LinkCrossingState& c = record.crossing;
  c = LinkCrossingState{};
  c.active = true;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusSucceed(mesh->impl().mesh->getTileAndPolyByRef(link, &tile, &poly)))
    c.kind = linkKindOfArea(poly->getArea());
  c.from = toVec3(ag.npos);
  c.start = toVec3(start);
  c.end = toVec3(end);
  c.runSeconds = dist2D(c.from, c.start) / std::max(record.params.speed, kSlowestRunUp);
  c.flight = linkFlight(c.kind, c.end.y - c.start.y, mesh->settings().jump);
  ag.state = DT_CROWDAGENT_STATE_OFFMESH;
  ag.ncorners = 0;
  ag.nneis = 0;
  dtVset(ag.dvel, 0, 0, 0);
  dtVset(ag.nvel, 0, 0, 0);
}

void NavCrowd::Impl::advanceLinkCrossings(float dt) {
  const float gravity = mesh->settings().jump.gravity;
  for (auto& [id, record] : agents) {
    dtCrowdAgent* ag = agent(record);
    if (ag == nullptr) continue;
    LinkCrossingState& c = record.crossing;
    if (!c.active) {
      // Detour started a traversal of its own (see LinkCrossingState::detourDriven).
      if (ag->state != DT_CROWDAGENT_STATE_OFFMESH) continue;
      c = LinkCrossingState{};
      c.active = c.detourDriven = c.airborne = true;
      c.from = c.start = toVec3(ag->npos);
      c.end = toVec3(ag->corridor.getPos());
      linkEvents.push_back({id, false, publicCrossing(c)});
      continue;
    }
    if (c.detourDriven) {
      if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) continue;
      linkEvents.push_back({id, true, publicCrossing(c)});
      c = LinkCrossingState{};
      if (record.stopped) hold(record);
      continue;
    }
    c.t += dt;
    if (c.t < c.runSeconds) {
      const float u = c.t / c.runSeconds;
      const Vec3 at = lerp(c.from, c.start, u);
      dtVcopy(ag->npos, DtVec(at));
      dtVcopy(ag->vel, DtVec((c.start - c.from) / c.runSeconds));
      continue;
    }
    if (!c.airborne) {
      c.airborne = true;
      linkEvents.push_back({id, false, publicCrossing(c)});
    }
    const float flown = c.t - c.runSeconds;
    const Vec3 across = (c.end - c.start) / c.flight.seconds;
    if (flown < c.flight.seconds) {
      const Vec3 at = linkFlightPoint(c.start, c.end, c.flight, gravity, flown);
      dtVcopy(ag->npos, DtVec(at));
      dtVcopy(ag->vel, DtVec({across.x, c.flight.launchSpeed - gravity * flown, across.z}));
      continue;
    }
    // Landed: on the far end, walking on at no more than its speed along the way it flew.
    dtVcopy(ag->npos, DtVec(c.end));
    Vec3 on{across.x, 0, across.z};
    const float speed = length(on);
    if (speed > record.params.speed) on = on * (record.params.speed / speed);
    dtVcopy(ag->vel, DtVec(on));
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    ag->boundary.reset();
    linkEvents.push_back({id, true, publicCrossing(c)});
    c = LinkCrossingState{};
    if (record.stopped) hold(record);
  }
}

NavLinkCrossing NavCrowd::Impl::publicCrossing(const LinkCrossingState& c) const {
  NavLinkCrossing out;
  out.crossing = c.active;
  out.kind = c.kind;
  out.start = c.start;
  out.end = c.end;
  out.airborne = c.airborne;
  out.flightSeconds = c.flight.seconds;
  return out;
}

NavLinkCrossing NavCrowd::linkCrossing(AgentId id) const {
  const CrowdAgentRecord* record = impl_->find(id);
  if (record == nullptr || !record->crossing.active) return {};
  return impl_->publicCrossing(record->crossing);
}

std::vector<NavLinkEvent> NavCrowd::takeLinkEvents() {
  std::vector<NavLinkEvent> out;
  out.swap(impl_->linkEvents);
  return out;
}

}  // namespace platform::nav
