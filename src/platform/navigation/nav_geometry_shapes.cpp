/*
 * Turns simple shapes and triangle meshes into entries of NavGeometry's two flat arrays. Each
 * append adds to what is already there, so a level can be collected in one geometry, and the
 * indices written are offset by the vertices already present. Floors and boxes are made of quads,
 * which get their winding from an outward direction; meshes keep their own winding unless their
 * scale mirrors them.
 */
#include "platform/navigation/nav_geometry_shapes.h"

#include <cstddef>
#include <utility>

namespace platform::nav {
namespace {

// The index is taken before the insert: with 12 floats stored, the new vertex becomes number 4.
// This relies on the array holding whole x, y, z triples.
int appendVertex(NavGeometry& geometry, Vec3 v) {
  const int index = static_cast<int>(geometry.vertices.size() / 3);
  geometry.vertices.insert(geometry.vertices.end(), {v.x, v.y, v.z});
  return index;
}

}  // namespace

// Swapping b and d walks the rim the other way round while a stays first. Only the normal of a-b-c
// is tested, so the quad should be flat and convex for d to follow the same facing.
void appendQuadFacing(NavGeometry& geometry, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
  // Recast takes cross(b - a, c - a) as the face normal, so flip the rim order when it points
  // the wrong way instead of making every caller get the order right.
  if (dot(cross(b - a, c - a), outward) < 0) {
    std::swap(b, d);
  }
  const int ia = appendVertex(geometry, a);
  const int ib = appendVertex(geometry, b);
  const int ic = appendVertex(geometry, c);
  const int id = appendVertex(geometry, d);
  // Both triangles share the diagonal a-c; in an empty geometry they are 0, 1, 2 and 0, 2, 3.
  geometry.triangles.insert(geometry.triangles.end(), {ia, ib, ic, ia, ic, id});
}

void appendFloor(NavGeometry& geometry, float minX, float minZ, float maxX, float maxZ, float y) {
  appendQuadFacing(geometry, {minX, y, minZ}, {minX, y, maxZ}, {maxX, y, maxZ}, {maxX, y, minZ},
                   Vec3::up());
}

// Each side gets four vertices of its own, so a box adds 24 vertices and 12 triangles.
void appendBox(NavGeometry& geometry, Vec3 center, Vec3 halfExtents, Quat rotation) {
  const Quat q = normalized(rotation);
  // Arguments pick the sign per axis: with half extents (1, 2, 3), corner(1, 0, 1) is (1, -2, 3)
  // before the rotation.
  auto corner = [&](int x, int y, int z) {
    const Vec3 local{x ? halfExtents.x : -halfExtents.x, y ? halfExtents.y : -halfExtents.y,
                     z ? halfExtents.z : -halfExtents.z};
    return center + q * local;
  };
  const Vec3 up = q * Vec3::up();
  const Vec3 right = q * Vec3::right();
  const Vec3 forward = q * Vec3::forward();
  appendQuadFacing(geometry, corner(0, 1, 0), corner(0, 1, 1), corner(1, 1, 1), corner(1, 1, 0),
                   up);
  appendQuadFacing(geometry, corner(0, 0, 0), corner(1, 0, 0), corner(1, 0, 1), corner(0, 0, 1),
                   -up);
  appendQuadFacing(geometry, corner(1, 0, 0), corner(1, 1, 0), corner(1, 1, 1), corner(1, 0, 1),
                   right);
  appendQuadFacing(geometry, corner(0, 0, 0), corner(0, 0, 1), corner(0, 1, 1), corner(0, 1, 0),
                   -right);
  appendQuadFacing(geometry, corner(0, 0, 1), corner(1, 0, 1), corner(1, 1, 1), corner(0, 1, 1),
                   forward);
  appendQuadFacing(geometry, corner(0, 0, 0), corner(0, 1, 0), corner(1, 1, 0), corner(1, 0, 0),
                   -forward);
}

bool appendTriangleMesh(NavGeometry& geometry, const std::vector<Vec3>& vertices,
                        const std::vector<int>& indices, const NavMeshPlacement& placement) {
  // All checks come before the first write, which is what leaves the geometry untouched on
  // failure.
  if (indices.size() % 3 != 0) return false;
  for (int index : indices) {
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) return false;
  }
  const Quat q = normalized(placement.rotation);
  // Must be read before the vertices go in: after one box it is 24, and the mesh's index 0 becomes
  // 24.
  const int base = static_cast<int>(geometry.vertices.size() / 3);
  geometry.vertices.reserve(geometry.vertices.size() + vertices.size() * 3);
  for (const Vec3& v : vertices) {
    appendVertex(geometry, placement.position + q * scaled(v, placement.scale));
  }
  const Vec3& s = placement.scale;
  // Scale (-1, 1, 1) mirrors, but (-1, 1, -1) is just a half turn about y and keeps the winding.
  const int negativeAxes = (s.x < 0 ? 1 : 0) + (s.y < 0 ? 1 : 0) + (s.z < 0 ? 1 : 0);
  const bool mirrored = negativeAxes % 2 == 1;
  geometry.triangles.reserve(geometry.triangles.size() + indices.size());
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    const int a = base + indices[i];
    const int b = base + indices[i + 1];
    const int c = base + indices[i + 2];
    if (mirrored) {
      geometry.triangles.insert(geometry.triangles.end(), {a, c, b});
    } else {
      geometry.triangles.insert(geometry.triangles.end(), {a, b, c});
    }
  }
  return true;
}

}  // namespace platform::nav
