#include "platform/navigation/nav_crowd.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/navigation/nav_crowd_internal.h"
#include "platform/navigation/nav_mesh_internal.h"

namespace platform::nav {
namespace {

// Only sizes the crowd's spatial grid; agents may be larger.
constexpr float kGridAgentRadius = 1.0f;
constexpr int kMaxPathCorners = 256;

float nonNegative(float v) { return v > 0 ? v : 0; }

// Keeps negative and NaN settings out of the records. Height gets a small positive floor, as
// Detour wants it above zero.
AgentParams sanitized(AgentParams p) {
  p.radius = nonNegative(p.radius);
  p.height = p.height > 0 ? p.height : 0.01f;
  p.speed = nonNegative(p.speed);
  p.acceleration = nonNegative(p.acceleration);
  p.stoppingDistance = nonNegative(p.stoppingDistance);
  return p;
}

// States in which the corridor leads toward the current target: the full path, or the first
// stretch while the queue plans the rest.
bool followsPath(unsigned char targetState) {
  return targetState == DT_CROWDAGENT_TARGET_VALID ||
         targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Shortens v in place and keeps its direction: length 5 with a limit of 3.5 is scaled by 0.7.
void clampLength(float* v, float maxLength) {
  const float len = dtVlen(v);
  if (len > maxLength) dtVscale(v, v, len > 0 ? maxLength / len : 0);
}

}  // namespace

CrowdAgentRecord* NavCrowd::Impl::find(AgentId id) {
  auto it = agents.find(id);
  return it == agents.end() ? nullptr : &it->second;
}

const CrowdAgentRecord* NavCrowd::Impl::find(AgentId id) const {
  auto it = agents.find(id);
  return it == agents.end() ? nullptr : &it->second;
}

dtCrowdAgent* NavCrowd::Impl::agent(const CrowdAgentRecord& record) const {
  return record.slot >= 0 ? crowd->getEditableAgent(record.slot) : nullptr;
}

// The same filter 0 that detourParams() selects for agents, so searches made here accept the same
// polygons as the crowd's.
const dtQueryFilter* NavCrowd::Impl::filter() const { return crowd->getFilter(0); }

// maxSpeed comes in separately because stopping and braking hold it below the agent's own speed,
// which must stay intact for later.
dtCrowdAgentParams NavCrowd::Impl::detourParams(const CrowdAgentRecord& record,
                                                float maxSpeed) const {
  dtCrowdAgentParams p{};
  p.radius = record.params.radius;
  p.height = record.params.height;
  p.maxAcceleration = record.params.acceleration;
  p.maxSpeed = maxSpeed;
  // Both ranges grow with the radius but stay at 1 m or more: radius 0.5 gives 6 m and 15 m,
  // radius 0 gives 1 m for both.
  p.collisionQueryRange = std::max(record.params.radius * 12.0f, 1.0f);
  p.pathOptimizationRange = std::max(record.params.radius * 30.0f, 1.0f);
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS |
                  DT_CROWD_OPTIMIZE_TOPO;
  if (record.separating) p.updateFlags |= DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  p.userData = nullptr;
  return p;
}

void NavCrowd::Impl::applyParams(const CrowdAgentRecord& record, float maxSpeed) {
  if (record.slot < 0) return;
  const dtCrowdAgentParams p = detourParams(record, maxSpeed);
  crowd->updateAgentParameters(record.slot, &p);
}

bool NavCrowd::Impl::place(CrowdAgentRecord& record, Vec3 position, bool* full) {
  record.slot = -1;
  record.crossing = LinkCrossingState{};
  record.offMeshPosition = position;
  record.hasDestination = false;
  Vec3 snapped;
  if (!mesh->findNearest(position, mesh->searchExtents(), &snapped)) return false;
  const dtCrowdAgentParams p = detourParams(record, record.stopped ? 0.0f : record.params.speed);
  const int slot = crowd->addAgent(DtVec(snapped), &p);
  if (slot < 0) {
    if (full != nullptr) *full = true;
    return false;
  }
  if (crowd->getAgent(slot)->state == DT_CROWDAGENT_STATE_INVALID) {
    crowd->removeAgent(slot);
    return false;
  }
  record.slot = slot;
  if (record.stopped) hold(record);
  return true;
}

bool NavCrowd::Impl::reachable(const CrowdAgentRecord& record, dtPolyRef targetRef) const {
  const dtCrowdAgent* ag = agent(record);
  if (ag == nullptr) return false;
  return mesh->impl().reaches(ag->corridor.getFirstPoly(), targetRef);
}

void NavCrowd::Impl::planFirstStretch(CrowdAgentRecord& record) {
  // The quick search Detour's crowd runs on a new request in its next update (20 search
  // iterations, at most 32 polygons), done here so that the agent has a path as soon as
  // the destination is accepted. When the search does not reach the target the agent walks
  // this stretch while the crowd's path queue plans the rest, as it would have.
  constexpr int kQuickIterations = 20;
  constexpr int kQuickPolygons = 32;
  dtCrowdAgent* ag = agent(record);
  if (ag == nullptr || ag->targetState != DT_CROWDAGENT_TARGET_REQUESTING) return;
  const dtPolyRef start = ag->corridor.getFirstPoly();
  // An agent over a link plans from where it will land, where its corridor already starts.
  const float* from = record.crossing.active ? ag->corridor.getPos() : ag->npos;
  dtPolyRef polys[kQuickPolygons];
  int count = 0;
  float end[3];
  query->initSlicedFindPath(start, ag->targetRef, from, ag->targetPos, filter());
  query->updateSlicedFindPath(kQuickIterations, nullptr);
  if (dtStatusFailed(query->finalizeSlicedFindPath(polys, &count, kQuickPolygons))) count = 0;
  if (count > 0 && polys[count - 1] != ag->targetRef) {
    // A stretch that does not reach the target stops short of its first link: a jump on a
    // guess would have to be jumped back when the whole path comes.
    for (int i = 1; i < count; ++i) {
      const dtMeshTile* tile = nullptr;
      const dtPoly* poly = nullptr;
      mesh->impl().mesh->getTileAndPolyByRefUnsafe(polys[i], &tile, &poly);
      if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
        count = i;
        break;
      }
    }
    // Partial: the stretch ends at the point of its last polygon nearest the target.
    if (dtStatusFailed(query->closestPointOnPoly(polys[count - 1], ag->targetPos, end, nullptr)))
      count = 0;
  } else if (count > 0) {
    dtVcopy(end, ag->targetPos);
  }
  if (count == 0) {
    dtVcopy(end, from);
    polys[0] = start;
    count = 1;
  }
  ag->corridor.setCorridor(end, polys, count);
  ag->boundary.reset();
  ag->partial = false;
  if (polys[count - 1] == ag->targetRef) {
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetReplanTime = 0;
  } else {
    ag->targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
  }
  // Braking reads the corner cache before the crowd's next update refreshes it: the corners
  // of the previous path must not slow the agent down.
  ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                          DT_CROWDAGENT_MAX_CORNERS, query.get(), filter());
}

// Clears the current, the adjusted and the desired velocity, so none carries motion over. Callers
// set the zero speed limit themselves.
void NavCrowd::Impl::hold(CrowdAgentRecord& record) {
  dtCrowdAgent* ag = agent(record);
  if (ag == nullptr) return;
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  record.heldPosition = toVec3(ag->npos);
}

NavCrowd::NavCrowd(std::shared_ptr<const NavMesh> mesh, int maxAgents)
    : impl_(std::make_unique<Impl>()) {
  if (!mesh || maxAgents <= 0) return;
  DetourCrowdPtr crowd(dtAllocCrowd());
  DetourQueryPtr query(dtAllocNavMeshQuery());
  dtNavMesh* detourMesh = mesh->impl().mesh.get();
  if (!crowd || !query || !crowd->init(maxAgents, kGridAgentRadius, detourMesh) ||
      dtStatusFailed(query->init(detourMesh, kQueryMaxNodes))) {
    return;
  }
  setUpFilter(*crowd->getEditableFilter(0));
  // Medium quality sampling: close to the best avoidance at about a third of its cost.
  dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
  avoidance.velBias = 0.5f;
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 2;
  crowd->setObstacleAvoidanceParams(0, &avoidance);
  impl_->mesh = std::move(mesh);
  impl_->crowd = std::move(crowd);
  impl_->query = std::move(query);
  impl_->indexTakeOffs();
}

NavCrowd::~NavCrowd() = default;

// An agent with no mesh nearby still gets an id, so it can be warped later; a full crowd refuses
// it. Off-mesh agents take no slot, so agentCount() can exceed maxAgents.
AgentId NavCrowd::add(Vec3 position, const AgentParams& params) {
  if (!impl_->crowd) return kInvalidAgent;
  CrowdAgentRecord record;
  record.params = sanitized(params);
  bool full = false;
  impl_->place(record, position, &full);
  if (full) return kInvalidAgent;
  const AgentId id = impl_->nextId++;
  impl_->agents.emplace(id, record);
  return id;
}

void NavCrowd::remove(AgentId id) {
  CrowdAgentRecord* record = impl_->find(id);
  if (record == nullptr) return;
  if (record->slot >= 0) impl_->crowd->removeAgent(record->slot);
  impl_->agents.erase(id);
}

// A rejected target leaves the current destination and path in place. A stopped agent gets its
// path too but does not set off.
bool NavCrowd::setDestination(AgentId id, Vec3 target) {
  CrowdAgentRecord* record = impl_->find(id);
  if (record == nullptr || record->slot < 0) return false;
  dtPolyRef ref = 0;
  DtVec snapped(Vec3{});
  impl_->query->findNearestPoly(DtVec(target), DtVec(impl_->mesh->searchExtents()), impl_->filter(),
                                &ref, snapped);
  if (ref == 0 || !impl_->reachable(*record, ref)) return false;
  if (!impl_->crowd->requestMoveTarget(record->slot, ref, snapped)) return false;
  impl_->planFirstStretch(*record);
  record->hasDestination = true;
  record->destination = toVec3(snapped);
  // The braking limit of the previous destination no longer applies.
  impl_->applyParams(*record, record->stopped ? 0.0f : record->params.speed);
  return true;
}

void NavCrowd::resetDestination(AgentId id) {
  CrowdAgentRecord* record = impl_->find(id);
  if (record == nullptr || !record->hasDestination) return;
  record->hasDestination = false;
  if (record->slot >= 0) {
    impl_->crowd->resetMoveTarget(record->slot);
    impl_->applyParams(*record, record->stopped ? 0.0f : record->params.speed);
  }
}

void NavCrowd::setStopped(AgentId id, bool stopped) {
  CrowdAgentRecord* record = impl_->find(id);
  if (record == nullptr || record->stopped == stopped) return;
  record->stopped = stopped;
  // Braking through the crowd (resetMoveTarget) would drift on; a zero speed limit plus a
  // zeroed velocity stops on the spot and keeps the corridor for later.
  impl_->applyParams(*record, stopped ? 0.0f : record->params.speed);
  // In the air the stop waits for the landing (advanceLinkCrossings).
  if (stopped && !record->crossing.active) impl_->hold(*record);
}

void NavCrowd::setSpeed(AgentId id, float speed) {
  CrowdAgentRecord* record = impl_->find(id);
  if (record == nullptr) return;
  record->params.speed = nonNegative(speed);
  if (dtCrowdAgent* ag = impl_->agent(*record)) {
    // Cuts the current velocity too, so a lower speed applies at once instead of after slowing
    // down at the agent's acceleration.
    clampLength(ag->vel, record->params.speed);
    impl_->applyParams(*record, record->stopped ? 0.0f : record->params.speed);
  }
}

void NavCrowd::setAcceleration(AgentId id, float acceleration) {
  CrowdAgentRecord* record = impl_->find(id);
  if (record == nullptr) return;
  record->params.acceleration = nonNegative(acceleration);
  if (dtCrowdAgent* ag = impl_->agent(*record)) {
    // Passes the limit now in force, not the record's speed, which would release a stopped or
    // braking agent.
    impl_->applyParams(*record, ag->params.maxSpeed);
  }
}

void NavCrowd::setRadius(AgentId id, float radius) {
  CrowdAgentRecord* record = impl_->find(id);
  if (record == nullptr) return;
  record->params.radius = nonNegative(radius);
  if (dtCrowdAgent* ag = impl_->agent(*record)) {
    // Keeps the current speed limit for the same reason as setAcceleration(); the ranges derived
    // from the radius are renewed.
    impl_->applyParams(*record, ag->params.maxSpeed);
  }
}

// Detour's parameters do not depend on this or on auto braking, so updating the record is enough.
void NavCrowd::setStoppingDistance(AgentId id, float distance) {
  CrowdAgentRecord* record = impl_->find(id);
  if (record != nullptr) record->params.stoppingDistance = nonNegative(distance);
}

void NavCrowd::setAutoBraking(AgentId id, bool autoBraking) {
  CrowdAgentRecord* record = impl_->find(id);
  if (record != nullptr) record->params.autoBraking = autoBraking;
}

// Keeps the id, settings and stopped flag but drops the destination. On false the agent stays
// registered, off the mesh at position.
bool NavCrowd::warp(AgentId id, Vec3 position) {
  CrowdAgentRecord* record = impl_->find(id);
  if (record == nullptr) return false;
  if (record->slot >= 0) impl_->crowd->removeAgent(record->slot);
  // The slot just freed is reused, so the crowd cannot be full here.
  return impl_->place(*record, position, nullptr);
}

bool NavCrowd::contains(AgentId id) const { return impl_->find(id) != nullptr; }

int NavCrowd::agentCount() const { return static_cast<int>(impl_->agents.size()); }

bool NavCrowd::onMesh(AgentId id) const {
  const CrowdAgentRecord* record = impl_->find(id);
  return record != nullptr && record->slot >= 0;
}

bool NavCrowd::isStopped(AgentId id) const {
  const CrowdAgentRecord* record = impl_->find(id);
  return record != nullptr && record->stopped;
}

bool NavCrowd::hasPath(AgentId id) const {
  const CrowdAgentRecord* record = impl_->find(id);
  if (record == nullptr || !record->hasDestination) return false;
  const dtCrowdAgent* ag = impl_->agent(*record);
  return ag != nullptr && followsPath(ag->targetState) && ag->corridor.getPathCount() > 0;
}

// Can be true together with hasPath(), while the agent walks its first stretch and the rest is
// being planned.
bool NavCrowd::pathPending(AgentId id) const {
  const CrowdAgentRecord* record = impl_->find(id);
  if (record == nullptr || !record->hasDestination) return false;
  const dtCrowdAgent* ag = impl_->agent(*record);
  return ag != nullptr && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

// Starts with the agent's position. While planning is pending it ends with the first stretch,
// which may be short of the destination.
std::vector<Vec3> NavCrowd::path(AgentId id) const {
  if (!hasPath(id)) return {};
  dtCrowdAgent* ag = impl_->agent(*impl_->find(id));
  float corners[kMaxPathCorners * 3];
  unsigned char flags[kMaxPathCorners];
  dtPolyRef polys[kMaxPathCorners];
  const int count = ag->corridor.findCorners(corners, flags, polys, kMaxPathCorners,
                                             impl_->query.get(), impl_->filter());
  std::vector<Vec3> result;
  result.reserve(static_cast<std::size_t>(count) + 1);
  result.push_back(toVec3(ag->npos));
  for (int i = 0; i < count; ++i) result.push_back(toVec3(&corners[i * 3]));
  return result;
}

// Adds up the corners: from (0,0,0) over (3,0,0) to (3,0,4) gives 3 + 4 = 7. An off-mesh agent or
// a missing destination also gives 0, so 0 alone does not prove arrival.
float NavCrowd::remainingDistance(AgentId id) const {
  const CrowdAgentRecord* record = impl_->find(id);
  if (record == nullptr || !record->hasDestination) return 0;
  const dtCrowdAgent* ag = impl_->agent(*record);
  if (ag == nullptr) return 0;
  if (!followsPath(ag->targetState)) return distance(toVec3(ag->npos), record->destination);
  const std::vector<Vec3> corners = path(id);
  float total = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) total += distance(corners[i - 1], corners[i]);
  // A partial corridor (full path still being planned) ends short of the destination.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID && !corners.empty()) {
    total += distance(corners.back(), record->destination);
  }
  return total;
}

// Off the mesh this is the point given to add() or warp(), not snapped.
Vec3 NavCrowd::position(AgentId id) const {
  const CrowdAgentRecord* record = impl_->find(id);
  if (record == nullptr) return {};
  if (const dtCrowdAgent* ag = impl_->agent(*record)) return toVec3(ag->npos);
  return record->offMeshPosition;
}

Vec3 NavCrowd::velocity(AgentId id) const {
  const CrowdAgentRecord* record = impl_->find(id);
  if (record == nullptr) return {};
  if (const dtCrowdAgent* ag = impl_->agent(*record)) return toVec3(ag->vel);
  return {};
}

// Speed is the one set by the caller, even while the agent is stopped or braking. An unknown id
// gives the defaults.
AgentParams NavCrowd::params(AgentId id) const {
  const CrowdAgentRecord* record = impl_->find(id);
  return record != nullptr ? record->params : AgentParams{};
}

void NavCrowd::update(float dt) {
  if (!impl_->crowd || !(dt > 0) || !std::isfinite(dt)) return;
  // Detour steers toward the next corners once per step; long steps would cut corners. A
  // huge dt (a hitch, a paused debugger) must not stall the frame with thousands of steps,
  // so past kMaxSubSteps the steps grow instead.
  constexpr float kMaxStep = 0.1f;
  constexpr int kMaxSubSteps = 50;
  // A dt of 0.25 s gives 3 steps of about 0.083 s; 20 s would need 200, so it runs 50 steps of 0.4
  // s.
  const int steps = std::min(kMaxSubSteps, static_cast<int>(std::ceil(dt / kMaxStep)));
  const float step = dt / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) impl_->step(step);
}

}  // namespace platform::nav
