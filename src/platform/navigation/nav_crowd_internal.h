#pragma once
// Platform-internal: the state behind a NavCrowd, shared by its command and update code.

#include <map>
#include <vector>

#include "platform/navigation/detour_handles.h"
#include "platform/navigation/nav_crowd.h"

namespace platform::nav {

struct CrowdAgentRecord {
  AgentParams params;
  int slot = -1;  // index in the dtCrowd; -1 while off the mesh
  Vec3 offMeshPosition;
  bool stopped = false;
  Vec3 heldPosition;  // where a stopped agent stays
  bool hasDestination = false;
  Vec3 destination;  // snapped onto the mesh
  // Separation pushes agents apart at a speed that rivals the slow final approach, so it is
  // off near the stop point; otherwise a neighbour a few metres away holds the agent short.
  bool separating = true;
};

// Within this many agent radii of its stop point an agent no longer separates from others.
inline constexpr float kSeparationOffRadii = 4.0f;

struct NavCrowd::Impl {
  std::shared_ptr<const NavMesh> mesh;
  DetourCrowdPtr crowd;
  // The crowd's own query is only reachable read-only, and corridor operations need one.
  DetourQueryPtr query;
  // Ordered, so every pass over the agents runs in the same order.
  std::map<AgentId, CrowdAgentRecord> agents;
  AgentId nextId = 0;

  CrowdAgentRecord* find(AgentId id);
  const CrowdAgentRecord* find(AgentId id) const;
  dtCrowdAgent* agent(const CrowdAgentRecord& record) const;
  const dtQueryFilter* filter() const;

  dtCrowdAgentParams detourParams(const CrowdAgentRecord& record, float maxSpeed) const;
  void applyParams(const CrowdAgentRecord& record, float maxSpeed);
  // Snaps onto the mesh and joins the dtCrowd; on failure the record is off the mesh.
  // False also when the crowd is full (then `full` is set).
  bool place(CrowdAgentRecord& record, Vec3 position, bool* full);
  void hold(CrowdAgentRecord& record);
  // Plans the path of a destination just requested, as far as a quick search reaches.
  void planFirstStretch(CrowdAgentRecord& record);
  // Whether a walk over the mesh joins the agent's polygon and the target's.
  bool reachable(const CrowdAgentRecord& record, dtPolyRef targetRef) const;

  void step(float dt);
  void capSpeedsForBraking();
  void settleAfterStep();
};

// Length of the agent's straight path to its destination when the crowd's corner cache
// already reaches the end of the path; infinity when the end lies beyond those corners.
float cachedDistanceToPathEnd(const dtCrowdAgent& agent);

}  // namespace platform::nav
