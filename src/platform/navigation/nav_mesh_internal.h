#pragma once
// Platform-internal: what a NavMesh holds. Included by the library's own .cpp files only.

#include <mutex>
#include <vector>

#include "platform/navigation/detour_handles.h"
#include "platform/navigation/nav_mesh.h"

namespace platform::nav {

struct NavMesh::Impl {
  // Takes ownership of a mesh whose tiles are all added; fails only when the query object
  // cannot be set up (out of memory).
  static std::unique_ptr<Impl> create(DetourNavMeshPtr mesh, const NavBuildSettings& settings,
                                      std::string* error);

  // Which piece of the mesh a polygon belongs to: two polygons are joined both ways (by walks
  // and links) exactly when their islands match. -1 for a polygon no agent may enter, and for
  // references that are not (or no longer) in the mesh.
  int islandOf(dtPolyRef ref) const;
  // Whether a way over the mesh leads from `from` to `to`. One-way links (drops) join islands
  // in one direction only; the islands are found once when the mesh is made, so that this
  // costs no path search for the "can the agent get there" question.
  bool reaches(dtPolyRef from, dtPolyRef to) const;

  NavBuildSettings settings;
  DetourNavMeshPtr mesh;
  std::vector<std::vector<int>> islands;  // [tile index][polygon index]
  // For each island, the islands a one-way link leads to from it (most have none).
  std::vector<std::vector<int>> downstream;
  dtQueryFilter filter;
  // A Detour query keeps its search state inside, so concurrent const queries take turns.
  mutable std::mutex queryMutex;
  DetourQueryPtr query;
};

// Finds the islands of a mesh (Impl::islands) and where one-way links lead from each
// (Impl::downstream).
void findIslands(const dtNavMesh& mesh, std::vector<std::vector<int>>* islands,
                 std::vector<std::vector<int>>* downstream);

// Search nodes for one query. Enough for a path across a few hundred metres of level.
inline constexpr int kQueryMaxNodes = 4096;
// Every polygon the build emits carries this flag; the default filter requires a set flag.
inline constexpr unsigned short kWalkableFlag = 1;

// Areas of the polygons: the walked ground, and the links by kind.
inline constexpr unsigned char kGroundArea = 0;
inline constexpr unsigned char kJumpArea = 1;
inline constexpr unsigned char kDropArea = 2;
inline unsigned char areaOf(NavLinkKind kind) {
  return kind == NavLinkKind::Drop ? kDropArea : kJumpArea;
}
inline NavLinkKind linkKindOfArea(unsigned char area) {
  return area == kDropArea ? NavLinkKind::Drop : NavLinkKind::Jump;
}
// A metre over a link counts as this many walked: a way jumps only where that saves walking,
// as a character would rather take the stairs beside a ledge.
inline constexpr float kLinkAreaCost = 2.0f;
// Sets the walkable flag and the link costs on a filter.
inline void setUpFilter(dtQueryFilter& filter) {
  filter.setIncludeFlags(kWalkableFlag);
  filter.setExcludeFlags(0);
  filter.setAreaCost(kJumpArea, kLinkAreaCost);
  filter.setAreaCost(kDropArea, kLinkAreaCost);
}
// How far from a link's end (in cells, seen from above) Detour looks for the mesh it joins.
// The build puts the ends on the mesh, so one cell is plenty.
inline constexpr float kLinkEndRadius = 1.0f;

}  // namespace platform::nav
