#pragma once
// Platform-internal: one Recast pass over one tile of the level, producing Detour tile data.

#include <DetourAlloc.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/nav_geometry.h"

namespace platform::nav {

struct DetourFreeDeleter {
  void operator()(unsigned char* data) const { dtFree(data); }
};

struct TileCoordinates {
  int x = 0;
  int y = 0;  // along world z, as Detour names it
  float bmin[3] = {};
  float bmax[3] = {};  // tile bounds without the border Recast needs around it
};

struct TileData {
  std::unique_ptr<unsigned char, DetourFreeDeleter> bytes;
  int size = 0;
  int polygonCount = 0;
};

// Cells of margin around a tile: obstacles just outside the tile still erode its border.
int tileBorderCells(const NavBuildSettings& settings);

// Builds one tile from the triangles listed in `triangleIds` (indices into geometry's triangle
// list). A tile with nothing walkable succeeds with size 0. Failure gives false and a message.
bool buildTile(const NavGeometry& geometry, const std::vector<int>& triangleIds,
               const NavBuildSettings& settings, const TileCoordinates& tile, TileData* out,
               std::string* error);

}  // namespace platform::nav
