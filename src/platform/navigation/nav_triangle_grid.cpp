/*
 * Answers whether, and how far along, a segment meets the level's triangles. The constructor files
 * each triangle under every column its bounding rectangle touches, seen from above. Both public
 * queries go through scan, which visits the columns around the segment and tests each triangle
 * there once. Queries are const but write the shared stamps, so one grid must not serve two
 * threads at the same time.
 */
#include "platform/navigation/nav_triangle_grid.h"

#include <algorithm>
#include <cmath>

namespace platform::nav {
namespace {

// Columns along one side at most; a larger level gets wider columns.
constexpr int kMaxColumnsAlong = 512;

// Two lookups: corner 1 of triangle 2 is triangles[7], and if that holds 5, the position starts at
// vertices[15].
Vec3 vertex(const NavGeometry& g, int triangle, int corner) {
  const std::size_t v = static_cast<std::size_t>(g.triangles[triangle * 3 + corner]) * 3;
  return {g.vertices[v], g.vertices[v + 1], g.vertices[v + 2]};
}

}  // namespace

float segmentMeetsTriangle(Vec3 a, Vec3 b, Vec3 p0, Vec3 p1, Vec3 p2) {
  // Möller and Trumbore, for both faces and with the rim counted as inside.
  constexpr float kParallel = 1e-9f;
  // Any value above 1 reads as a miss, and this one also works as the starting value of a minimum.
  constexpr float kMiss = 2;
  const Vec3 d = b - a;
  const Vec3 e1 = p1 - p0;
  const Vec3 e2 = p2 - p0;
  const Vec3 h = cross(d, e2);
  const float det = dot(e1, h);
  // Catches segments parallel to the plane and triangles without area, before the division below.
  if (std::fabs(det) < kParallel) return kMiss;
  const float inv = 1.0f / det;
  const Vec3 s = a - p0;
  const float u = dot(s, h) * inv;
  // u and v place the crossing point within the triangle, and t places it along the segment.
  // Comparing inclusively is what makes a touch on an edge or corner count.
  if (u < 0 || u > 1) return kMiss;
  const Vec3 q = cross(s, e1);
  const float v = dot(d, q) * inv;
  if (v < 0 || u + v > 1) return kMiss;
  const float t = dot(e2, q) * inv;
  return t >= 0 && t <= 1 ? t : kMiss;
}

TriangleGrid::TriangleGrid(const NavGeometry& geometry, float cell)
    : geometry_(geometry), cell_(cell) {
  const int count = static_cast<int>(geometry.triangles.size() / 3);
  // Leaves ids_ empty, which scan takes as having nothing to test.
  if (count == 0) return;
  float maxX = -INFINITY, maxZ = -INFINITY;
  originX_ = originZ_ = INFINITY;
  for (std::size_t v = 0; v + 2 < geometry.vertices.size(); v += 3) {
    originX_ = std::min(originX_, geometry.vertices[v]);
    maxX = std::max(maxX, geometry.vertices[v]);
    originZ_ = std::min(originZ_, geometry.vertices[v + 2]);
    maxZ = std::max(maxZ, geometry.vertices[v + 2]);
  }
  const float extent = std::max(maxX - originX_, maxZ - originZ_);
  // Limits the table's size: an extent of 1024 needs columns of at least 2, whatever was asked
  // for.
  cell_ = std::max(cell_, extent / kMaxColumnsAlong);
  width_ = static_cast<int>(std::floor((maxX - originX_) / cell_)) + 1;
  depth_ = static_cast<int>(std::floor((maxZ - originZ_) / cell_)) + 1;
  const std::size_t columns = static_cast<std::size_t>(width_) * static_cast<std::size_t>(depth_);
  // Two passes over the triangles: count per column, then fill.
  start_.assign(columns + 1, 0);
  // Both passes use this same walk, so the second writes exactly as many ids per column as the
  // first counted.
  const auto forEachColumn = [&](int t, auto&& fn) {
    float x0 = INFINITY, x1 = -INFINITY, z0 = INFINITY, z1 = -INFINITY;
    for (int k = 0; k < 3; ++k) {
      const Vec3 p = vertex(geometry, t, k);
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      z0 = std::min(z0, p.z);
      z1 = std::max(z1, p.z);
    }
    const int cx0 = column(x0, originX_, width_), cx1 = column(x1, originX_, width_);
    const int cz0 = column(z0, originZ_, depth_), cz1 = column(z1, originZ_, depth_);
    for (int z = cz0; z <= cz1; ++z)
      for (int x = cx0; x <= cx1; ++x) fn(static_cast<std::size_t>(z) * width_ + x);
  };
  // Counting one slot ahead lets the sum below turn counts into offsets: columns with 2, 0 and 3
  // triangles give {0, 2, 2, 5}.
  for (int t = 0; t < count; ++t) forEachColumn(t, [&](std::size_t c) { ++start_[c + 1]; });
  for (std::size_t c = 0; c < columns; ++c) start_[c + 1] += start_[c];
  ids_.resize(static_cast<std::size_t>(start_[columns]));
  // A copy serves as the write position of each column, because start_ itself must keep the
  // offsets for scan.
  std::vector<int> filled(start_.begin(), start_.end() - 1);
  for (int t = 0; t < count; ++t) forEachColumn(t, [&](std::size_t c) { ids_[filled[c]++] = t; });
  stamp_.assign(static_cast<std::size_t>(count), 0);
}

int TriangleGrid::column(float world, float origin, int count) const {
  // Points outside the geometry fall into the nearest edge column, so a segment that leaves the
  // level still gives valid indices.
  return std::clamp(static_cast<int>(std::floor((world - origin) / cell_)), 0, count - 1);
}

bool TriangleGrid::blocks(Vec3 a, Vec3 b) const {
  bool hit = false;
  scan(a, b, [&](float along) { return hit = along <= 1; });
  return hit;
}

// Cannot stop at the first hit: columns are visited in grid order, not in order along the segment,
// so a later triangle may be nearer.
float TriangleGrid::firstHit(Vec3 a, Vec3 b) const {
  float first = 2;
  scan(a, b, [&](float along) {
    first = std::min(first, along);
    return false;
  });
  return first;
}

void TriangleGrid::scan(Vec3 a, Vec3 b, const std::function<bool(float)>& meets) const {
  if (ids_.empty()) return;
  // A new number makes all old stamps stale without clearing them. When the counter wraps to 0,
  // stamps from long ago could match again, so they are reset and counting restarts at 1.
  if (++query_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    query_ = 1;
  }
  // Covers the rectangle around the segment and not just the columns it crosses, which costs
  // little for short segments.
  const int cx0 = column(std::min(a.x, b.x), originX_, width_);
  const int cx1 = column(std::max(a.x, b.x), originX_, width_);
  const int cz0 = column(std::min(a.z, b.z), originZ_, depth_);
  const int cz1 = column(std::max(a.z, b.z), originZ_, depth_);
  for (int z = cz0; z <= cz1; ++z) {
    for (int x = cx0; x <= cx1; ++x) {
      const std::size_t c = static_cast<std::size_t>(z) * width_ + x;
      for (int i = start_[c]; i < start_[c + 1]; ++i) {
        const int t = ids_[i];
        if (stamp_[t] == query_) continue;
        stamp_[t] = query_;
        if (meets(segmentMeetsTriangle(a, b, vertex(geometry_, t, 0), vertex(geometry_, t, 1),
                                       vertex(geometry_, t, 2))))
          return;
      }
    }
  }
}

}  // namespace platform::nav
