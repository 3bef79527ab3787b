#pragma once
// Small pieces every kit role shares: the game time as the roles store it, lengths over the
// ground, whether a hit object belongs to a character, and the one log line a role writes
// when its scene lacks something it needs (the checker reports the same at edit time; the
// game goes on without it).

#include <cmath>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kit {

// Game time in seconds, as the roles' time fields hold it.
float gameTime(const platform::Component& c);
// Frame time in seconds (0 while the game is paused).
float frameTime(const platform::Component& c);

// The length of `v` on the ground plane (its x and z): a speed or a way over the ground.
inline float horizontalLength(const platform::Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Writes "<Class> on <path>: <what>" to the log the first time `said` is false.
void sayOnce(const platform::Component& c, bool& said, const std::string& what);

}  // namespace kit
