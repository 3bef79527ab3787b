#pragma once
// Platform-internal: the state behind a NavCrowd, shared by its command and update code.

#include <map>
#include <utility>
#include <vector>

#include "platform/navigation/detour_handles.h"
#include "platform/navigation/nav_crowd.h"

namespace platform::nav {

// A crossing under way: the run from where the agent was to the take-off, then the flight.
struct LinkCrossingState {
  bool active = false;
  // Started by Detour's own update rather than ours (a path changed inside it brought the link
  // within its reach): Detour moves the agent, we only report it.
  bool detourDriven = false;
  NavLinkKind kind = NavLinkKind::Jump;
  Vec3 from;
  Vec3 start;
  Vec3 end;
  float runSeconds = 0;
  LinkFlight flight;
  float t = 0;  // seconds since it began
  bool airborne = false;
};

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
  LinkCrossingState crossing;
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
  // Where links can be taken off from (both ends of a two-way link), by kLinkCell squares, so
  // that only agents near one look at their corners for it.
  std::map<std::pair<int, int>, std::vector<Vec3>> takeOffs;
  std::vector<NavLinkEvent> linkEvents;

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

  // ---- links (nav_crowd_links.cpp) ----
  void indexTakeOffs();
  bool nearTakeOff(Vec3 p, float within) const;
  // Before Detour's update: agents about to reach a link start crossing it, so that Detour
  // never starts its own (straight, too quick) traversal.
  void startLinkCrossings(float dt);
  void beginCrossing(CrowdAgentRecord& record, dtCrowdAgent& ag, dtPolyRef link);
  // After Detour's update: the crossings move on and land.
  void advanceLinkCrossings(float dt);
  NavLinkCrossing publicCrossing(const LinkCrossingState& c) const;
};

// The side of a square of the take-off index, metres.
inline constexpr float kLinkCell = 4.0f;

// Length of the agent's straight path to its destination when the crowd's corner cache
// already reaches the end of the path; infinity when the end lies beyond those corners.
float cachedDistanceToPathEnd(const dtCrowdAgent& agent);

}  // namespace platform::nav
