#include "platform/navigation/nav_link.h"

#include <algorithm>
#include <cmath>

#include "platform/core/portable_math.h"

namespace platform::nav {

bool linkWithinReach(Vec3 from, Vec3 to, NavLinkKind kind, bool bidirectional, const NavJump& jump,
                     float radius, float slack) {
  const float across = platform::portable::hypot(to.x - from.x, to.z - from.z);
  const float rise = to.y - from.y;
  if (!(across <= jump.distance + 2 * radius + slack)) return false;
  const bool climbs = jump.height > 0;
  switch (kind) {
    case NavLinkKind::Jump:
      if (!climbs || rise > jump.height + slack) return false;
      if (-rise > std::max(jump.drop, jump.height) + slack) return false;
      return !bidirectional || -rise <= jump.height + slack;
    case NavLinkKind::Drop:
      // A drop goes down; one of less than the slack is a walk, not a drop.
      if (!(jump.drop > 0) || rise > -slack || -rise > jump.drop + slack) return false;
      // Back up the same ledge is a jump.
      return !bidirectional || (climbs && -rise <= jump.height + slack);
  }
  return false;
}

LinkFlight linkFlight(NavLinkKind kind, float rise, const NavJump& jump) {
  const float g = jump.gravity > 0 ? jump.gravity : 1.0f;
  LinkFlight f;
  // A drop back up the ledge it came down (a two-way drop crossed backwards) is a jump.
  const bool jumps = kind == NavLinkKind::Jump || rise > 0;
  f.launchSpeed = jumps ? std::sqrt(2 * g * std::max(jump.height, 0.0f)) : 0.0f;
  // Up: the time to come down to the far end after the top of the throw; higher than the
  // throw reaches (a link no walker can take) it lands at the top.
  const float v = f.launchSpeed;
  const float under = std::max(v * v - 2 * g * rise, 0.0f);
  f.seconds = (v + std::sqrt(under)) / g;
  // A drop of nothing still takes a moment, so that the far end is not reached in zero time.
  constexpr float kShortest = 0.05f;
  f.seconds = std::max(f.seconds, kShortest);
  return f;
}

Vec3 linkFlightPoint(Vec3 from, Vec3 to, const LinkFlight& flight, float gravity, float t) {
  if (!(flight.seconds > 0)) return to;
  const float u = std::clamp(t / flight.seconds, 0.0f, 1.0f);
  t = u * flight.seconds;
  const auto thrown = [&](float s) { return flight.launchSpeed * s - 0.5f * gravity * s * s; };
  // What the throw misses at the end (the far end higher than it reaches, rounding) is made up
  // evenly along the way.
  const float miss = (to.y - from.y) - thrown(flight.seconds);
  return {from.x + (to.x - from.x) * u, from.y + thrown(t) + miss * u,
          from.z + (to.z - from.z) * u};
}

}  // namespace platform::nav
