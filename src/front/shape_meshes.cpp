/*
 * Builds the vertex and index lists of the unit shapes on the CPU. shapeMesh() picks a builder,
 * and the builders append vertices with their normals, then triangles that index them. Flat shapes
 * repeat a corner for each face that meets there, because a vertex holds one normal; round ones
 * share vertices between neighbouring faces so that shading runs smoothly across.
 */
#include "front/shape_meshes.h"

#include <cmath>

namespace front {

namespace {

void addTriangle(ShapeMesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat face: four corners in order round it and the normal they share.
void addQuad(ShapeMesh& m, const Vec3 (&corners)[4], const Vec3& normal) {
  // Indices are absolute, so the base is read before the new corners go in. The second triangle
  // reuses the first and third corners, which splits the face along that diagonal.
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const Vec3& c : corners) m.vertices.push_back({c, normal});
  addTriangle(m, base, base + 1, base + 2);
  addTriangle(m, base, base + 2, base + 3);
}

// Six faces of four vertices, 24 in all. For each axis, `side` fixes that coordinate and the next
// two, taken cyclically, span the face: with axis 2, u runs along x and v along y.
ShapeMesh cube() {
  ShapeMesh m;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-0.5f, 0.5f}) {
      const auto at = [&](float u, float v) {
        float p[3];
        p[axis] = side;
        p[(axis + 1) % 3] = u;
        p[(axis + 2) % 3] = v;
        return Vec3{p[0], p[1], p[2]};
      };
      float n[3] = {0, 0, 0};
      // Twice 0.5 gives a unit normal, pointing away from the centre on either side.
      n[axis] = side * 2;
      const Vec3 corners[4] = {at(-0.5f, -0.5f), at(0.5f, -0.5f), at(0.5f, 0.5f), at(-0.5f, 0.5f)};
      addQuad(m, corners, {n[0], n[1], n[2]});
    }
  }
  return m;
}

// A grid of 13 rows by 25 columns, from the south pole to the north. The last column repeats the
// first one's positions, so a row can be joined up without wrapping its index.
ShapeMesh sphere() {
  constexpr int kRings = 12, kSegments = 24;
  ShapeMesh m;
  for (int r = 0; r <= kRings; ++r) {
    const float lat = platform::kPi * (static_cast<float>(r) / kRings - 0.5f);
    for (int s = 0; s <= kSegments; ++s) {
      const float lon = 2 * platform::kPi * static_cast<float>(s) / kSegments;
      const Vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
      m.vertices.push_back({n * 0.5f, n});
    }
  }
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      // Rows are 25 vertices long: r = 1, s = 2 gives i = 27, and j = 52 is the vertex straight
      // above it. In the rows at the poles one triangle of each pair shrinks to practically
      // nothing.
      const auto i = static_cast<std::uint32_t>(r * (kSegments + 1) + s);
      const auto j = i + kSegments + 1;
      addTriangle(m, i, j, i + 1);
      addTriangle(m, i + 1, j, j + 1);
    }
  }
  return m;
}

// Vertices go in pairs, bottom at even indices and top at odd ones, with normals level so that the
// side shades as round. The pair at the start is repeated at the end to close the ring.
ShapeMesh cylinder() {
  constexpr int kSegments = 24;
  ShapeMesh m;
  for (int s = 0; s <= kSegments; ++s) {
    const float lon = 2 * platform::kPi * static_cast<float>(s) / kSegments;
    const Vec3 n{std::cos(lon), 0, std::sin(lon)};
    m.vertices.push_back({Vec3{n.x * 0.5f, -0.5f, n.z * 0.5f}, n});
    m.vertices.push_back({Vec3{n.x * 0.5f, 0.5f, n.z * 0.5f}, n});
  }
  for (int s = 0; s < kSegments; ++s) {
    // Segment 3 uses 6 and 7 on its near edge, 8 and 9 on its far one.
    const auto i = static_cast<std::uint32_t>(2 * s);
    addTriangle(m, i, i + 1, i + 2);
    addTriangle(m, i + 1, i + 3, i + 2);
  }
  return m;
}

ShapeMesh diamond() {
  ShapeMesh m;
  const Vec3 tips[6] = {{0.5f, 0, 0},  {-0.5f, 0, 0}, {0, 0.5f, 0},
                        {0, -0.5f, 0}, {0, 0, 0.5f},  {0, 0, -0.5f}};
  // One face per octant, its normal along the octant's diagonal.
  for (int x = 0; x < 2; ++x)
    for (int y = 2; y < 4; ++y)
      for (int z = 4; z < 6; ++z) {
        // The loop ranges match the order of `tips`: 0 and 1 lie on x, 2 and 3 on y, 4 and 5 on z,
        // so each face takes one tip from each axis.
        const Vec3 a = tips[x], b = tips[y], c = tips[z];
        const Vec3 n = platform::normalized(a + b + c);
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back({a, n});
        m.vertices.push_back({b, n});
        m.vertices.push_back({c, n});
        addTriangle(m, base, base + 1, base + 2);
      }
  return m;
}

ShapeMesh quad() {
  ShapeMesh m;
  const Vec3 corners[4] = {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
  addQuad(m, corners, Vec3::up());
  return m;
}

}  // namespace

// Builds a new mesh on every call.
ShapeMesh shapeMesh(Shape shape) {
  switch (shape) {
    case Shape::Cube:
      return cube();
    case Shape::Sphere:
      return sphere();
    case Shape::Cylinder:
      return cylinder();
    case Shape::Diamond:
      return diamond();
    case Shape::Quad:
      return quad();
  }
  // Reached only by a value outside the enum, which gets an empty mesh.
  return {};
}

std::vector<Vec3> cubeEdges() {
  std::vector<Vec3> out;
  // Bits 0, 1 and 2 of a corner's number choose the positive side on x, y and z.
  const auto corner = [](int i) {
    return Vec3{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
  };
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) {
        // An edge joins two corners that differ in one bit and is added from the end where that
        // bit is clear, so it comes once: corner 5 gives only 5 to 7.
        out.push_back(corner(i));
        out.push_back(corner(i | bit));
      }
  return out;
}

}  // namespace front
