#include "platform/physics/collider_shape.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <vector>

#include "platform/physics/bullet_convert.h"

namespace platform::physics {

namespace {

// Below this a dimension is treated as this: Bullet's convex algorithms need some volume.
constexpr float kMinExtent = 1e-4f;
// Bullet rounds a box's edges and corners by its margin, so a ray or sweep that grazes an
// edge meets it late. Bullet's usual 0.04 let sphere casts run 2 cm past box edges; 1 cm
// keeps GJK well away from degenerate cores. Thin boxes get less so the core stays positive.
constexpr float kBoxMargin = 0.01f;

float largest(float a, float b) { return std::max(a, b); }

std::unique_ptr<btCollisionShape> makeBox(const ShapeDesc& d, const Vec3& s) {
  const btVector3 half(std::max(std::abs(d.halfExtents.x) * s.x, kMinExtent),
                       std::max(std::abs(d.halfExtents.y) * s.y, kMinExtent),
                       std::max(std::abs(d.halfExtents.z) * s.z, kMinExtent));
  auto box = std::make_unique<btBoxShape>(half);
  box->setMargin(std::min(kBoxMargin, 0.25f * half[half.minAxis()]));
  return box;
}

std::unique_ptr<btCollisionShape> makeSphere(const ShapeDesc& d, const Vec3& s) {
  const float r = std::abs(d.radius) * largest(s.x, largest(s.y, s.z));
  return std::make_unique<btSphereShape>(std::max(r, kMinExtent));
}

std::unique_ptr<btCollisionShape> makeCapsule(const ShapeDesc& d, const Vec3& s) {
  const int axis = std::clamp(d.axis, 0, 2);
  const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
  const float across = axis == 0   ? largest(s.y, s.z)
                       : axis == 1 ? largest(s.x, s.z)
                                   : largest(s.x, s.y);
  const float r = std::max(std::abs(d.radius) * across, kMinExtent);
  // Bullet's height is the cylinder between the cap centers.
  const float cylinder = std::max(std::abs(d.height) * along - 2.0f * r, 0.0f);
  switch (axis) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

}  // namespace

// Bullet keeps pointers into the vertex and index arrays, so they live beside the BVH.
struct TriangleMesh {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> bvh;

  explicit TriangleMesh(const ShapeDesc& d) {
    vertices.reserve(d.vertices.size() * 3);
    for (const Vec3& v : d.vertices) {
      vertices.insert(vertices.end(), {v.x, v.y, v.z});
    }
    const std::size_t count = d.vertices.size();
    for (std::size_t i = 0; i + 2 < d.indices.size(); i += 3) {
      const std::uint32_t a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
      if (a < count && b < count && c < count) {
        indices.insert(indices.end(),
                       {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
      }
    }
    if (indices.empty()) return;
    array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(count), vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
    bvh = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
  }
};

ColliderShape::ColliderShape(const ShapeDesc& desc, const Vec3& scale) {
  if (desc.kind == ShapeKind::Mesh) mesh_ = std::make_unique<TriangleMesh>(desc);
  rescale(desc, scale);
}

ColliderShape::~ColliderShape() = default;
ColliderShape::ColliderShape(ColliderShape&&) noexcept = default;
ColliderShape& ColliderShape::operator=(ColliderShape&&) noexcept = default;

void ColliderShape::rescale(const ShapeDesc& desc, const Vec3& scale) {
  scale_ = absolute(scale);
  owned_.reset();
  switch (desc.kind) {
    case ShapeKind::Box:
      owned_ = makeBox(desc, scale_);
      break;
    case ShapeKind::Sphere:
      owned_ = makeSphere(desc, scale_);
      break;
    case ShapeKind::Capsule:
      owned_ = makeCapsule(desc, scale_);
      break;
    case ShapeKind::Mesh:
      if (!mesh_ || !mesh_->bvh) {
        owned_ = std::make_unique<btEmptyShape>();
      } else if (scale_ == Vec3::one()) {
        // Unscaled meshes keep Bullet's fast BVH paths for rays and sweeps.
        active_ = mesh_->bvh.get();
        return;
      } else {
        const btVector3 s(std::max(scale_.x, kMinExtent), std::max(scale_.y, kMinExtent),
                          std::max(scale_.z, kMinExtent));
        owned_ = std::make_unique<btScaledBvhTriangleMeshShape>(mesh_->bvh.get(), s);
      }
      break;
  }
  active_ = owned_.get();
}

}  // namespace platform::physics
