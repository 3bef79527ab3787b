#pragma once
// What an agent of a NavCrowd is made of.

namespace platform::nav {

// Metres, metres per second, metres per second squared.
struct AgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;
  float acceleration = 8.0f;
  // The agent arrives this far (along its path) before the destination. At 0 it arrives
  // within kArrivalRadius of it.
  float stoppingDistance = 0.0f;
  // Slows down for the stop point. Without it the agent arrives at full speed, two radii
  // before the destination (or at the stopping distance, when larger), and then brakes within
  // its acceleration, gliding on along its last heading: for patrols that should not halt at
  // every waypoint.
  bool autoBraking = true;
};

// Stable for the life of the agent and never handed out twice by the same crowd.
using AgentId = int;
inline constexpr AgentId kInvalidAgent = -1;

// How close an agent without a stopping distance must get to count as arrived.
inline constexpr float kArrivalRadius = 0.05f;

}  // namespace platform::nav
