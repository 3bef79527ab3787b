/*
 * Each level starts from the flat floor and adds boxes to it, so the wall and crate levels keep
 * what the simpler ones have. The mesh getters pass these levels to one builder with default
 * settings and hold the result in a function-local static. A failed build throws, so callers get a
 * mesh and never null.
 */
#include "nav_test_levels.h"

#include <stdexcept>
#include <string>

#include "platform/navigation/nav_geometry_shapes.h"

namespace platform::nav::navtest {
namespace {

std::shared_ptr<const NavMesh> buildOrThrow(const NavGeometry& geometry) {
  std::string error;
  auto mesh = NavMesh::build(geometry, NavBuildSettings{}, &error);
  if (!mesh) throw std::runtime_error("test level failed to build: " + error);
  return mesh;
}

}  // namespace

NavGeometry openFloor() {
  NavGeometry geometry;
  appendFloor(geometry, -kFloorHalfSize, -kFloorHalfSize, kFloorHalfSize, kFloorHalfSize, 0.0f);
  return geometry;
}

NavGeometry floorWithWall() {
  NavGeometry geometry = openFloor();
  appendBox(geometry, {0.0f, 1.0f, 0.0f}, {kWallHalfThickness, 1.0f, kWallHalfLength});
  return geometry;
}

NavGeometry floorWithWallAndCrate() {
  NavGeometry geometry = floorWithWall();
  appendBox(geometry, kCrateCenter, Vec3::one() * kCrateHalfSize);
  return geometry;
}

std::shared_ptr<const NavMesh> floorWithWallMesh() {
  // A throw leaves the static uninitialised, so the next call builds again.
  static const std::shared_ptr<const NavMesh> mesh = buildOrThrow(floorWithWall());
  return mesh;
}

std::shared_ptr<const NavMesh> openFloorMesh() {
  static const std::shared_ptr<const NavMesh> mesh = buildOrThrow(openFloor());
  return mesh;
}

std::shared_ptr<const NavMesh> floorWithWallAndCrateMesh() {
  static const std::shared_ptr<const NavMesh> mesh = buildOrThrow(floorWithWallAndCrate());
  return mesh;
}

float pathLength(const std::vector<Vec3>& corners) {
  float total = 0;
  // Starting at 1 gives 0 for an empty or one-corner path.
  for (std::size_t i = 1; i < corners.size(); ++i) total += distance(corners[i - 1], corners[i]);
  return total;
}

}  // namespace platform::nav::navtest
