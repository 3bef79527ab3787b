#pragma once
// Small levels the navigation tests build meshes from.

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/navigation/nav_geometry.h"
#include "platform/navigation/nav_mesh.h"

namespace platform::nav::navtest {

// A 20 x 20 m floor at y = 0 centred on the origin.
inline constexpr float kFloorHalfSize = 10.0f;
// A wall across the middle of the floor: x in [-kWallHalfThickness, kWallHalfThickness], z in
// [-kWallHalfLength, kWallHalfLength], 2 m tall, so walking from -x to +x means going round
// one of its ends.
inline constexpr float kWallHalfThickness = 0.25f;
inline constexpr float kWallHalfLength = 6.0f;
// A crate whose top (at kCrateTop) is walkable but too high to climb onto from the floor.
inline constexpr Vec3 kCrateCenter{-6.0f, 1.5f, 7.0f};
inline constexpr float kCrateHalfSize = 1.5f;
inline constexpr float kCrateTop = 3.0f;

NavGeometry openFloor();
NavGeometry floorWithWall();
NavGeometry floorWithWallAndCrate();

// Built once per process and shared, since a build costs far more than a test's checks.
std::shared_ptr<const NavMesh> floorWithWallMesh();
std::shared_ptr<const NavMesh> openFloorMesh();
std::shared_ptr<const NavMesh> floorWithWallAndCrateMesh();

// Sum of straight segment lengths.
float pathLength(const std::vector<Vec3>& corners);

// Distance seen from above. Heights on the mesh are voxel tops, up to one cell height above
// the floor, so positions are compared in the ground plane.
inline float groundDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace platform::nav::navtest
