#include "platform/navigation/nav_mesh.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/navigation/nav_input_validation.h"
#include "platform/navigation/nav_link_finder.h"
#include "platform/navigation/nav_mesh_builder.h"
#include "platform/navigation/nav_mesh_internal.h"

namespace platform::nav {
namespace {

// Capacity of the polygon buffers in planPath() and raycast(). A route cut off at this length does
// not end on the goal's polygon, so planPath() reports it as Partial.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxPathCorners = 2048;

}  // namespace

std::unique_ptr<NavMesh::Impl> NavMesh::Impl::create(DetourNavMeshPtr mesh,
                                                     const NavBuildSettings& settings,
                                                     std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->settings = settings;
  impl->mesh = std::move(mesh);
  findIslands(*impl->mesh, &impl->islands, &impl->downstream);
  impl->query.reset(dtAllocNavMeshQuery());
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), kQueryMaxNodes))) {
    if (error != nullptr) *error = "could not set up a Detour query for the navigation mesh";
    return nullptr;
  }
  setUpFilter(impl->filter);
  return impl;
}

// Stops at the first step that fails and returns null; each step receives `error` to describe its
// own failure.
std::shared_ptr<const NavMesh> NavMesh::build(const NavGeometry& geometry,
                                              const NavBuildSettings& settings,
                                              std::string* error) {
  if (!validateNavInput(geometry, settings, error)) return nullptr;
  DetourNavMeshPtr mesh = buildDetourNavMesh(geometry, settings, error);
  if (!mesh) return nullptr;
  std::unique_ptr<Impl> impl = Impl::create(std::move(mesh), settings, error);
  if (!impl) return nullptr;
  return adopt(std::move(impl));
}

// Takes ownership of a finished Impl; null in gives null out.
std::shared_ptr<const NavMesh> NavMesh::adopt(std::unique_ptr<Impl> impl) {
  if (!impl) return nullptr;
  return std::shared_ptr<const NavMesh>(new NavMesh(std::move(impl)));
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because deleting the Impl needs its complete type.
NavMesh::~NavMesh() = default;

// Half sizes of the search box, measured from its centre. The default settings give 1 m to each
// side and 2 m up and down. The cell-based minimum keeps the box from collapsing when the agent
// radius is 0.
Vec3 NavMesh::searchExtents() const {
  const NavBuildSettings& s = impl_->settings;
  const float side = std::max(2.0f * s.agentRadius, 2.0f * s.cellSize);
  return {side, std::max(s.agentHeight, 2.0f * s.cellHeight), side};
}

const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }

// `nearest` may be null when only the answer matters, and it is left untouched when the result is
// false.
bool NavMesh::findNearest(Vec3 p, Vec3 extents, Vec3* nearest) const {
  dtPolyRef ref = 0;
  DtVec point(Vec3{});
  {
    std::lock_guard lock(impl_->queryMutex);
    impl_->query->findNearestPoly(DtVec(p), DtVec(extents), &impl_->filter, &ref, point);
  }
  // The status reports success even when nothing was in range; only the ref tells.
  if (ref == 0) return false;
  if (nearest != nullptr) *nearest = toVec3(point);
  return true;
}

bool NavMesh::onMesh(Vec3 p, float tolerance) const {
  // Written so that a NaN tolerance is refused along with negative ones.
  if (!(tolerance >= 0)) return false;
  const float cellHeight = impl_->settings.cellHeight;
  // A thin column around p: anything found must lie under or over p itself. The extra cell
  // heights cover the voxel tops the surface sits on and the quantised polygon bounds Detour
  // searches with.
  const Vec3 extents{impl_->settings.cellSize * 0.5f, tolerance + 2 * cellHeight,
                     impl_->settings.cellSize * 0.5f};
  dtPolyRef ref = 0;
  DtVec point(Vec3{});
  bool overPoly = false;
  {
    std::lock_guard lock(impl_->queryMutex);
    impl_->query->findNearestPoly(DtVec(p), DtVec(extents), &impl_->filter, &ref, point, &overPoly);
  }
  // Without overPoly the polygon found is merely near p, for instance just past the edge of a
  // floor.
  if (ref == 0 || !overPoly) return false;
  // The surface may float up to a cell above the geometry, so a point on the geometry itself
  // is allowed that much further below it.
  const float above = p.y - point.v[1];
  // With a tolerance of 0.1 and a cellHeight of 0.2, p may be up to 0.1 above the surface or 0.3
  // below it.
  return above <= tolerance && above >= -(tolerance + cellHeight);
}

// Gives corners only for a route that reaches the goal; a partial one comes back empty. Callers
// that want the partial route use planPath().
std::vector<Vec3> NavMesh::findPath(Vec3 from, Vec3 to) const {
  NavPath path = planPath(from, to, searchExtents());
  if (path.status != NavPathStatus::Complete) return {};
  return std::move(path.corners);
}

NavPath NavMesh::planPath(Vec3 from, Vec3 to, Vec3 goalExtents) const {
  NavPath result;
  dtPolyRef startRef = 0;
  dtPolyRef endRef = 0;
  DtVec start(Vec3{});
  DtVec end(Vec3{});
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int polyCount = 0;
  std::vector<float> corners(static_cast<std::size_t>(kMaxPathCorners) * 3);
  std::vector<unsigned char> cornerFlags(static_cast<std::size_t>(kMaxPathCorners));
  std::vector<dtPolyRef> cornerPolys(static_cast<std::size_t>(kMaxPathCorners));
  int cornerCount = 0;
  {
    std::lock_guard lock(impl_->queryMutex);
    dtNavMeshQuery& query = *impl_->query;
    query.findNearestPoly(DtVec(from), DtVec(searchExtents()), &impl_->filter, &startRef, start);
    if (startRef == 0) return result;
    query.findNearestPoly(DtVec(to), DtVec(goalExtents), &impl_->filter, &endRef, end);
    if (endRef == 0) {
      result.status = NavPathStatus::GoalOffMesh;
      return result;
    }
    result.status = NavPathStatus::Complete;
    const dtStatus status = query.findPath(startRef, endRef, start, end, &impl_->filter,
                                           polys.data(), &polyCount, kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) {
      result.status = NavPathStatus::GoalOffMesh;
      return result;
    }
    if (polys[polyCount - 1] != endRef) {
      // Another island: Detour's path ends on the reachable polygon nearest to the goal.
      result.status = NavPathStatus::Partial;
      float nearest[3];
      if (dtStatusSucceed(query.closestPointOnPoly(polys[polyCount - 1], end, nearest, nullptr))) {
        dtVcopy(end, nearest);
      }
    }
    if (dtStatusFailed(query.findStraightPath(start, end, polys.data(), polyCount, corners.data(),
                                              cornerFlags.data(), cornerPolys.data(), &cornerCount,
                                              kMaxPathCorners, 0))) {
      result.status = NavPathStatus::GoalOffMesh;
      return result;
    }
  }
  result.corners.reserve(static_cast<std::size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i) {
    result.corners.push_back(toVec3(&corners[i * 3]));
    // A link's start corner is followed by its end.
    if ((cornerFlags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0 && i + 1 < cornerCount) {
      const dtMeshTile* tile = nullptr;
      const dtPoly* poly = nullptr;
      NavLinkKind kind = NavLinkKind::Jump;
      if (dtStatusSucceed(impl_->mesh->getTileAndPolyByRef(cornerPolys[i], &tile, &poly)))
        kind = linkKindOfArea(poly->getArea());
      result.links.push_back({static_cast<std::size_t>(i), kind});
    }
  }
  return result;
}

// Casts along the mesh surface from the snapped start. Both failures count as blocked at fraction
// 0, so a caller does not take them for a clear way.
NavRaycastHit NavMesh::raycast(Vec3 from, Vec3 to) const {
  NavRaycastHit result;
  dtPolyRef startRef = 0;
  DtVec start(Vec3{});
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  dtRaycastHit hit{};
  // Detour writes the visited polygons into this buffer, so it must be set before the call; the
  // end height is taken from the last entry.
  hit.path = polys.data();
  hit.maxPath = kMaxPathPolys;
  DtVec end(to);
  {
    std::lock_guard lock(impl_->queryMutex);
    dtNavMeshQuery& query = *impl_->query;
    query.findNearestPoly(DtVec(from), DtVec(searchExtents()), &impl_->filter, &startRef, start);
    if (startRef == 0) {
      result.blocked = true;
      result.fraction = 0;
      // Without a snapped start the position is `from` itself; the failure further down reports
      // the snapped start instead.
      result.position = from;
      return result;
    }
    // Detour keeps the height of the start; the end is compared in the ground plane only.
    end.v[1] = start.v[1];
    if (dtStatusFailed(query.raycast(startRef, start, end, &impl_->filter, 0, &hit))) {
      result.blocked = true;
      result.fraction = 0;
      result.position = toVec3(start);
      return result;
    }
    // A clear ray reports FLT_MAX. The end height comes from the last polygon visited.
    result.blocked = hit.t <= 1.0f;
    result.fraction = result.blocked ? hit.t : 1.0f;
    float ground[3];
    // A ray from x = 0 to x = 10 with t = 0.4 stops at x = 4, still at the start's height. The
    // projection onto the last polygon then moves it to the surface, so on a slope y changes as
    // well.
    dtVlerp(ground, start, end, result.fraction);
    // With no polygon recorded, the ray is taken to have ended on the start polygon.
    const dtPolyRef last = hit.pathCount > 0 ? polys[hit.pathCount - 1] : startRef;
    float onSurface[3];
    if (dtStatusSucceed(query.closestPointOnPoly(last, ground, onSurface, nullptr))) {
      dtVcopy(ground, onSurface);
    }
    result.position = toVec3(ground);
    // A clear ray leaves the normal at its default.
    if (result.blocked) result.normal = toVec3(hit.hitNormal);
  }
  return result;
}

// Returns one pair of end points per drawn edge. An edge on a tile border is drawn from each tile
// that has it; just the edges inside a tile are reduced to one.
std::vector<std::pair<Vec3, Vec3>> NavMesh::debugEdges() const {
  std::vector<std::pair<Vec3, Vec3>> edges;
  const dtNavMesh& mesh = *impl_->mesh;
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (tile == nullptr || tile->header == nullptr) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      for (int j = 0; j < poly.vertCount; ++j) {
        // Detour stores a neighbour in the same tile as its index plus one, 0 for none, and sets
        // DT_EXT_LINK on tile borders. Between polygons 3 and 5, polygon 3 sees 6 and draws the
        // edge; polygon 5 sees 4, and 4 - 1 < 5 skips it.
        const unsigned short neighbour = poly.neis[j];
        const bool internal = neighbour != 0 && (neighbour & DT_EXT_LINK) == 0;
        // Edges shared inside a tile are drawn from the polygon with the lower index.
        if (internal && neighbour - 1 < p) continue;
        const float* a = &tile->verts[poly.verts[j] * 3];
        // The modulo closes the outline: the last corner connects back to the first.
        const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
        edges.emplace_back(toVec3(a), toVec3(b));
      }
    }
  }
  return edges;
}

// Returns a flat list in which every three entries form one triangle. It uses the detail mesh,
// which follows the ground height more closely than the flat polygons do.
std::vector<Vec3> NavMesh::debugTriangles() const {
  std::vector<Vec3> corners;
  const dtNavMesh& mesh = *impl_->mesh;
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (tile == nullptr || tile->header == nullptr) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      const dtPolyDetail& detail = tile->detailMeshes[p];
      for (int j = 0; j < detail.triCount; ++j) {
        // Each detail triangle takes four bytes, three corner indices and a flag byte, hence the
        // factor 4.
        const unsigned char* tri = &tile->detailTris[(detail.triBase + j) * 4];
        // In a polygon with 5 corners, index 4 is its last own corner and index 6 is the detail
        // vertex at vertBase + 1.
        for (int k = 0; k < 3; ++k) {
          // Low indices are the polygon's own corners, the rest extra detail samples.
          const float* v =
              tri[k] < poly.vertCount
                  ? &tile->verts[poly.verts[tri[k]] * 3]
                  : &tile->detailVerts[(detail.vertBase + tri[k] - poly.vertCount) * 3];
          corners.push_back(toVec3(v));
        }
      }
    }
  }
  return corners;
}

std::vector<NavMeshLink> NavMesh::links() const {
  std::vector<NavMeshLink> out;
  const dtNavMesh& mesh = *impl_->mesh;
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (tile == nullptr || tile->header == nullptr) continue;
    for (int i = 0; i < tile->header->offMeshConCount; ++i) {
      const dtOffMeshConnection& con = tile->offMeshCons[i];
      NavMeshLink link;
      link.start = toVec3(&con.pos[0]);
      link.end = toVec3(&con.pos[3]);
      link.bidirectional = (con.flags & DT_OFFMESH_CON_BIDIR) != 0;
      link.kind = linkKindOfArea(tile->polys[con.poly].getArea());
      link.placed = static_cast<int>(con.userId) - 1;
      out.push_back(link);
    }
  }
  return out;
}

NavLinkFault NavMesh::placedLinkFault(const NavLinkSpec& link) const {
  NavLinkFault fault;
  const NavBuildSettings& s = impl_->settings;
  Vec3 start;
  Vec3 end;
  {
    std::lock_guard lock(impl_->queryMutex);
    fault.startOffMesh = !placeLinkEnd(*impl_->query, impl_->filter, s, link.start, &start);
    fault.endOffMesh = !placeLinkEnd(*impl_->query, impl_->filter, s, link.end, &end);
  }
  if (fault.startOffMesh) start = link.start;
  if (fault.endOffMesh) end = link.end;
  fault.outOfReach = !linkWithinReach(start, end, link.kind, link.bidirectional, s.jump,
                                      erodedRadius(s), linkReachSlack(s));
  return fault;
}

// getMaxTiles() is the capacity, so slots without a header are skipped instead of counted.
int NavMesh::tileCount() const {
  int count = 0;
  const dtNavMesh& mesh = *impl_->mesh;
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (tile != nullptr && tile->header != nullptr) ++count;
  }
  return count;
}

// Sums the polygons of every type, including off-mesh connections, which the debug methods leave
// out.
int NavMesh::polygonCount() const {
  int count = 0;
  const dtNavMesh& mesh = *impl_->mesh;
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (tile != nullptr && tile->header != nullptr) count += tile->header->polyCount;
  }
  return count;
}

}  // namespace platform::nav
