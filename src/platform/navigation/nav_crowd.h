#pragma once
// Agents walking on a NavMesh: steering, avoidance of each other, arrival and stops.
//
// Agent lifecycle:
//  - add() snaps the agent onto the mesh (within NavMesh::searchExtents()). When nothing is
//    in reach the agent still exists but is off the mesh: it never moves, has no path and
//    refuses destinations until warp() puts it somewhere on the mesh.
//  - setDestination() plans the path in the call, so hasPath() is true as soon as it
//    returns true, also for an agent already walking to another destination. A path longer
//    than the call's quick search (20 search steps) starts as the stretch found so far; the
//    rest is planned over the next updates while the agent walks, and pathPending() is true
//    until it is.
//  - The agent slows down so that it can stop without exceeding its acceleration, and
//    arrives when its remaining path is within max(stoppingDistance, kArrivalRadius). Then
//    the destination is dropped (hasPath() turns false, remainingDistance() is 0) and the
//    agent brakes to a standstill within its acceleration limit.
//  - Agents steer around each other (Detour's obstacle avoidance), keep some spacing while
//    under way (separation, switched off within four radii of the stop point so it cannot
//    hold an agent short of it) and are pushed apart when they overlap.
//  - setStopped(true) is a hard stop: the velocity is zero at once and the position is held
//    exactly, even when other agents push into it. The path is kept; unstopping resumes it.
//  - A path over a link (nav_link.h) is walked up to the link's take-off, then crossed: the
//    agent runs there at its speed and flies the arc of the walker's jump or fall in the time
//    it takes (linkFlight), landing on the far end; then it walks on. Meanwhile it steers
//    round nobody and is pushed by nobody, a stop holds it where it lands, and it does not
//    arrive before it has landed. Each take-off and landing is reported (takeLinkEvents()).
//
// Limits: |velocity()| never exceeds the speed, and between updates the length of the
// velocity changes by at most acceleration * dt; the exceptions are the explicit commands
// (setStopped, setSpeed lowering the speed, warp), which take effect at once.
// Updates are deterministic: the same calls in the same order give bit-identical positions.
// Not thread-safe; one thread drives a crowd.

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_link.h"
#include "platform/navigation/nav_mesh.h"

namespace platform::nav {

// An agent on its way over a link.
struct NavLinkCrossing {
  bool crossing = false;  // false: the agent walks (or stands)
  NavLinkKind kind = NavLinkKind::Jump;
  Vec3 start;             // the take-off
  Vec3 end;               // the landing
  bool airborne = false;  // past the take-off
  float flightSeconds = 0;
};

// A take-off or a landing, in the order they happened.
struct NavLinkEvent {
  AgentId agent = kInvalidAgent;
  bool landed = false;  // false: took off
  NavLinkCrossing crossing;
};

class NavCrowd {
 public:
  // A crowd without a mesh (nullptr) is inert: add() returns kInvalidAgent.
  explicit NavCrowd(std::shared_ptr<const NavMesh> mesh, int maxAgents = 256);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // kInvalidAgent only when the crowd is full or has no mesh; an agent out of reach of the
  // mesh is created off the mesh (see onMesh()).
  AgentId add(Vec3 position, const AgentParams& params);
  void remove(AgentId id);

  // False, and nothing changes, when the agent is off the mesh, the target is not within
  // NavMesh::searchExtents() of the mesh, or no path over the mesh leads from the agent to
  // it (another island, such as the top of a crate).
  bool setDestination(AgentId id, Vec3 target);
  // Drops the destination; the agent brakes within its acceleration limit.
  void resetDestination(AgentId id);
  void setStopped(AgentId id, bool stopped);
  void setSpeed(AgentId id, float speed);
  void setAcceleration(AgentId id, float acceleration);
  void setRadius(AgentId id, float radius);
  void setStoppingDistance(AgentId id, float distance);
  void setAutoBraking(AgentId id, bool autoBraking);
  // Teleports onto the mesh near `position` (re-enabling an off-mesh agent) and drops the
  // destination. Returns onMesh().
  bool warp(AgentId id, Vec3 position);

  bool contains(AgentId id) const;
  int agentCount() const;
  bool onMesh(AgentId id) const;
  bool isStopped(AgentId id) const;
  bool hasPath(AgentId id) const;
  bool pathPending(AgentId id) const;
  // Along the path corners; straight-line while the path is pending; 0 without destination.
  float remainingDistance(AgentId id) const;
  Vec3 position(AgentId id) const;
  Vec3 velocity(AgentId id) const;
  AgentParams params(AgentId id) const;
  // Straight path from the agent's position to the end of its path; empty without a path.
  std::vector<Vec3> path(AgentId id) const;
  // The link the agent is crossing, if any.
  NavLinkCrossing linkCrossing(AgentId id) const;
  // The take-offs and landings since the last call.
  std::vector<NavLinkEvent> takeLinkEvents();

  // dt in game seconds. dt <= 0 (or not finite) changes nothing. Steps longer than 0.1 s are
  // split, up to 50 parts, so that agents do not cut past corners.
  void update(float dt);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::nav
