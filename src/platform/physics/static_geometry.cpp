// PhysicsWorld::staticGeometry: the level's solid scenery as triangles, for the navigation
// mesh builder.

#include <algorithm>
#include <cmath>

#include "platform/core/portable_math.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/proxy_bits.h"
#include "platform/physics/world_state.h"

namespace platform::physics {

namespace {

class SoupWriter {
 public:
  explicit SoupWriter(TriangleSoup& out) : out_(out) {}

  int vertex(const btVector3& v) {
    out_.vertices.push_back(fromBullet(v));
    return static_cast<int>(out_.vertices.size()) - 1;
  }
  // Convex shapes only: turns the triangle so its front faces away from `inside`.
  void outward(int a, int b, int c, const btVector3& inside) {
    const btVector3 pa = toBullet(out_.vertices[static_cast<std::size_t>(a)]);
    const btVector3 pb = toBullet(out_.vertices[static_cast<std::size_t>(b)]);
    const btVector3 pc = toBullet(out_.vertices[static_cast<std::size_t>(c)]);
    const btVector3 front = (pb - pa).cross(pc - pa);
    const btVector3 away = (pa + pb + pc) / 3 - inside;
    if (front.dot(away) < 0) std::swap(b, c);
    out_.indices.insert(out_.indices.end(), {a, b, c});
  }
  void asGiven(int a, int b, int c) { out_.indices.insert(out_.indices.end(), {a, b, c}); }

 private:
  TriangleSoup& out_;
};

void writeBox(const btBoxShape& box, const btTransform& t, SoupWriter& w) {
  const btVector3 h = box.getHalfExtentsWithMargin();
  int corner[8];
  for (int i = 0; i < 8; ++i) {
    corner[i] = w.vertex(
        t * btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(), i & 4 ? h.z() : -h.z()));
  }
  // Each face as two triangles over its four corners (bit `axis` fixed to `side`).
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      int quad[4];
      int n = 0;
      for (int i = 0; i < 8; ++i) {
        if (((i >> axis) & 1) == side) quad[n++] = i;
      }
      // quad holds the corners in bit order: 0-1-3-2 goes round the face.
      w.outward(corner[quad[0]], corner[quad[1]], corner[quad[3]], t.getOrigin());
      w.outward(corner[quad[0]], corner[quad[3]], corner[quad[2]], t.getOrigin());
    }
  }
}

// A sphere (halfLength 0) or capsule as rings of eight around its axis: a pole, a ring at
// 45 degrees and the equator for each cap. Its corners lie on the surface, so the hull sits
// inside the shape by at most a tenth of the radius: finer than a navigation mesh cell.
void writeRound(btScalar radius, btScalar halfLength, int upAxis, const btTransform& t,
                SoupWriter& w) {
  constexpr int kSegments = 8;
  const int u = (upAxis + 1) % 3, v = (upAxis + 2) % 3;
  const auto local = [&](btScalar along, btScalar ringRadius, int seg) {
    const btScalar a = btScalar(2) * SIMD_PI * static_cast<btScalar>(seg) / kSegments;
    btVector3 p(0, 0, 0);
    p[upAxis] = along;
    p[u] = ringRadius * platform::portable::cos(a);
    p[v] = ringRadius * platform::portable::sin(a);
    return t * p;
  };
  const btScalar diag = radius * std::sqrt(btScalar(0.5));
  struct Ring {
    btScalar along, radius;
  };
  std::vector<Ring> rings = {{halfLength + diag, diag}, {halfLength, radius}};
  if (halfLength > 0) rings.push_back({-halfLength, radius});
  rings.push_back({-halfLength - diag, diag});

  btVector3 topLocal(0, 0, 0), bottomLocal(0, 0, 0);
  topLocal[upAxis] = halfLength + radius;
  bottomLocal[upAxis] = -halfLength - radius;
  const int top = w.vertex(t * topLocal);
  std::vector<int> first(rings.size());
  for (std::size_t r = 0; r < rings.size(); ++r) {
    first[r] = w.vertex(local(rings[r].along, rings[r].radius, 0));
    for (int s = 1; s < kSegments; ++s) w.vertex(local(rings[r].along, rings[r].radius, s));
  }
  const int bottom = w.vertex(t * bottomLocal);
  const btVector3 inside = t.getOrigin();
  const auto at = [&](std::size_t ring, int seg) { return first[ring] + seg % kSegments; };
  for (int s = 0; s < kSegments; ++s) {
    w.outward(top, at(0, s), at(0, s + 1), inside);
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
      w.outward(at(r, s), at(r + 1, s), at(r + 1, s + 1), inside);
      w.outward(at(r, s), at(r + 1, s + 1), at(r, s + 1), inside);
    }
    w.outward(bottom, at(rings.size() - 1, s + 1), at(rings.size() - 1, s), inside);
  }
}

void writeMesh(const ColliderRecord& c, SoupWriter& w) {
  const ShapeDesc& d = c.desc.shape;
  // The Bullet shape is the mesh scaled by the scale's magnitude per axis.
  const Vec3 s = absolute(c.pose.scale);
  const btTransform& t = c.object.getWorldTransform();
  const int base = w.vertex(t * toBullet(scaled(d.vertices.empty() ? Vec3{} : d.vertices[0], s)));
  for (std::size_t i = 1; i < d.vertices.size(); ++i)
    w.vertex(t * toBullet(scaled(d.vertices[i], s)));
  const std::size_t count = d.vertices.size();
  for (std::size_t i = 0; i + 2 < d.indices.size(); i += 3) {
    const std::uint32_t a = d.indices[i], b = d.indices[i + 1], k = d.indices[i + 2];
    if (a >= count || b >= count || k >= count) continue;
    w.asGiven(base + static_cast<int>(a), base + static_cast<int>(b), base + static_cast<int>(k));
  }
}

}  // namespace

TriangleSoup PhysicsWorld::staticGeometry(std::uint32_t layerMask) const {
  Impl& s = *impl_;
  s.flush();
  std::vector<const ColliderRecord*> picked;
  for (const auto& [id, c] : s.colliders) {
    const ColliderDesc& d = c->desc;
    if (!c->inWorld || d.isTrigger || d.bodyObject != 0) continue;
    if ((static_cast<std::uint32_t>(layerBit(d.layer)) & layerMask) == 0) continue;
    picked.push_back(c.get());
  }
  std::sort(picked.begin(), picked.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });

  TriangleSoup out;
  SoupWriter w(out);
  for (const ColliderRecord* c : picked) {
    const btCollisionShape* shape = c->shape.bullet();
    const btTransform& t = c->object.getWorldTransform();
    switch (c->desc.shape.kind) {
      case ShapeKind::Box:
        writeBox(*static_cast<const btBoxShape*>(shape), t, w);
        break;
      case ShapeKind::Sphere:
        writeRound(static_cast<const btSphereShape*>(shape)->getRadius(), 0, 1, t, w);
        break;
      case ShapeKind::Capsule: {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        writeRound(capsule->getRadius(), capsule->getHalfHeight(), capsule->getUpAxis(), t, w);
        break;
      }
      case ShapeKind::Mesh:
        if (!c->desc.shape.vertices.empty()) writeMesh(*c, w);
        break;
    }
  }
  return out;
}

}  // namespace platform::physics
