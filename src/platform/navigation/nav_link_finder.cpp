#include "platform/navigation/nav_link_finder.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/core/portable_math.h"
#include "platform/navigation/nav_mesh_internal.h"
#include "platform/navigation/nav_triangle_grid.h"

namespace platform::nav {
namespace {

constexpr float kSpacing = 1.0f;    // metres between found links along an edge
constexpr float kInset = 0.05f;     // found ends sit this far inside their polygons
constexpr float kClearance = 0.1f;  // what the way over keeps above a step
constexpr float kSameLink = 0.6f;   // ends this close (in spacings) make the same link
constexpr int kMaxLanding = 64;     // polygons looked at beyond one place on an edge
constexpr int kQueryNodes = 256;    // the finder's queries look up polygons, not paths
constexpr float kSpare = 0.02f;     // metres the geometry's heights may miss a limit by
// The way over is kept clear a radius to either side of its middle (the radius the mesh keeps
// from walls), so that a jump beside the end of a wall does not catch it.
constexpr float kBodyWidth = 1.0f;

float dist2D(Vec3 a, Vec3 b) { return platform::portable::hypot(a.x - b.x, a.z - b.z); }

// Found links by the metre square each end lies in, to drop a link found twice (from both
// of its ends, or from two polygons meeting at a corner).
class LinkIndex {
 public:
  bool known(Vec3 start, Vec3 end, const std::vector<TileLink>& links) const {
    const float near = kSameLink * kSpacing;
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        const auto it = cells_.find(key(start, dx, dz));
        if (it == cells_.end()) continue;
        for (const int i : it->second) {
          const TileLink& l = links[static_cast<std::size_t>(i)];
          if (distance(l.start, start) < near && distance(l.end, end) < near) return true;
          if (l.bidirectional && distance(l.end, start) < near && distance(l.start, end) < near)
            return true;
        }
      }
    }
    return false;
  }
  void add(int index, const TileLink& link) {
    cells_[key(link.start, 0, 0)].push_back(index);
    cells_[key(link.end, 0, 0)].push_back(index);
  }

 private:
  static std::int64_t key(Vec3 p, int dx, int dz) {
    const auto x = static_cast<std::int64_t>(std::floor(p.x / kSpacing)) + dx;
    const auto z = static_cast<std::int64_t>(std::floor(p.z / kSpacing)) + dz;
    return (x << 32) ^ (z & 0xffffffff);
  }
  std::unordered_map<std::int64_t, std::vector<int>> cells_;
};

class Finder {
 public:
  Finder(const dtNavMesh& mesh, const NavGeometry& geometry, const NavBuildSettings& settings)
      : mesh_(mesh),
        settings_(settings),
        grid_(geometry, 2.0f),
        radius_(erodedRadius(settings)),
        slack_(linkReachSlack(settings)),
        climb_(settings.agentMaxClimb),
        up_(settings.jump.height > 0 ? settings.jump.height : 0.0f),
        down_(settings.jump.drop > 0 ? std::max(settings.jump.drop, up_) : up_) {
    ready_ = query_ && dtStatusSucceed(query_->init(&mesh, kQueryNodes));
    setUpFilter(filter_);
    // Beyond the edge: across a gap when the walker jumps, else only over the edge.
    reach_ = up_ > 0 ? settings.jump.distance + 2 * radius_ + slack_
                     : 2 * radius_ + 3 * settings.cellSize;
  }

  void findAll(std::vector<TileLink>* out) {
    if (!ready_) return;
    out_ = out;
    for (int t = 0; t < mesh_.getMaxTiles(); ++t) {
      const dtMeshTile* tile = mesh_.getTile(t);
      if (tile == nullptr || tile->header == nullptr) continue;
      const dtPolyRef base = mesh_.getPolyRefBase(tile);
      for (int p = 0; p < tile->header->polyCount; ++p) {
        const dtPoly& poly = tile->polys[p];
        if (poly.getType() != DT_POLYTYPE_GROUND || (poly.flags & kWalkableFlag) == 0) continue;
        Vec3 centre;
        for (int v = 0; v < poly.vertCount; ++v) centre += vertex(*tile, poly.verts[v]);
        centre = centre / static_cast<float>(poly.vertCount);
        for (int j = 0; j < poly.vertCount; ++j) {
          if (!border(*tile, poly, j)) continue;
          edge(base | static_cast<dtPolyRef>(p), vertex(*tile, poly.verts[j]),
               vertex(*tile, poly.verts[(j + 1) % poly.vertCount]), centre);
        }
      }
    }
  }

 private:
  static Vec3 vertex(const dtMeshTile& tile, unsigned short v) {
    return toVec3(&tile.verts[static_cast<std::size_t>(v) * 3]);
  }

  // An edge with nothing walkable beyond it: no neighbour, or a tile border nothing joins.
  static bool border(const dtMeshTile& tile, const dtPoly& poly, int edge) {
    const unsigned short nei = poly.neis[edge];
    if (nei == 0) return true;
    if ((nei & DT_EXT_LINK) == 0) return false;
    for (unsigned int l = poly.firstLink; l != DT_NULL_LINK; l = tile.links[l].next)
      if (tile.links[l].edge == edge) return false;
    return true;
  }

  void edge(dtPolyRef ref, Vec3 a, Vec3 b, Vec3 centre) {
    const float length = dist2D(a, b);
    if (length < 1e-3f) return;
    Vec3 out{(b.z - a.z) / length, 0, -(b.x - a.x) / length};
    const Vec3 mid = (a + b) * 0.5f;
    if (out.x * (mid.x - centre.x) + out.z * (mid.z - centre.z) < 0) out = -out;
    const int count = std::max(1, static_cast<int>(std::lround(length / kSpacing)));
    for (int k = 0; k < count; ++k) {
      const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
      sample(ref, lerp(a, b, t), out);
    }
  }

  struct Landing {
    float along;
    Vec3 at;
  };

  void sample(dtPolyRef from, Vec3 edgePoint, Vec3 out) {
    Vec3 start = edgePoint - out * kInset;
    float height = 0;
    if (dtStatusSucceed(query_->getPolyHeight(from, DtVec(start), &height))) start.y = height;
    // A wall higher than a jump right beyond the edge: nothing to find here (most borders of
    // a level are such walls, so this is asked first).
    const float wallTest = start.y + std::max(up_, climb_) + kClearance;
    const float wallDepth = radius_ + 2 * settings_.cellSize;
    if (grid_.blocks({edgePoint.x, wallTest, edgePoint.z},
                     {edgePoint.x + out.x * wallDepth, wallTest, edgePoint.z + out.z * wallDepth}))
      return;
    // The nearest way across (or up) and the nearest way down are both kept: over a gap with
    // a pit below, the pit is nearer but the far side is where the walker wants to go.
    bool across = false;
    bool down = false;
    for (const Landing& landing : landingsBeyond(from, start, edgePoint, out)) {
      const bool downward = groundUnder(landing.at) - groundUnder(start) < -climb_;
      bool& done = downward ? down : across;
      if (!done) done = tryLink(start, landing);
      if (across && down) return;
    }
  }

  // The polygons straight out from the edge within reach, nearest first (higher first at the
  // same distance), each with the place just inside it.
  std::vector<Landing> landingsBeyond(dtPolyRef from, Vec3 start, Vec3 edgePoint, Vec3 out) {
    const float low = start.y - down_ - settings_.cellHeight;
    const float high = start.y + std::max(up_, climb_) + settings_.cellHeight;
    const Vec3 middle = edgePoint + out * (reach_ * 0.5f);
    const Vec3 half{std::fabs(out.x) * reach_ * 0.5f + settings_.cellSize, (high - low) * 0.5f,
                    std::fabs(out.z) * reach_ * 0.5f + settings_.cellSize};
    dtPolyRef refs[kMaxLanding];
    int count = 0;
    query_->queryPolygons(DtVec({middle.x, (low + high) * 0.5f, middle.z}), DtVec(half), &filter_,
                          refs, &count, kMaxLanding);
    std::vector<Landing> landings;
    for (int i = 0; i < count; ++i) {
      if (refs[i] == from) continue;
      float enter = 0;
      float leave = 0;
      if (!crossing(refs[i], edgePoint, out, &enter, &leave)) continue;
      const float along = std::min(enter + kInset, (enter + leave) * 0.5f);
      Vec3 at = edgePoint + out * along;
      float h = 0;
      if (dtStatusFailed(query_->getPolyHeight(refs[i], DtVec(at), &h))) continue;
      at.y = h;
      if (at.y < low || at.y > high) continue;
      landings.push_back({along, at});
    }
    std::sort(landings.begin(), landings.end(), [](const Landing& x, const Landing& y) {
      return x.along != y.along ? x.along < y.along : x.at.y > y.at.y;
    });
    return landings;
  }

  // Where the ray edgePoint + out * d (d in 0..reach, seen from above) runs inside the
  // polygon: [enter, leave]. False when it misses it.
  bool crossing(dtPolyRef ref, Vec3 edgePoint, Vec3 out, float* enter, float* leave) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    mesh_.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    if (poly->getType() != DT_POLYTYPE_GROUND) return false;
    // Clipping against each edge's half-plane; the polygon is convex.
    float t0 = 0;
    float t1 = reach_;
    Vec3 centre;
    for (int v = 0; v < poly->vertCount; ++v) centre += vertex(*tile, poly->verts[v]);
    centre = centre / static_cast<float>(poly->vertCount);
    for (int j = 0; j < poly->vertCount; ++j) {
      const Vec3 a = vertex(*tile, poly->verts[j]);
      const Vec3 b = vertex(*tile, poly->verts[(j + 1) % poly->vertCount]);
      // Inward normal of the edge, from the centre's side.
      Vec3 n{-(b.z - a.z), 0, b.x - a.x};
      if (n.x * (centre.x - a.x) + n.z * (centre.z - a.z) < 0) n = -n;
      const float atStart = n.x * (edgePoint.x - a.x) + n.z * (edgePoint.z - a.z);
      const float rate = n.x * out.x + n.z * out.z;
      if (std::fabs(rate) < 1e-9f) {
        if (atStart < 0) return false;
        continue;
      }
      const float t = -atStart / rate;
      if (rate > 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
      if (t0 > t1) return false;
    }
    *enter = t0;
    *leave = t1;
    return true;
  }

  bool tryLink(Vec3 start, const Landing& landing) {
    const Vec3 end = landing.at;
    // The mesh lies up to a cell above the geometry, so heights are measured on the geometry:
    // a jump of 0.6 m is no jump of 0.625 m, whatever the voxels round it to.
    const float rise = groundUnder(end) - groundUnder(start);
    if (rise > std::max(up_, climb_) + kSpare || rise < -(down_ + kSpare)) return false;
    const bool downward = rise < -climb_;
    const bool level = !downward && rise <= climb_;
    TileLink link;
    link.start = start;
    link.end = end;
    if (!downward) {
      if (!(up_ > 0)) return false;
      // The same level: only beyond a real gap, not the floor round a corner of one's own.
      if (level && landing.along < 2 * radius_ + settings_.cellSize) return false;
      link.kind = NavLinkKind::Jump;
      link.bidirectional = true;
    } else if (up_ > 0 && -rise <= up_ + kSpare) {
      link.kind = NavLinkKind::Jump;  // down, and back up again
      link.bidirectional = true;
    } else if (landing.along <= 2 * radius_ + 3 * settings_.cellSize) {
      if (!(settings_.jump.drop > 0)) return false;
      link.kind = NavLinkKind::Drop;
      link.bidirectional = false;
    } else {
      if (!(up_ > 0) || !(settings_.jump.drop > 0)) return false;
      link.kind = NavLinkKind::Jump;  // across and down, too deep to come back
      link.bidirectional = false;
    }
    // Heights were judged above; the reach across has the voxels' slack.
    const Vec3 flatEnd{end.x, start.y + rise, end.z};
    if (!linkWithinReach(start, flatEnd, link.kind, link.bidirectional, settings_.jump, radius_,
                         slack_))
      return false;
    // Between two ends at one level there must be a gap in the ground; with ground all the way
    // the border is only where the walker is too wide to pass.
    if (level && !gapBetween(start, end, landing.along)) return false;
    if (!clear(start, end)) return false;
    if (index_.known(start, end, *out_)) return true;
    index_.add(static_cast<int>(out_->size()), link);
    out_->push_back(link);
    return true;
  }

  // The height of the level's surface under a point of the mesh, which lies up to a cell
  // above it; the point's own height where no surface is found.
  float groundUnder(Vec3 onMesh) const {
    const Vec3 top{onMesh.x, onMesh.y + kSpare, onMesh.z};
    const Vec3 bottom{onMesh.x, onMesh.y - 2 * settings_.cellHeight - kSpare, onMesh.z};
    const float t = grid_.firstHit(top, bottom);
    return t <= 1 ? top.y + (bottom.y - top.y) * t : onMesh.y;
  }

  // Nothing of the level in the way over, for a body about as wide as the walker: above the
  // higher end by a step and a margin, and above the lower end up to there (a ledge overhead
  // would stop the fall or the jump).
  bool clear(Vec3 a, Vec3 b) const {
    const float over = std::max(a.y, b.y) + climb_ + kClearance;
    const Vec3 lower = a.y < b.y ? a : b;
    const float head = lower.y + settings_.agentHeight;
    if (over > head && grid_.blocks({lower.x, head, lower.z}, {lower.x, over, lower.z}))
      return false;
    const float across = dist2D(a, b);
    const Vec3 side =
        across > 0 ? Vec3{-(b.z - a.z), 0, b.x - a.x} * (kBodyWidth * radius_ / across) : Vec3{};
    for (const Vec3 offset : {Vec3{}, side, -side}) {
      if (grid_.blocks({a.x + offset.x, over, a.z + offset.z},
                       {b.x + offset.x, over, b.z + offset.z}))
        return false;
    }
    return true;
  }

  // Somewhere between a radius in from either end no ground lies within a climb of `from`'s
  // height (looked at every cell along the way).
  bool gapBetween(Vec3 from, Vec3 to, float along) const {
    const float step = settings_.cellSize;
    const float top = from.y + climb_;
    const float bottom = from.y - climb_ - settings_.cellHeight;
    for (float d = radius_; d <= along - radius_; d += step) {
      const float u = d / along;
      const float x = from.x + (to.x - from.x) * u;
      const float z = from.z + (to.z - from.z) * u;
      if (!grid_.blocks({x, top, z}, {x, bottom, z})) return true;
    }
    return false;
  }

  const dtNavMesh& mesh_;
  const NavBuildSettings& settings_;
  TriangleGrid grid_;
  DetourQueryPtr query_{dtAllocNavMeshQuery()};
  dtQueryFilter filter_;
  bool ready_ = false;
  float radius_;
  float slack_;
  float climb_;
  float up_;    // highest landing above a take-off (0: the walker does not jump)
  float down_;  // deepest landing below one
  float reach_ = 0;
  LinkIndex index_;
  std::vector<TileLink>* out_ = nullptr;
};

}  // namespace

float linkReachSlack(const NavBuildSettings& settings) {
  return std::max(settings.cellSize, settings.cellHeight);
}

float erodedRadius(const NavBuildSettings& settings) {
  return std::ceil(settings.agentRadius / settings.cellSize - 1e-4f) * settings.cellSize;
}

bool placeLinkEnd(const dtNavMeshQuery& query, const dtQueryFilter& filter,
                  const NavBuildSettings& settings, Vec3 end, Vec3* onMesh) {
  const Vec3 extents{erodedRadius(settings) + settings.cellSize,
                     settings.agentMaxClimb + settings.cellHeight,
                     erodedRadius(settings) + settings.cellSize};
  dtPolyRef ref = 0;
  DtVec nearest(end);
  query.findNearestPoly(DtVec(end), DtVec(extents), &filter, &ref, nearest);
  if (ref == 0) return false;
  *onMesh = toVec3(nearest);
  return true;
}

std::vector<TileLink> findNavLinks(const dtNavMesh& base, const NavGeometry& geometry,
                                   const NavBuildSettings& settings) {
  std::vector<TileLink> links;
  if (settings.jump.any()) {
    Finder finder(base, geometry, settings);
    finder.findAll(&links);
  }
  if (geometry.links.empty()) return links;
  DetourQueryPtr query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(&base, kQueryNodes))) return links;
  dtQueryFilter filter;
  setUpFilter(filter);
  const float radius = erodedRadius(settings);
  const float slack = linkReachSlack(settings);
  for (std::size_t i = 0; i < geometry.links.size(); ++i) {
    const NavLinkSpec& spec = geometry.links[i];
    TileLink link;
    if (!placeLinkEnd(*query, filter, settings, spec.start, &link.start) ||
        !placeLinkEnd(*query, filter, settings, spec.end, &link.end) ||
        !linkWithinReach(link.start, link.end, spec.kind, spec.bidirectional, settings.jump, radius,
                         slack))
      continue;
    link.bidirectional = spec.bidirectional;
    link.kind = spec.kind;
    link.userId = static_cast<unsigned int>(i) + 1;
    links.push_back(link);
  }
  return links;
}

}  // namespace platform::nav
