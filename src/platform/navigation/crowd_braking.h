#pragma once
// How fast an agent may go and still stop where it should.

#include <cmath>

namespace platform::nav {

// Plans with half the agent's acceleration: speed only changes once per update, so braking
// lags the ideal curve a little, and the slack keeps the agent from overshooting its stop.
inline float brakingSpeedLimit(float distanceToStop, float acceleration) {
  if (!(distanceToStop > 0)) return 0;
  if (!(acceleration > 0)) return INFINITY;  // it could not slow down anyway
  return std::sqrt(acceleration * distanceToStop);
}

}  // namespace platform::nav
