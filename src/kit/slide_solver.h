#pragma once
// The pure part of the character mover: given the planes the body is near and the motion it
// wants, the motion it may make. The mover gathers the planes from the physics world (the
// colliders near its capsule) and sweeps the result to catch anything the planes missed; all
// the geometry of sliding along walls, stopping in corners and climbing or not climbing slopes
// is here, where it can be tested without a world.

#include <span>

#include "platform/core/math.h"

namespace kit {

// A plane near the body: its unit normal, facing the body, and the gap, how far the body may
// still travel straight against the normal before it touches (negative while it overlaps).
struct SlidePlane {
  platform::Vec3 normal;
  float gap = 0;
};

struct SlideRule {
  float skin = 0.02f;  // the gap every plane keeps after the move
  // On the ground, a plane steeper than the slope limit is a wall: the body walking into it
  // is held back horizontally, keeping the skin from the plane, instead of being lifted
  // along it. In the air every plane keeps its own normal.
  bool grounded = false;
  float slopeLimit = 45.0f;  // degrees from the horizontal
};

// Ground the body can stand on: a surface at most `slopeLimit` degrees from the horizontal,
// exactly at the limit included.
bool isWalkable(const platform::Vec3& normal, float slopeLimit);

// The motion closest to `wanted` that leaves every plane at least `rule.skin` away: the
// projection of `wanted` onto the region the planes allow. Straight into a wall it stops at
// the skin, along a wall it keeps the part along the wall, into a corner it stops, and it
// pushes a body that sits closer than the skin back out. Zero when no motion satisfies every
// plane (a body squeezed between two). At most kMaxSlidePlanes planes count, the nearest.
platform::Vec3 solveSlide(const platform::Vec3& wanted, std::span<const SlidePlane> planes,
                          const SlideRule& rule);

inline constexpr std::size_t kMaxSlidePlanes = 8;

}  // namespace kit
