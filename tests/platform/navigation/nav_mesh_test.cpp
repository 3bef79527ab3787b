// Building meshes and querying them: reach, paths, rays and the debug-draw data.

#include "platform/navigation/nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nav_test_levels.h"
#include "platform/navigation/nav_geometry_shapes.h"

namespace platform::nav {
namespace {

using navtest::floorWithWallAndCrateMesh;
using navtest::floorWithWallMesh;
using navtest::kCrateCenter;
using navtest::kCrateHalfSize;
using navtest::kCrateTop;
using navtest::kWallHalfLength;
using navtest::kWallHalfThickness;
using navtest::openFloorMesh;
using navtest::pathLength;

// Where a segment crosses the plane x = 0, as the z of the crossing; false when it does not.
bool crossesWallPlane(Vec3 a, Vec3 b, float* z) {
  if ((a.x < 0) == (b.x < 0) || a.x == b.x) return false;
  const float t = -a.x / (b.x - a.x);
  *z = a.z + (b.z - a.z) * t;
  return true;
}

// The walkable border on the -x side of the wall. Recast rasterises conservatively (the wall
// blocks every 0.2 m cell it touches) and erodes by whole cells (three for a 0.5 m radius), so
// the border lies up to a cell and a half further out than wall + radius.
void expectAtWallBorder(float x) {
  const float exact = -(kWallHalfThickness + 0.5f);
  EXPECT_LE(x, exact + 0.01f);
  EXPECT_GE(x, exact - 0.31f);
}

TEST(NavMeshTest, FloorIsWalkableExceptUnderTheWallAndAlongTheRim) {
  const auto mesh = floorWithWallMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_GT(mesh->polygonCount(), 0);
  EXPECT_TRUE(mesh->onMesh({-5, 0, 0}));
  EXPECT_TRUE(mesh->onMesh({5, 0, -3}));
  // The wall's footprint plus one agent radius around it is blocked.
  EXPECT_FALSE(mesh->onMesh({0, 0, 0}));
  EXPECT_FALSE(mesh->onMesh({0.6f, 0, 3}));
  EXPECT_TRUE(mesh->onMesh({1.2f, 0, 3}));
  // The floor's rim is eroded by the agent radius: a body centred there would overhang.
  EXPECT_FALSE(mesh->onMesh({9.8f, 0, 0}));
  EXPECT_FALSE(mesh->onMesh({30, 0, 0}));
  // Above or below the floor is not on it, whatever lies underneath.
  EXPECT_FALSE(mesh->onMesh({-5, 1.5f, 0}));
  EXPECT_FALSE(mesh->onMesh({-5, -1.0f, 0}));
  EXPECT_FALSE(mesh->onMesh({-5, 0, 0}, -1.0f));
}

TEST(NavMeshTest, FindNearestSnapsOntoTheFloorWithinTheExtentsOnly) {
  const auto mesh = floorWithWallMesh();
  Vec3 nearest;
  ASSERT_TRUE(mesh->findNearest({-5, 0.8f, 2}, {1, 2, 1}, &nearest));
  EXPECT_NEAR(nearest.x, -5, 1e-3);
  EXPECT_NEAR(nearest.y, 0, 0.25);  // within the detail mesh's height error
  EXPECT_NEAR(nearest.z, 2, 1e-3);
  // Next to the wall the closest walkable point is at the eroded border.
  ASSERT_TRUE(mesh->findNearest({-0.3f, 0, 0}, {1, 1, 1}, &nearest));
  expectAtWallBorder(nearest.x);
  EXPECT_FALSE(mesh->findNearest({-5, 5, 0}, {1, 1, 1}, &nearest));
  EXPECT_FALSE(mesh->findNearest({40, 0, 0}, {1, 1, 1}, nullptr));
}

TEST(NavMeshTest, PathGoesAroundTheWall) {
  const auto mesh = floorWithWallMesh();
  const Vec3 from{-5, 0, 0};
  const Vec3 to{5, 0, 0};
  const std::vector<Vec3> path = mesh->findPath(from, to);
  ASSERT_GE(path.size(), 3u) << "a straight line would go through the wall";
  EXPECT_LT(distance(path.front(), from), 0.3f);
  EXPECT_LT(distance(path.back(), to), 0.3f);
  int crossings = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    float z = 0;
    if (crossesWallPlane(path[i - 1], path[i], &z)) {
      ++crossings;
      EXPECT_GT(std::fabs(z), kWallHalfLength + 0.3f) << "segment " << i << " cuts the wall";
    }
  }
  EXPECT_EQ(crossings, 1);
  // Round one end: at least the detour over the shortest way around, at most a little more.
  const float around = 2 * std::hypot(5.0f, kWallHalfLength + 0.5f);
  EXPECT_GT(pathLength(path), around - 0.5f);
  EXPECT_LT(pathLength(path), around + 1.0f);
}

TEST(NavMeshTest, NoPathToAnIslandOrFromOffTheMesh) {
  const auto mesh = floorWithWallAndCrateMesh();
  const Vec3 crateTop{kCrateCenter.x, kCrateTop, kCrateCenter.z};
  ASSERT_TRUE(mesh->onMesh(crateTop)) << "the crate top is walkable, just not reachable";
  EXPECT_TRUE(mesh->findPath({5, 0, 0}, crateTop).empty());
  EXPECT_TRUE(mesh->findPath({40, 0, 0}, {5, 0, 0}).empty());
  EXPECT_TRUE(mesh->findPath({5, 0, 0}, {5, 8, 0}).empty());
  EXPECT_FALSE(mesh->findPath({5, 0, 0}, {-5, 0, 0}).empty());
}

TEST(NavMeshTest, PlannedPathSaysHowFarItGot) {
  const auto mesh = floorWithWallAndCrateMesh();
  const Vec3 from{5, 0, 0};
  const Vec3 narrow{0.5f, 2, 0.5f};

  const NavPath around = mesh->planPath(from, {-5, 0, 0}, narrow);
  EXPECT_EQ(around.status, NavPathStatus::Complete);
  ASSERT_GE(around.corners.size(), 3u);
  EXPECT_LT(navtest::groundDistance(around.corners.back(), {-5, 0, 0}), 0.05f);

  // The crate top is walkable but cannot be climbed onto: the way ends on the floor beside
  // the crate, as near to its top as the floor gets.
  const Vec3 crateTop{kCrateCenter.x, kCrateTop, kCrateCenter.z};
  const NavPath partial = mesh->planPath(from, crateTop, narrow);
  EXPECT_EQ(partial.status, NavPathStatus::Partial);
  ASSERT_FALSE(partial.corners.empty());
  EXPECT_LT(partial.corners.back().y, 0.5f);
  EXPECT_LT(navtest::groundDistance(partial.corners.back(), crateTop), kCrateHalfSize + 1.5f);

  // A goal inside the wall: the region has to reach past the wall and the eroded border
  // (0.25 + 0.5, plus up to one and a half cells) to touch the mesh.
  const Vec3 inWall{-0.1f, 1, 0};
  EXPECT_EQ(mesh->planPath(from, inWall, narrow).status, NavPathStatus::GoalOffMesh);
  const NavPath toWall = mesh->planPath({-5, 0, 0}, inWall, {1.5f, 2, 1.5f});
  EXPECT_EQ(toWall.status, NavPathStatus::Complete);
  ASSERT_EQ(toWall.corners.size(), 2u) << "straight to the near face of the wall";
  expectAtWallBorder(toWall.corners.back().x);

  EXPECT_EQ(mesh->planPath({40, 0, 0}, from, narrow).status, NavPathStatus::StartOffMesh);
  EXPECT_TRUE(mesh->planPath({40, 0, 0}, from, narrow).corners.empty());
}

TEST(NavMeshTest, RaycastStopsAtTheWallAndPassesAlongIt) {
  const auto mesh = floorWithWallMesh();
  const NavRaycastHit blocked = mesh->raycast({-5, 0, 2}, {5, 0, 2});
  EXPECT_TRUE(blocked.blocked);
  expectAtWallBorder(blocked.position.x);
  EXPECT_NEAR(blocked.position.z, 2, 1e-3);
  EXPECT_NEAR(blocked.position.y, 0, 0.25f);
  EXPECT_NEAR(blocked.fraction, (blocked.position.x + 5) / 10, 1e-3);
  EXPECT_LT(blocked.normal.x, -0.9f) << "the border faces back toward the start";

  const NavRaycastHit clear = mesh->raycast({-5, 0, 2}, {-5, 0, -7});
  EXPECT_FALSE(clear.blocked);
  EXPECT_EQ(clear.fraction, 1);
  EXPECT_LT(distance(clear.position, {-5, 0, -7}), 0.25f);
  EXPECT_EQ(clear.normal, Vec3{});

  const NavRaycastHit fromOff = mesh->raycast({40, 0, 0}, {5, 0, 0});
  EXPECT_TRUE(fromOff.blocked);
  EXPECT_EQ(fromOff.fraction, 0);
}

// Twice the area of triangle abc seen from above.
float groundArea(Vec3 a, Vec3 b, Vec3 c) {
  return std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) * 0.5f;
}

TEST(NavMeshTest, DebugTrianglesCoverTheWalkableAreaAndEdgesOutlineIt) {
  const auto mesh = floorWithWallMesh();
  const std::vector<Vec3> triangles = mesh->debugTriangles();
  ASSERT_FALSE(triangles.empty());
  ASSERT_EQ(triangles.size() % 3, 0u);
  float area = 0;
  for (std::size_t i = 0; i < triangles.size(); i += 3) {
    area += groundArea(triangles[i], triangles[i + 1], triangles[i + 2]);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(triangles[i + k].y, 0, 0.25f);
  }
  // The 20 x 20 floor eroded by three cells (0.6 m) on each side, minus the wall's footprint
  // grown to whole cells (0.8 x 12.4 m) and eroded the same way.
  const float floorSide = 20.0f - 2 * 0.6f;
  const float expected = floorSide * floorSide - (0.8f + 1.2f) * (12.4f + 1.2f);
  EXPECT_NEAR(area, expected, expected * 0.03f);

  const auto edges = mesh->debugEdges();
  ASSERT_FALSE(edges.empty());
  for (const auto& [a, b] : edges) {
    Vec3 nearest;
    const Vec3 middle = lerp(a, b, 0.5f);
    ASSERT_TRUE(mesh->findNearest(middle, {0.05f, 0.3f, 0.05f}, &nearest));
    EXPECT_LT(distance(nearest, middle), 0.01f) << "edges lie on the mesh";
    EXPECT_GT(distance(a, b), 0);
  }
}

TEST(NavMeshTest, SmallTilesStitchIntoOneMesh) {
  NavBuildSettings settings;
  settings.tileSize = 25;  // 5 m tiles: the 20 m floor needs 4 x 4 of them
  std::string error;
  const auto mesh = NavMesh::build(navtest::floorWithWall(), settings, &error);
  ASSERT_NE(mesh, nullptr) << error;
  EXPECT_EQ(mesh->tileCount(), 16);
  const std::vector<Vec3> path = mesh->findPath({-8, 0, -8}, {8, 0, 8});
  ASSERT_FALSE(path.empty());
  EXPECT_LT(distance(path.back(), {8, 0, 8}), 0.3f);
  // Seams add corners but no detour: as long as the path over the one-tile mesh.
  const float oneTile = pathLength(floorWithWallMesh()->findPath({-8, 0, -8}, {8, 0, 8}));
  EXPECT_NEAR(pathLength(path), oneTile, 0.3f);
  EXPECT_FALSE(mesh->onMesh({0, 0, 0}));
  // Tile seams and corners are walkable like anywhere else.
  EXPECT_TRUE(mesh->onMesh({5, 0, 5}));
  EXPECT_TRUE(mesh->onMesh({-5, 0, 1}));
  EXPECT_TRUE(mesh->onMesh({2, 0, -5}));
}

TEST(NavMeshTest, RotatedBoxBlocksItsTurnedFootprint) {
  NavGeometry geometry = navtest::openFloor();
  // A 4 x 4 m block turned 45 degrees: a diamond reaching 2.83 m along the axes.
  appendBox(geometry, {0, 1, 0}, {2, 1, 2}, Quat::euler(0, 45, 0));
  std::string error;
  const auto mesh = NavMesh::build(geometry, NavBuildSettings{}, &error);
  ASSERT_NE(mesh, nullptr) << error;
  EXPECT_FALSE(mesh->onMesh({2.6f, 0, 0}));
  EXPECT_FALSE(mesh->onMesh({0, 0, -2.6f}));
  // Corners of the unturned block are free now.
  EXPECT_TRUE(mesh->onMesh({2.4f, 0, 2.4f}));
  EXPECT_TRUE(mesh->onMesh({-2.4f, 0, -2.4f}));
}

TEST(NavMeshTest, PlacedTriangleMeshKeepsFloorsWalkableEvenWhenMirrored) {
  // A 4 x 4 m floor tile in its own space, wound to face up.
  const std::vector<Vec3> vertices{{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}};
  const std::vector<int> indices{0, 1, 2, 0, 2, 3};
  for (float mirror : {1.0f, -1.0f}) {
    NavGeometry geometry;
    NavMeshPlacement placement;
    placement.position = {20, 1, 0};
    placement.rotation = Quat::euler(0, 30, 0);
    placement.scale = {2 * mirror, 1, 2};
    ASSERT_TRUE(appendTriangleMesh(geometry, vertices, indices, placement));
    std::string error;
    const auto mesh = NavMesh::build(geometry, NavBuildSettings{}, &error);
    ASSERT_NE(mesh, nullptr) << "mirror " << mirror << ": " << error;
    EXPECT_TRUE(mesh->onMesh({20, 1, 0}));
    EXPECT_TRUE(mesh->onMesh({23, 1, 0}));
    EXPECT_FALSE(mesh->onMesh({0, 0, 0}));
  }
}

TEST(NavMeshTest, TriangleMeshWithBadIndicesIsRefusedWhole) {
  const std::vector<Vec3> vertices{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  NavGeometry geometry = navtest::openFloor();
  const NavGeometry before = geometry;
  EXPECT_FALSE(appendTriangleMesh(geometry, vertices, {0, 1, 3}));
  EXPECT_FALSE(appendTriangleMesh(geometry, vertices, {0, 1, -1}));
  EXPECT_FALSE(appendTriangleMesh(geometry, vertices, {0, 1}));
  EXPECT_EQ(geometry.vertices, before.vertices);
  EXPECT_EQ(geometry.triangles, before.triangles);
}

TEST(NavMeshTest, SameInputBuildsTheSameMesh) {
  std::string error;
  const auto a = NavMesh::build(navtest::floorWithWall(), NavBuildSettings{}, &error);
  const auto b = NavMesh::build(navtest::floorWithWall(), NavBuildSettings{}, &error);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->debugTriangles(), b->debugTriangles());
  EXPECT_EQ(a->findPath({-5, 0, 0}, {5, 0, 0}), b->findPath({-5, 0, 0}, {5, 0, 0}));
}

TEST(NavMeshTest, OpenFloorPathIsStraight) {
  const std::vector<Vec3> path = openFloorMesh()->findPath({-5, 0, -5}, {5, 0, 5});
  ASSERT_EQ(path.size(), 2u);
}

}  // namespace
}  // namespace platform::nav
