/*
 * Fetches a navigation mesh for a walker and answers path and viewpoint queries on it. A refresh
 * that yields a mesh has to come first: before that, or after one that failed, pathTo returns a
 * default NavPath and viewpoints an empty list. pathInto turns a volume into a goal and a search
 * box through entryInto, then goes the same way as pathTo.
 */
#include "bot/planner.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/portable_math.h"

namespace bot {

using platform::Vec3;
using platform::nav::NavPath;

bool Planner::refresh(const platform::NavWalker& walker, std::string* why) {
  auto* navigation = engine_.system<platform::NavigationSystem>();
  if (!navigation) {
    mesh_.reset();
    if (why) *why = "the run has no navigation";
    return false;
  }
  // Assigned even when null, so a failed refresh leaves no mesh of an earlier scene behind.
  mesh_ = navigation->meshFor(walker, why);
  return mesh_ != nullptr;
}

Planner::Entry Planner::entryInto(const Volume& volume, float radius) {
  // Standing within `radius` of the box (seen from above) overlaps it; the mesh lies at
  // floor level, so the search reaches down from the box as far as a tall capsule would.
  const Vec3 half = volume.halfSize();
  // With a half width of 1 and a radius of 0.5 the search reaches 1.45, not 1.5, so a capsule
  // straight out from a face still overlaps by 0.05.
  return {{volume.center().x, volume.min.y, volume.center().z},
          {half.x + radius * 0.9f, 2.0f, half.z + radius * 0.9f}};
}

NavPath Planner::pathInto(Vec3 feet, const Volume& volume, float radius) const {
  const Entry entry = entryInto(volume, radius);
  return pathTo(feet, entry.goal, entry.extents);
}

NavPath Planner::pathTo(Vec3 feet, Vec3 point, Vec3 extents) const {
  if (!mesh_) return {};
  return mesh_->planPath(feet, point, extents);
}

std::vector<Vec3> Planner::viewpoints(const Volume& item, float eyeHeight, float reach,
                                      const std::vector<float>& rings,
                                      const std::function<bool(Vec3)>& seen) const {
  std::vector<Vec3> out;
  if (!mesh_) return out;
  const Vec3 c = item.center();
  constexpr int kAngles = 16;
  constexpr float kMargin = 0.4f;  // metres kept inside the reach
  for (const float ring : rings) {
    for (int a = 0; a < kAngles; ++a) {
      const float angle = platform::kPi * 2 * static_cast<float>(a) / kAngles;
      // The probe lies at the height where the feet would be if the eye were level with the item's
      // centre. On a ring of 2 metres, a = 4 gives a quarter turn and so a probe 2 metres along
      // +x.
      const Vec3 probe{c.x + ring * platform::portable::sin(angle), c.y - eyeHeight,
                       c.z + ring * platform::portable::cos(angle)};
      Vec3 ground;
      // The mesh may be up to 2.5 metres above or below the probe, which is why the reach is
      // measured again from the eye over the point found.
      if (!mesh_->findNearest(probe, {0.3f, 2.5f, 0.3f}, &ground)) continue;
      const Vec3 eye = ground + Vec3{0, eyeHeight, 0};
      if (platform::distance(eye, c) > reach - kMargin) continue;
      // Asked last, so that rays are spent on places within reach.
      if (seen(eye)) out.push_back(ground);
    }
  }
  // Stable, so places equally far keep the order of rings and angles and the result is repeatable.
  std::stable_sort(out.begin(), out.end(), [&](Vec3 a, Vec3 b) {
    return platform::distance(a, c) < platform::distance(b, c);
  });
  return out;
}

float Planner::length(const std::vector<Vec3>& corners) {
  float total = 0;
  for (std::size_t i = 1; i < corners.size(); ++i)
    total +=
        platform::portable::hypot(corners[i].x - corners[i - 1].x, corners[i].z - corners[i - 1].z);
  return total;
}

}  // namespace bot
