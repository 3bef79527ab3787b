/*
 * Turns the triangles of one tile into Detour tile data. buildTile voxelizes them with Recast,
 * filters and erodes the walkable space, traces regions into polygons and keeps the result as the
 * tile's surface. remakeTileData then packs that surface together with a list of links into the
 * bytes Detour loads. It only reads the surface, so it can run again with other links without
 * repeating the Recast pass. Both report failure through a return value and an optional message
 * that names the tile.
 */
#include "platform/navigation/nav_tile_builder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/navigation/nav_mesh_internal.h"

namespace platform::nav {
namespace {

// Detour polygons hold at most six vertices.
constexpr int kVertsPerPoly = 6;

// Recast reports problems through its context's log; keep the errors for the caller.
class ErrorCollectingContext : public rcContext {
 public:
  // The flag enables the context's log; with it off, Recast would not call doLog at all.
  ErrorCollectingContext() : rcContext(true) {}
  const std::string& errors() const { return errors_; }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category != RC_LOG_ERROR) return;
    if (!errors_.empty()) errors_ += "; ";
    errors_.append(msg, static_cast<std::size_t>(len));
  }

 private:
  std::string errors_;
};

// One overload per Recast type lets a single deleter serve every RecastPtr, so each early return
// in buildTile frees what was allocated up to then.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Converts settings in metres to the whole cells Recast counts in. Height and radius round up so
// that clearance is never too small: an agent 1.8 high with cells of 0.25 needs 7.2, hence 8
// cells.
rcConfig makeConfig(const NavBuildSettings& s, const TileCoordinates& tile) {
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = voxelCellHeight(s);
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  // A whole number of cells by the choice of cfg.ch; rounding only takes off float noise.
  cfg.walkableClimb = static_cast<int>(std::round(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  // Recast compares regions by area in cells, so the side length is squared: a size of 8 means 64
  // cells.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = kVertsPerPoly;
  cfg.tileSize = s.tileSize;
  cfg.borderSize = tileBorderCells(s);
  // The field covers the tile plus the border on both sides: a tile of 64 cells with a border of 5
  // is 74 wide.
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // A distance of 0 turns off Recast's additional height samples.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
  for (int i = 0; i < 3; ++i) {
    cfg.bmin[i] = tile.bmin[i];
    cfg.bmax[i] = tile.bmax[i];
  }
  // Only x and z grow, by as much as the border cells added to width and height; otherwise the
  // grid and its bounds would not agree. With 5 cells of 0.3 that is 1.5 on each side.
  cfg.bmin[0] -= pad;
  cfg.bmin[2] -= pad;
  cfg.bmax[0] += pad;
  cfg.bmax[2] += pad;
  return cfg;
}

bool fail(std::string* error, const TileCoordinates& tile, const char* stage,
          const ErrorCollectingContext& ctx) {
  if (error != nullptr) {
    *error = "nav tile (" + std::to_string(tile.x) + ", " + std::to_string(tile.y) + "): " + stage +
             " failed";
    if (!ctx.errors().empty()) *error += ": " + ctx.errors();
  }
  return false;
}

}  // namespace

// The surface owns both meshes through raw pointers since buildTile released them from their smart
// pointers, which is also why the type cannot be copied.
TileSurface::~TileSurface() {
  rcFreePolyMesh(polygons);
  rcFreePolyMeshDetail(detail);
}

// Shrinks the cell height until the climb is a whole number of cells. A climb of 0.5 with cells of
// 0.2 is 2.5 cells, so it becomes 3 cells of about 0.167. The result is never larger than the
// height asked for.
float voxelCellHeight(const NavBuildSettings& settings) {
  const float cells = settings.agentMaxClimb / settings.cellHeight;
  const float whole = std::round(cells);
  // 0.4 / 0.2 is 2 within float rounding: such a climb keeps the cell height it was given.
  constexpr float kWholeEnough = 1e-3f;
  // A climb of 0 also returns here, which keeps the division below from dividing by zero. The
  // tolerance grows with the number of cells, as the float error does.
  if (std::fabs(cells - whole) <= kWholeEnough * std::max(1.0f, whole)) return settings.cellHeight;
  return settings.agentMaxClimb / std::ceil(cells);
}

// The agent's radius in cells, rounded up, plus three: radius 0.5 with cells of 0.3 gives 2 + 3 =
// 5. makeConfig pads the bounds by this amount.
int tileBorderCells(const NavBuildSettings& settings) {
  return static_cast<int>(std::ceil(settings.agentRadius / settings.cellSize)) + 3;
}

bool buildTile(const NavGeometry& geometry, const std::vector<int>& triangleIds,
               const NavBuildSettings& settings, const TileCoordinates& tile, TileData* out,
               std::string* error) {
  *out = TileData{};
  out->coordinates = tile;
  // Success without a surface. remakeTileData reads the surface unchecked, so a tile that came
  // back empty must not be passed to it.
  if (triangleIds.empty()) return true;

  ErrorCollectingContext ctx;
  const rcConfig cfg = makeConfig(settings, tile);

  std::vector<int> tris;
  tris.reserve(triangleIds.size() * 3);
  for (int id : triangleIds) {
    // Copies just this tile's index triples. They still point into the whole vertex array, so the
    // vertices need no renumbering.
    const int* t = &geometry.triangles[static_cast<std::size_t>(id) * 3];
    tris.insert(tris.end(), t, t + 3);
  }
  const int triCount = static_cast<int>(triangleIds.size());
  const int vertCount = static_cast<int>(geometry.vertices.size() / 3);
  const float* verts = geometry.vertices.data();

  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    return fail(error, tile, "heightfield allocation", ctx);
  }
  // All triangles start as unwalkable; the next call marks those flat enough for the agent. This
  // has to precede rasterization, which copies the area of each triangle into its spans.
  std::vector<unsigned char> areas(triangleIds.size(), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertCount, tris.data(), triCount,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, vertCount, tris.data(), areas.data(), triCount, *solid,
                            cfg.walkableClimb)) {
    return fail(error, tile, "rasterization", ctx);
  }

  // Steps low enough to climb stay walkable, ledges and spans without head room do not.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    return fail(error, tile, "compact heightfield", ctx);
  }
  // The compact field holds all that the later stages need, so the larger one is freed early.
  solid.reset();
  // Pulls the walkable area back from walls by the agent's radius, so that its centre may go right
  // up to a polygon's edge. Regions must be formed after this, or they would include the strip
  // removed here.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
    return fail(error, tile, "erosion", ctx);
  }
  // Watershed regions give the best polygons for open levels with scattered obstacles.
  if (!rcBuildDistanceField(&ctx, *chf)) {
    return fail(error, tile, "distance field", ctx);
  }
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return fail(error, tile, "regions", ctx);
  }

  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen,
                                    *contours, RC_CONTOUR_TESS_WALL_EDGES)) {
    return fail(error, tile, "contours", ctx);
  }
  // No contours means nothing walkable, which counts as success and leaves the tile without data.
  if (contours->nconts == 0) return true;

  RecastPtr<rcPolyMesh> polyMesh(rcAllocPolyMesh());
  if (!polyMesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polyMesh)) {
    return fail(error, tile, "polygon mesh", ctx);
  }
  RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polyMesh, *chf, cfg.detailSampleDist,
                                        cfg.detailSampleMaxError, *detail)) {
    return fail(error, tile, "detail mesh", ctx);
  }
  if (polyMesh->npolys == 0) return true;
  // Detour's vertex indices are 16 bits wide and it refuses such a tile. Testing here gives the
  // caller a message that says what to change.
  if (polyMesh->nverts >= 0xffff) {
    return fail(error, tile, "vertex budget (65535 per tile; lower tileSize)", ctx);
  }

  out->surface = std::make_unique<TileSurface>();
  out->surface->polygons = polyMesh.release();
  out->surface->detail = detail.release();
  // With flags 0 the default query filter would skip every polygon.
  rcPolyMesh& mesh = *out->surface->polygons;
  // The flag is derived from Recast's area value, so it must be set before that value is
  // overwritten with the area numbers the query filter uses.
  for (int i = 0; i < mesh.npolys; ++i) {
    mesh.flags[i] = mesh.areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    mesh.areas[i] = kGroundArea;
  }
  if (!remakeTileData(settings, {}, out, error)) {
    *out = TileData{};
    return false;
  }
  return true;
}

// Needs a tile whose surface is set. The old bytes are replaced only once the new ones exist, so
// on failure the tile keeps its previous data.
bool remakeTileData(const NavBuildSettings& settings, const std::vector<TileLink>& links,
                    TileData* out, std::string* error) {
  const rcPolyMesh& polyMesh = *out->surface->polygons;
  const rcPolyMeshDetail& detail = *out->surface->detail;
  const TileCoordinates& tile = out->coordinates;

  // Detour stores a tile's links as parallel arrays; it keeps those that start in the tile.
  std::vector<float> linkVerts;
  std::vector<float> linkRadii;
  std::vector<unsigned short> linkFlags;
  std::vector<unsigned char> linkAreas;
  std::vector<unsigned char> linkDirections;
  std::vector<unsigned int> linkIds;
  for (const TileLink& link : links) {
    // Six floats per link, start before end, as Detour expects. For a one-way link this order is
    // its direction.
    for (const Vec3 p : {link.start, link.end}) linkVerts.insert(linkVerts.end(), {p.x, p.y, p.z});
    linkRadii.push_back(kLinkEndRadius * settings.cellSize);
    linkFlags.push_back(kWalkableFlag);
    linkAreas.push_back(areaOf(link.kind));
    linkDirections.push_back(link.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
    linkIds.push_back(link.userId);
  }

  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = polyMesh.verts;
  params.vertCount = polyMesh.nverts;
  params.polys = polyMesh.polys;
  params.polyAreas = polyMesh.areas;
  params.polyFlags = polyMesh.flags;
  params.polyCount = polyMesh.npolys;
  params.nvp = polyMesh.nvp;
  params.detailMeshes = detail.meshes;
  params.detailVerts = detail.verts;
  params.detailVertsCount = detail.nverts;
  params.detailTris = detail.tris;
  params.detailTriCount = detail.ntris;
  // The pointers refer to the local vectors above, which have to stay unchanged until
  // dtCreateNavMeshData has copied them.
  params.offMeshConVerts = linkVerts.data();
  params.offMeshConRad = linkRadii.data();
  params.offMeshConFlags = linkFlags.data();
  params.offMeshConAreas = linkAreas.data();
  params.offMeshConDir = linkDirections.data();
  params.offMeshConUserID = linkIds.data();
  params.offMeshConCount = static_cast<int>(links.size());
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  params.tileX = tile.x;
  params.tileY = tile.y;
  params.tileLayer = 0;
  // The polygon vertices are cell counts measured from this corner, so the bounds come from the
  // polygon mesh and not from the tile's coordinates.
  rcVcopy(params.bmin, polyMesh.bmin);
  rcVcopy(params.bmax, polyMesh.bmax);
  params.cs = polyMesh.cs;
  params.ch = polyMesh.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    if (error != nullptr) {
      *error = "nav tile (" + std::to_string(tile.x) + ", " + std::to_string(tile.y) +
               "): Detour tile data failed";
    }
    return false;
  }
  // Detour allocated the buffer with its own allocator, which is why `bytes` has a deleter that
  // calls dtFree.
  out->bytes.reset(data);
  out->size = size;
  // Detour stores a link as a polygon of its own, so each link passed in counts as one: 40
  // polygons and 3 links make 43.
  out->polygonCount = polyMesh.npolys + static_cast<int>(links.size());
  return true;
}

}  // namespace platform::nav
