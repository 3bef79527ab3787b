#pragma once
// Input of a navigation mesh build: world-space triangles and the knobs of the voxel build.

#include <vector>

#include "platform/navigation/nav_link.h"

namespace platform::nav {

// Walkable surfaces and obstacles go in together; the slope of each triangle decides whether
// it can be walked on. A triangle faces up when its corners run clockwise seen from above, the
// usual front-face order of this engine's left-handed frame (cross(b - a, c - a) points up).
// Down-facing triangles still block, but never become floor.
struct NavGeometry {
  std::vector<float> vertices;  // x, y, z per vertex, world space
  std::vector<int> triangles;   // three vertex indices per triangle
  // Links placed by hand; the build keeps those the walker can cross with ends on the mesh.
  std::vector<NavLinkSpec> links;
};

// Lengths in metres, angles in degrees. Recast works on voxels of cellSize x cellHeight; the
// agent's radius and height are rounded up to whole voxels at build time, so keep them
// multiples of the cells. The climb is never rounded: when it is not a whole number of cell
// heights, the build uses the next finer cell height that makes it one.
struct NavBuildSettings {
  float cellSize = 0.2f;
  float cellHeight = 0.2f;
  float agentHeight = 2.0f;
  float agentRadius = 0.5f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
  // What the walker does besides walking: the build finds links for it from the geometry
  // (jumps up to jump.height, across gaps up to jump.distance, drops down to jump.drop) and
  // keeps the hand-placed ones it can cross. All zero here: no links.
  NavJump jump;
  // Areas smaller than regionMinSize^2 cells are dropped (crumbs of floor on top of props); regions
  // smaller than regionMergeSize^2 cells are merged into a neighbour.
  float regionMinSize = 8.0f;
  float regionMergeSize = 20.0f;
  float edgeMaxLength = 12.0f;        // metres; long borders get extra vertices
  float edgeMaxError = 1.3f;          // cells a simplified border may deviate
  float detailSampleDistance = 6.0f;  // cells between height samples; below 0.9 disables them
  float detailSampleMaxError = 1.0f;  // cell heights the detail surface may deviate
  // Cells per tile side. Big levels are built tile by tile so no single Recast pass has to
  // hold the whole level and polygon references stay within 32 bits.
  int tileSize = 128;
};

// The cell height the voxels are built with: settings.cellHeight, or the next finer height
// that makes agentMaxClimb a whole number of cells, so that no step the agent climbs is
// rounded away (a 0.5 m climb in 0.2 m cells would otherwise be 0.4 m).
float voxelCellHeight(const NavBuildSettings& settings);

}  // namespace platform::nav
