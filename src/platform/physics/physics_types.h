#pragma once
// Plain descriptions exchanged with the physics world. Nothing here knows about Bullet or
// about scene objects: the engine tags each collider with two opaque 64-bit handles.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace platform::physics {

// Ids start at 1 and are never reused within a world, so a stale id simply finds nothing.
using ColliderId = std::uint32_t;
constexpr ColliderId kNoCollider = 0;

constexpr int kLayerCount = 32;
constexpr std::uint32_t kAllLayers = ~0u;
// Every layer but 2, the "ignore ray" layer.
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center;  // offset from the collider's origin, in its local (scaled) frame
  // Box. Faces are exact; edges and corners are rounded by at most 1 cm (Bullet's collision
  // margin), which a ray or sphere cast grazing an edge can notice.
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule: total height, caps included
  int axis = 1;         // capsule: 0 x, 1 y, 2 z
  // Mesh: a static triangle soup. Triangles are one-sided for rays: the front is the side
  // from which the vertices run clockwise (the left-handed convention of the math types).
  // Triangles with an index out of range are dropped.
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
};

struct ColliderDesc {
  ShapeDesc shape;
  bool isTrigger = false;
  bool enabled = true;
  int layer = 0;             // 0..31, clamped
  std::uint64_t object = 0;  // the collider's own object
  // Non-zero when the collider belongs to an object with a rigid-body or character role;
  // only such colliders make triggers fire.
  std::uint64_t bodyObject = 0;
};

// Scale applies to the shape: boxes and meshes scale per axis, a sphere's radius by the
// largest axis, a capsule's radius by the largest axis across it and its height along it.
// Negative scale components mirror the center offset; the shape itself uses their size.
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
};

struct Bounds {
  Vec3 min;
  Vec3 max;
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

struct RayHit {
  Vec3 point;
  Vec3 normal;  // unit length, facing the query
  float distance = 0;
  ColliderId collider = kNoCollider;
  std::uint64_t object = 0;  // the object the collider sits on
  // The object that should react to the hit: the collider's bodyObject if non-zero (a child
  // collider of a rigid body or character hits the body), else its object.
  std::uint64_t hitObject = 0;
};

// World-space triangles, three indices per triangle, each seen from its front (outside)
// running clockwise like the mesh colliders' own triangles.
struct TriangleSoup {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
};

// A capsule standing along y, for shape queries: where its center is, its radius and its total
// height, caps included (a height below twice the radius is a sphere).
struct Capsule {
  Vec3 center;
  float radius = 0.5f;
  float height = 2.0f;
};

// Which colliders a shape query sees.
struct ShapeFilter {
  std::uint32_t layerMask = kDefaultRaycastLayers;
  // A body moving itself meets only what stops it: triggers are never seen then, whatever
  // the world's setting for queries says.
  bool solidOnly = false;
  // Non-zero: the colliders of this body (ColliderDesc::bodyObject) are not seen, so a
  // body's own parts never get in its way.
  std::uint64_t ignoreBody = 0;
};

// A collider near a query shape: the closest points of the two.
struct ShapeContact {
  Vec3 point;   // on the collider's surface
  Vec3 normal;  // unit length, from the collider toward the query shape
  // How far the shape may move against the normal before it touches; negative when the two
  // overlap (then the depth of the overlap).
  float separation = 0;
  ColliderId collider = kNoCollider;
  std::uint64_t object = 0;
  std::uint64_t hitObject = 0;  // as in RayHit
};

enum class ContactKind { Enter, Stay, Leave };

struct ContactEvent {
  ContactKind kind;
  ColliderId a;  // the trigger; when both are triggers, the lower id
  ColliderId b;
  constexpr bool operator==(const ContactEvent&) const = default;
};

}  // namespace platform::physics
