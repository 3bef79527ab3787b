#pragma once
// A built navigation mesh and the queries the engine runs on it.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/navigation/nav_geometry.h"

namespace platform::nav {

struct NavRaycastHit {
  bool blocked = false;  // a mesh border lies between the two points
  float fraction = 1;    // how far along from -> to the walk got, 0..1
  Vec3 position;         // where the walk ended, on the mesh surface
  Vec3 normal;           // of the border that was hit; zero when not blocked
};

// Result of a path query that says how far it got.
enum class NavPathStatus {
  Complete,      // the corners end at the goal
  Partial,       // the goal lies on a part of the mesh the start cannot reach: the corners end
                 // at the reachable point nearest to it
  StartOffMesh,  // no corners: nothing of the mesh near the start
  GoalOffMesh,   // no corners: nothing of the mesh within the goal's extents
};

// A link a path crosses: from corners[corner] to corners[corner + 1].
struct NavPathLink {
  std::size_t corner = 0;
  NavLinkKind kind = NavLinkKind::Jump;
};

struct NavPath {
  NavPathStatus status = NavPathStatus::StartOffMesh;
  std::vector<Vec3> corners;       // start (on the mesh) first, then every turn, then the end
  std::vector<NavPathLink> links;  // in the order the path crosses them
  bool found() const {
    return status == NavPathStatus::Complete || status == NavPathStatus::Partial;
  }
};

// Positions on the mesh are accurate to the voxels it was built from: borders lie up to about
// a cell further from obstacles than the agent radius, and heights are voxel tops, up to one
// cellHeight above the geometry. Compare positions in the ground plane.
class NavMesh {
 public:
  // Defined in nav_mesh_internal.h; only this library looks inside.
  struct Impl;

  // Runs the Recast build tile by tile. Bad input or a failed build gives nullptr and a
  // message in *error (when error is not null); it never throws or aborts.
  static std::shared_ptr<const NavMesh> build(const NavGeometry& geometry,
                                              const NavBuildSettings& settings, std::string* error);
  // Wraps an already assembled mesh (the build and the disk cache use this).
  static std::shared_ptr<const NavMesh> adopt(std::unique_ptr<Impl> impl);

  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Closest point on the mesh inside the box p +- extents. True only when a polygon was found.
  bool findNearest(Vec3 p, Vec3 extents, Vec3* nearest) const;
  // True when p lies over a polygon (seen from above) and within `tolerance` of its surface;
  // below the surface another cellHeight is allowed, for points on the geometry itself.
  bool onMesh(Vec3 p, float tolerance = 0.3f) const;
  // Corners of the straight path, starting at `from` and ending at `to`, both snapped onto the
  // mesh within searchExtents(). Empty when either end is off the mesh or `to` cannot be
  // reached (no partial paths: a caller wanting "as close as possible" asks the crowd).
  std::vector<Vec3> findPath(Vec3 from, Vec3 to) const;
  // A path from `from` (snapped within searchExtents()) to the mesh point nearest to `to`
  // within `goalExtents`, so that a goal can be a region (a trigger volume) rather than a
  // point. An unreachable goal gives the way to the nearest reachable point (Partial).
  NavPath planPath(Vec3 from, Vec3 to, Vec3 goalExtents) const;
  // Walks the mesh surface in a straight line (seen from above) from `from` toward `to`, as
  // a line-of-sight or "can it walk straight there" test. `from` is snapped onto the mesh
  // within searchExtents(); when that fails the ray counts as blocked at its start.
  NavRaycastHit raycast(Vec3 from, Vec3 to) const;

  // Polygon edges as segments for debug drawing; an edge shared inside a tile appears once.
  std::vector<std::pair<Vec3, Vec3>> debugEdges() const;
  // The detailed walkable surface, three corners per triangle, for debug drawing.
  std::vector<Vec3> debugTriangles() const;
  // Every link of the mesh, found or placed, in tile order.
  std::vector<NavMeshLink> links() const;
  // What keeps a hand-placed link out of a mesh built like this one for the same walker
  // (nothing set when nothing does): an end with no mesh within reach, or more than the
  // walker's jump or drop between the ends.
  NavLinkFault placedLinkFault(const NavLinkSpec& link) const;

  // How far from the mesh a point may be and still be snapped onto it: two agent radii
  // sideways and one agent height up or down.
  Vec3 searchExtents() const;
  const NavBuildSettings& settings() const;
  int tileCount() const;
  int polygonCount() const;

  const Impl& impl() const { return *impl_; }

 private:
  explicit NavMesh(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::nav
