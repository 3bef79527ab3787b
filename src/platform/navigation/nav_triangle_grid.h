#pragma once
// Platform-internal: the build's triangles sorted into columns seen from above, so that the
// link finder can ask whether a short segment passes through the level's geometry.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/math.h"
#include "platform/navigation/nav_geometry.h"

namespace platform::nav {

class TriangleGrid {
 public:
  // `cell`: the side of a column in metres.
  TriangleGrid(const NavGeometry& geometry, float cell);

  // Whether the segment from `a` to `b` meets a triangle (either face, its rim included).
  bool blocks(Vec3 a, Vec3 b) const;
  // How far along from `a` to `b` (0..1) the segment first meets a triangle; above 1 when it
  // meets none.
  float firstHit(Vec3 a, Vec3 b) const;

 private:
  int column(float world, float origin, int count) const;
  // Calls `meets` with how far along each triangle near the segment is met (above 1: not),
  // each triangle once, until it returns true.
  void scan(Vec3 a, Vec3 b, const std::function<bool(float along)>& meets) const;

  const NavGeometry& geometry_;
  float cell_;
  float originX_ = 0;
  float originZ_ = 0;
  int width_ = 0;
  int depth_ = 0;
  // Triangle ids by column ([z * width + x]): those of column c are ids_[start_[c]..start_[c+1]).
  std::vector<int> start_;
  std::vector<int> ids_;
  // Triangles already tested by the current query (a triangle spans several columns).
  mutable std::vector<std::uint32_t> stamp_;
  mutable std::uint32_t query_ = 0;
};

// How far along from `a` to `b` (0..1) the segment meets the triangle (p0, p1, p2), either
// face; above 1 when it does not.
float segmentMeetsTriangle(Vec3 a, Vec3 b, Vec3 p0, Vec3 p1, Vec3 p2);

}  // namespace platform::nav
