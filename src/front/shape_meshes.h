#pragma once
// The unit shapes every drawn thing is made of, as triangle meshes with outward normals:
// each fits the cube from -0.5 to 0.5, and a model matrix stretches it into place.

#include <cstdint>
#include <vector>

#include "front/view_math.h"

namespace front {

enum class Shape {
  Cube,
  Sphere,    // radius 0.5
  Cylinder,  // radius 0.5 about y, y from -0.5 to 0.5, without caps
  Diamond,   // the octahedron with its corners on the axes at 0.5
  Quad,      // y = 0, facing up
};
inline constexpr int kShapeCount = 5;

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

struct ShapeMesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
};

ShapeMesh shapeMesh(Shape shape);

// The twelve edges of the unit cube, two points each.
std::vector<Vec3> cubeEdges();

}  // namespace front
