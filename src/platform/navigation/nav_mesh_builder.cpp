/*
 * Cuts the level's bounding box into a grid of square tiles, builds each and joins those with
 * walkable surface into one Detour mesh. Where links are wanted it works in two passes: the tiles
 * first form a temporary mesh that borrows their bytes and is searched for links, then the tiles
 * near link starts are made again and a final mesh takes the bytes over. The steps share one grid
 * and index it as row * width + x. Tile and polygon numbers share 22 reference bits, so too many
 * tiles or too crowded a tile fails the build.
 */
#include "platform/navigation/nav_mesh_builder.h"

#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/navigation/nav_link_finder.h"
#include "platform/navigation/nav_tile_builder.h"

namespace platform::nav {
namespace {

// A 32-bit dtPolyRef holds salt, tile and polygon bits; Detour wants at least 10 salt bits.
constexpr int kTileAndPolyBits = 22;
// At least 8 of those bits stay for polygons, so no mesh has more tiles than this.
constexpr int kMaxTilesAlong = 1 << (kTileAndPolyBits - 8);

// Smallest number of bits that can number `count` items: 1 gives 0, 5 gives 3, 8 gives 3 and 9
// gives 4.
int bitsFor(unsigned int count) {
  int bits = 0;
  while ((1u << bits) < count) ++bits;
  return bits;
}

bool fail(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
  return false;
}

// A flat grid over world x and z: `height` counts rows along z and has nothing to do with the
// level's vertical extent.
struct TileGrid {
  float origin[3];
  float bmax[3];
  float tileWorldSize;
  int width;
  int height;
};

TileGrid makeGrid(const NavGeometry& geometry, const NavBuildSettings& settings) {
  TileGrid grid{};
  rcCalcBounds(geometry.vertices.data(), static_cast<int>(geometry.vertices.size() / 3),
               grid.origin, grid.bmax);
  grid.tileWorldSize = static_cast<float>(settings.tileSize) * settings.cellSize;
  const auto tilesAlong = [&](int axis) {
    // In double, and capped one past what any mesh may hold, so that a level spanning
    // 1e38 m or a tiny cell size is refused below instead of overflowing the count.
    const double extent = static_cast<double>(grid.bmax[axis]) - grid.origin[axis];
    // Rounding up covers the far edge. With tiles 12.8 m wide, a 100 m extent gives ceil(7.81) = 8
    // tiles; an extent of zero still gets one.
    const double tiles = std::ceil(extent / grid.tileWorldSize);
    return tiles <= 1 ? 1 : tiles > kMaxTilesAlong ? kMaxTilesAlong + 1 : static_cast<int>(tiles);
  };
  grid.width = tilesAlong(0);
  grid.height = tilesAlong(2);
  return grid;
}

// Triangle ids per tile, including triangles within the tile's border.
std::vector<std::vector<int>> bucketTriangles(const NavGeometry& geometry, const TileGrid& grid,
                                              float border) {
  std::vector<std::vector<int>> buckets(static_cast<std::size_t>(grid.width) * grid.height);
  const auto tileIndex = [&](float world, int axis, int count) {
    const int i = static_cast<int>(std::floor((world - grid.origin[axis]) / grid.tileWorldSize));
    // The clamp catches boxes that the border pushes outside the grid, and a point exactly on the
    // far edge, which would otherwise land one tile past the last.
    return std::clamp(i, 0, count - 1);
  };
  const int triCount = static_cast<int>(geometry.triangles.size() / 3);
  for (int t = 0; t < triCount; ++t) {
    float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
    for (int k = 0; k < 3; ++k) {
      const float* v =
          &geometry.vertices[static_cast<std::size_t>(geometry.triangles[t * 3 + k]) * 3];
      minX = std::min(minX, v[0]);
      maxX = std::max(maxX, v[0]);
      minZ = std::min(minZ, v[2]);
      maxZ = std::max(maxZ, v[2]);
    }
    // With 12.8 m tiles and a 1 m border, a triangle from x = 12 to 12.5 past the origin reaches
    // from 11 to 13.5, so it goes to tiles 0 and 1. This uses the triangle's bounding box, so a
    // diagonal triangle may also be listed in tiles it does not touch.
    const int x0 = tileIndex(minX - border, 0, grid.width);
    const int x1 = tileIndex(maxX + border, 0, grid.width);
    const int z0 = tileIndex(minZ - border, 2, grid.height);
    const int z1 = tileIndex(maxZ + border, 2, grid.height);
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        buckets[static_cast<std::size_t>(z) * grid.width + x].push_back(t);
      }
    }
  }
  return buckets;
}

TileCoordinates tileAt(const TileGrid& grid, int x, int y) {
  TileCoordinates tile;
  tile.x = x;
  tile.y = y;
  // Tiles split the level only in x and z; vertically each one spans the full bounds, so storeys
  // above one another share a tile.
  tile.bmin[0] = grid.origin[0] + static_cast<float>(x) * grid.tileWorldSize;
  tile.bmin[1] = grid.origin[1];
  tile.bmin[2] = grid.origin[2] + static_cast<float>(y) * grid.tileWorldSize;
  tile.bmax[0] = tile.bmin[0] + grid.tileWorldSize;
  tile.bmax[1] = grid.bmax[1];
  tile.bmax[2] = tile.bmin[2] + grid.tileWorldSize;
  return tile;
}

int mostPolygons(const std::vector<TileData>& tiles) {
  int most = 0;
  for (const TileData& tile : tiles) most = std::max(most, tile.polygonCount);
  return most;
}

// Assembles the tiles into a Detour mesh. With `own` the mesh takes the tiles' data (and
// frees it); without, the data stays the tiles'.
DetourNavMeshPtr assemble(const TileGrid& grid, int tileBits, std::vector<TileData>& tiles,
                          bool own, std::string* error) {
  // The split between tile and polygon bits is the same for the whole mesh, so the fullest tile
  // decides it. With 10 tile bits, 12 remain: 4096 polygons fit, while 5000 need 13 bits and are
  // refused.
  const int polyBits = bitsFor(static_cast<unsigned int>(mostPolygons(tiles)));
  if (tileBits + polyBits > kTileAndPolyBits) {
    fail(error, "a nav tile holds " + std::to_string(mostPolygons(tiles)) +
                    " polygons, too many for 32-bit references; lower tileSize");
    return nullptr;
  }
  DetourNavMeshPtr mesh(dtAllocNavMesh());
  dtNavMeshParams params{};
  rcVcopy(params.orig, grid.origin);
  params.tileWidth = grid.tileWorldSize;
  params.tileHeight = grid.tileWorldSize;
  // `tileBits` comes from the full grid, including tiles later dropped as empty, so there is a
  // slot for each tile added here.
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  if (!mesh || dtStatusFailed(mesh->init(&params))) {
    fail(error, "could not initialise the Detour navigation mesh");
    return nullptr;
  }
  for (TileData& tile : tiles) {
    if (dtStatusFailed(
            mesh->addTile(tile.bytes.get(), tile.size, own ? DT_TILE_FREE_DATA : 0, 0, nullptr))) {
      // A rejected tile's bytes still belong to its TileData, while tiles already handed over are
      // freed with the mesh. Releasing only after addTile() succeeds keeps a single owner either
      // way.
      fail(error, "Detour rejected a built nav tile");
      return nullptr;
    }
    // The mesh frees the data from now on.
    if (own) static_cast<void>(tile.bytes.release());
  }
  return mesh;
}

// Finds the links on the tiles as built and makes again the tiles that links start in.
bool addLinks(const NavGeometry& geometry, const NavBuildSettings& settings, const TileGrid& grid,
              int tileBits, std::vector<TileData>& tiles, std::string* error) {
  std::vector<TileLink> links;
  {
    // This mesh points into the tiles' own bytes, so the block ends its life before any tile is
    // made again below.
    const DetourNavMeshPtr base = assemble(grid, tileBits, tiles, false, error);
    if (!base) return false;
    links = findNavLinks(*base, geometry, settings);
  }
  if (links.empty()) return true;
  // Maps a grid cell to its index in `tiles`; -1 marks cells that were dropped because nothing
  // there is walkable.
  std::vector<int> at(static_cast<std::size_t>(grid.width) * grid.height, -1);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const TileCoordinates& c = tiles[i].coordinates;
    at[static_cast<std::size_t>(c.y) * grid.width + c.x] = static_cast<int>(i);
  }
  // A link goes to the tiles within a cell of its start; Detour keeps it in the one it starts
  // in, whatever the rounding of the tiles' bounds.
  std::vector<std::vector<TileLink>> perTile(tiles.size());
  // With 12.8 m tiles and 0.2 m cells, a link starting 12.7 m from the origin covers 12.5 to 12.9
  // and is offered to tiles 0 and 1.
  const float margin = settings.cellSize;
  const auto tileIndex = [&](float world, int axis, int count) {
    const int i = static_cast<int>(std::floor((world - grid.origin[axis]) / grid.tileWorldSize));
    return std::clamp(i, 0, count - 1);
  };
  for (const TileLink& link : links) {
    const int x0 = tileIndex(link.start.x - margin, 0, grid.width);
    const int x1 = tileIndex(link.start.x + margin, 0, grid.width);
    const int y0 = tileIndex(link.start.z - margin, 2, grid.height);
    const int y1 = tileIndex(link.start.z + margin, 2, grid.height);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (const int i = at[static_cast<std::size_t>(y) * grid.width + x]; i >= 0)
          perTile[static_cast<std::size_t>(i)].push_back(link);
  }
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // Tiles without a link nearby keep the bytes of the first pass.
    if (perTile[i].empty()) continue;
    if (!remakeTileData(settings, perTile[i], &tiles[i], error)) return false;
  }
  return true;
}

}  // namespace

DetourNavMeshPtr buildDetourNavMesh(const NavGeometry& geometry, const NavBuildSettings& settings,
                                    std::string* error) {
  const TileGrid grid = makeGrid(geometry, settings);
  // Multiplied in 64 bits before narrowing. Even two capped sides give 16385 * 16385, about 268
  // million, which fits an unsigned int.
  const int tileBits =
      bitsFor(static_cast<unsigned int>(static_cast<std::int64_t>(grid.width) * grid.height));
  // This has to come before the buckets are allocated, since they take one vector per grid cell. A
  // grid of 128 x 128 needs exactly 14 bits and passes; 129 x 128 needs 15 and is refused.
  if (tileBits > kTileAndPolyBits - 8) {
    fail(error, "level needs " + std::to_string(grid.width) + " x " + std::to_string(grid.height) +
                    " nav tiles; raise tileSize or cellSize");
    return nullptr;
  }

  const float border = static_cast<float>(tileBorderCells(settings)) * settings.cellSize;
  const std::vector<std::vector<int>> buckets = bucketTriangles(geometry, grid, border);

  std::vector<TileData> tiles;
  for (int y = 0; y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) {
      TileData tile;
      if (!buildTile(geometry, buckets[static_cast<std::size_t>(y) * grid.width + x], settings,
                     tileAt(grid, x, y), &tile, error)) {
        return nullptr;
      }
      // A size of zero is a tile without content, not an error, and it takes no place in the mesh.
      if (tile.size == 0) continue;
      tiles.push_back(std::move(tile));
    }
  }
  if (tiles.empty()) {
    fail(error, "navigation geometry has no walkable surface for these settings");
    return nullptr;
  }
  // Links listed in the geometry need this pass even when no kind of jump is switched on.
  if (settings.jump.any() || !geometry.links.empty()) {
    if (!addLinks(geometry, settings, grid, tileBits, tiles, error)) return nullptr;
  }
  DetourNavMeshPtr mesh = assemble(grid, tileBits, tiles, true, error);
  return mesh;
}

}  // namespace platform::nav
