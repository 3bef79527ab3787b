#pragma once
// The way for the player's capsule over the level: paths on a navigation mesh built for the
// capsule's own size and climb over the scene's geometry as it stands (a gate switched off
// is gone from it), and the places from which an item can be seen within reach.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bot/level_reading.h"
#include "platform/core/math.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation.h"

namespace platform {
class Engine;
}

namespace bot {

class Planner {
 public:
  explicit Planner(platform::Engine& engine) : engine_(engine) {}

  // Takes the scene's geometry as it is now; false (and why) without a mesh.
  bool refresh(const platform::NavWalker& walker, std::string* why);
  bool ready() const { return mesh_ != nullptr; }
  const platform::nav::NavMesh* mesh() const { return mesh_.get(); }

  // Where a walk into a volume heads for, and the box the mesh is searched in around it: a
  // capsule of `radius` standing within it (seen from above) overlaps the volume.
  struct Entry {
    platform::Vec3 goal, extents;
  };
  static Entry entryInto(const Volume& volume, float radius);
  // A path from the player's feet into a volume: to the mesh point nearest its middle that
  // a capsule of `radius` standing there would overlap it from.
  platform::nav::NavPath pathInto(platform::Vec3 feet, const Volume& volume, float radius) const;
  platform::nav::NavPath pathTo(platform::Vec3 feet, platform::Vec3 point,
                                platform::Vec3 extents) const;

  // Places on the mesh to stand at so that an eye `eyeHeight` above the feet sees `item`
  // within `reach`, nearest to the item first: tried on rings of the given ground distances
  // around it, sixteen places a ring. `seen` tells whether the ray from an eye reaches the
  // item with nothing in between (as the look scripts and the weapons cast it).
  std::vector<platform::Vec3> viewpoints(const Volume& item, float eyeHeight, float reach,
                                         const std::vector<float>& rings,
                                         const std::function<bool(platform::Vec3 eye)>& seen) const;

  // Ground-plane length of a path.
  static float length(const std::vector<platform::Vec3>& corners);

 private:
  platform::Engine& engine_;
  std::shared_ptr<const platform::nav::NavMesh> mesh_;
};

}  // namespace bot
