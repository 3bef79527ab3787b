#pragma once
// Platform-internal: one Recast pass over one tile of the level, producing Detour tile data.

#include <DetourAlloc.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/nav_geometry.h"

struct rcPolyMesh;
struct rcPolyMeshDetail;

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

// What Recast made of one tile, kept so that the tile's Detour data can be made again with
// the links that start in it.
struct TileSurface {
  TileSurface() = default;
  ~TileSurface();
  TileSurface(const TileSurface&) = delete;
  TileSurface& operator=(const TileSurface&) = delete;
  rcPolyMesh* polygons = nullptr;
  rcPolyMeshDetail* detail = nullptr;
};

struct TileData {
  std::unique_ptr<unsigned char, DetourFreeDeleter> bytes;
  int size = 0;
  int polygonCount = 0;
  TileCoordinates coordinates;
  std::unique_ptr<TileSurface> surface;
};

// A link as a tile stores it (Detour's off-mesh connection).
struct TileLink {
  Vec3 start;
  Vec3 end;
  bool bidirectional = true;
  NavLinkKind kind = NavLinkKind::Jump;
  unsigned int userId = 0;  // 0 for a link found from the geometry, else placed index + 1
};

// Cells of margin around a tile: obstacles just outside the tile still erode its border.
int tileBorderCells(const NavBuildSettings& settings);

// Builds one tile from the triangles listed in `triangleIds` (indices into geometry's triangle
// list), without links. A tile with nothing walkable succeeds with size 0. Failure gives false
// and a message.
bool buildTile(const NavGeometry& geometry, const std::vector<int>& triangleIds,
               const NavBuildSettings& settings, const TileCoordinates& tile, TileData* out,
               std::string* error);

// Makes the Detour data of a built tile again from its surface, storing the links of `links`
// that start inside the tile (seen from above). Replaces out->bytes, size and polygonCount.
bool remakeTileData(const NavBuildSettings& settings, const std::vector<TileLink>& links,
                    TileData* out, std::string* error);

}  // namespace platform::nav
