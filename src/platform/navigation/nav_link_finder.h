#pragma once
// Platform-internal: the links of a mesh build, found on the mesh made without them.
//
// Found links start on a border of the mesh (an edge with no walkable neighbour) and land on
// the first surface straight out from it, seen from above, that the walker reaches: a ledge
// higher than a step but no higher than a jump, the floor beyond a gap no wider than a jump
// with a run-up, or the ground below a ledge no deeper than a drop. The way over must be clear
// of the level's geometry (a wall between two corridors is no gap). Links two-way where the
// walker can also come back, one-way drops otherwise; one every metre or so along an edge.

#include <vector>

#include "platform/navigation/detour_handles.h"
#include "platform/navigation/nav_geometry.h"
#include "platform/navigation/nav_tile_builder.h"

namespace platform::nav {

// Every link of a build: those found from `geometry` for the walker of `settings` (none when
// its jump allows none), then the hand-placed links of `geometry` the walker can cross, with
// both ends on `base`, their ends moved onto it.
std::vector<TileLink> findNavLinks(const dtNavMesh& base, const NavGeometry& geometry,
                                   const NavBuildSettings& settings);

// Where a hand-placed end goes on the mesh: the nearest point within an agent radius and a
// cell sideways and a climb up or down. False when the mesh is not there.
bool placeLinkEnd(const dtNavMeshQuery& query, const dtQueryFilter& filter,
                  const NavBuildSettings& settings, Vec3 end, Vec3* onMesh);

// The slack with which a link's length and rise are compared with the walker's jump: a cell
// each way, as the mesh's borders and heights are only that exact.
float linkReachSlack(const NavBuildSettings& settings);
// The radius the mesh keeps from edges: the agent's, rounded up to whole cells.
float erodedRadius(const NavBuildSettings& settings);

}  // namespace platform::nav
