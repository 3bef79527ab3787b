#pragma once
// The level-facing side of navigation: the agent component that walks a scene object over
// the navigation mesh, and the settings a level gives its mesh build.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/nav_geometry.h"

namespace platform {

class NavigationSystem;

// Placed once in a level (on any object) to tune the mesh the level is built with. A level
// without one gets the defaults below, which suit a human-sized character.
class NavMeshSettings : public Component {
 public:
  float agentRadius = 0.5f;  // metres kept clear of walls
  float agentHeight = 2.0f;  // head room needed
  float maxClimb = 0.4f;     // highest step walked up
  float maxSlope = 45.0f;    // steepest walkable slope, degrees
  float cellSize = 0.2f;     // voxel size across; smaller is finer and slower to build
  float cellHeight = 0.2f;   // voxel size up
  int walkableLayers = -1;   // physics layers whose solid static colliders are ground (-1: all)
  // What the agents do besides walking, for the links found from the geometry (0 switches a
  // kind off): jumps up to jumpHeight, across gaps up to jumpDistance (edge to edge), drops
  // down to dropHeight, in the time a jump takes under gravity.
  float jumpHeight = nav::kCharacterJump.height;
  float jumpDistance = nav::kCharacterJump.distance;
  float dropHeight = nav::kCharacterJump.drop;
  float gravity = nav::kCharacterJump.gravity;

  static void describe(ClassBuilder<NavMeshSettings>& c);
  nav::NavBuildSettings buildSettings() const;
};

// Told when the NavMeshAgent on its object takes off over a link and when it lands, so that
// a character can play its jump: any component of the agent's object may implement it.
class NavLinkListener {
 public:
  virtual ~NavLinkListener() = default;
  virtual void navLinkTakeOff(const nav::NavLinkCrossing& crossing) = 0;
  virtual void navLinkLanded(const nav::NavLinkCrossing& crossing) = 0;
};

// Moves its object over the navigation mesh toward a destination, steering round other
// agents. The agent owns its object's world position while it is on the mesh: it writes it
// every frame. Moving the object from outside (a spawn point, a teleport) makes the agent
// jump there, as warp() does.
//
// Enabling (the component or its object) places the agent on the mesh at the object's
// position; disabling takes it off and forgets its destination. An agent that finds no mesh
// near its position is off the mesh: isOnNavMesh() is false, destinations are refused and
// it does not move until warp() or a re-enable puts it somewhere on the mesh.
class NavMeshAgent : public Component {
 public:
  static void describe(ClassBuilder<NavMeshAgent>& c);

  // False when the agent is off the mesh, the point is not near the mesh or cannot be
  // reached from where the agent stands; the current destination then stays.
  bool setDestination(Vec3 target);
  // The last accepted destination; the agent's position when it has none.
  Vec3 destination() const;
  // Forgets the destination; the agent brakes to a halt within its acceleration.
  void resetPath();

  // A stop is a stop: the velocity drops to zero at once and the agent holds its position
  // exactly, pushed by nobody. The path is kept; clearing the flag walks on.
  bool isStopped() const { return stopped_; }
  void setStopped(bool stopped);

  float speed() const { return speed_; }
  void setSpeed(float metresPerSecond);
  float acceleration() const { return acceleration_; }
  void setAcceleration(float metresPerSecondSquared);
  float radius() const { return radius_; }
  void setRadius(float metres);
  float height() const { return height_; }
  float angularSpeed() const { return angularSpeed_; }
  void setAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
  float stoppingDistance() const { return stoppingDistance_; }
  void setStoppingDistance(float metres);
  bool autoBraking() const { return autoBraking_; }
  void setAutoBraking(bool on);

  // setDestination() plans the path in the call, so this is true as soon as it accepted a
  // destination (also one given to an agent already walking), and false again once the
  // agent has arrived.
  bool hasPath() const;
  // A long path starts as the stretch a quick search found; this is true while the rest is
  // still being planned (the agent already walks the stretch).
  bool pathPending() const;
  bool isOnNavMesh() const;
  // Along the path; 0 without a destination.
  float remainingDistance() const;
  // Jumps onto the mesh near `position` (also the object) and drops the destination.
  // Returns isOnNavMesh().
  bool warp(Vec3 position);
  Vec3 velocity() const;
  // The agent's position, then the corners of its path to the destination; empty without
  // a path. For the level editor's debug view.
  std::vector<Vec3> pathCorners() const;
  // On its way over a link (running to the take-off or in the air), and which link.
  bool isOnNavLink() const { return navLink().crossing; }
  nav::NavLinkCrossing navLink() const;

  // Level operations: "Stop", "Resume", "ResetPath", "SetSpeed", "SetAcceleration".
  void stop() { setStopped(true); }
  void resume() { setStopped(false); }

  void onEnable() override;
  void onDisable() override;

  // ---- for the navigation system ----
  nav::AgentParams params() const;
  nav::AgentId crowdId() const { return id_; }

 private:
  friend class NavigationSystem;
  // The crowd, while the agent is in it.
  nav::NavCrowd* crowd() const;

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float stoppingDistance_ = 0.0f;
  bool autoBraking_ = true;

  bool stopped_ = false;
  bool hasDestination_ = false;
  Vec3 destination_;
  NavigationSystem* system_ = nullptr;  // systems live as long as the engine
  nav::AgentId id_ = nav::kInvalidAgent;
  // Parameters as the crowd last heard them: level bindings may set the fields directly.
  nav::AgentParams pushed_;
  // The object's position as the agent last left it; anything else is a move from outside.
  Vec3 written_;
};

}  // namespace platform
