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

  // Which connected piece of the mesh a polygon belongs to: two polygons are joined by a walk
  // exactly when their islands match. Costs one pass over the links when the mesh is made and
  // saves a path search for every "can the agent get there" question. -1 for a polygon no
  // agent may enter, and for references that are not (or no longer) in the mesh.
  int islandOf(dtPolyRef ref) const;

  NavBuildSettings settings;
  DetourNavMeshPtr mesh;
  std::vector<std::vector<int>> islands;  // [tile index][polygon index]
  dtQueryFilter filter;
  // A Detour query keeps its search state inside, so concurrent const queries take turns.
  mutable std::mutex queryMutex;
  DetourQueryPtr query;
};

// Search nodes for one query. Enough for a path across a few hundred metres of level.
inline constexpr int kQueryMaxNodes = 4096;
// Every polygon the build emits carries this flag; the default filter requires a set flag.
inline constexpr unsigned short kWalkableFlag = 1;

}  // namespace platform::nav
