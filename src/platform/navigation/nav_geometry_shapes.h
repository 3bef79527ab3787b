#pragma once
// Shapes for nav geometry: level meshes placed in the world, blockers for props without a
// render mesh, debug levels.

#include <vector>

#include "platform/core/math.h"
#include "platform/navigation/nav_geometry.h"

namespace platform::nav {

// Appends the two triangles of an up-facing rectangle at height y.
void appendFloor(NavGeometry& geometry, float minX, float minZ, float maxX, float maxZ, float y);

// Appends a box with outward-facing sides, turned by `rotation` about its centre. Its top is
// walkable like any floor while it stays within the slope limit.
void appendBox(NavGeometry& geometry, Vec3 center, Vec3 halfExtents,
               Quat rotation = Quat::identity());

// Appends a quad a-b-c-d (in order around its rim) wound so that it faces along `outward`.
void appendQuadFacing(NavGeometry& geometry, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward);

// Where a mesh sits in the world: scaled, then rotated, then moved, as scene transforms do.
struct NavMeshPlacement {
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::one();
};

// Appends a triangle mesh given in its own space (three indices per triangle, in the winding
// described in nav_geometry.h). A mirroring scale (an odd number of negative axes) flips the
// winding back so that floors stay floors. False, and nothing appended, when the index count
// is not a multiple of three or an index is outside `vertices`.
bool appendTriangleMesh(NavGeometry& geometry, const std::vector<Vec3>& vertices,
                        const std::vector<int>& indices, const NavMeshPlacement& placement = {});

}  // namespace platform::nav
