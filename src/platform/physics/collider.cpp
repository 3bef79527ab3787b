/*
 * Turns collider components into shape descriptions and tells the physics system when they come,
 * go or change. Enabling attaches a collider, disabling detaches it, and the hook set in
 * describe() runs refreshShape(), which does both in turn. Each concrete collider answers
 * shapeDesc() with a fresh description built from its current fields, and the debug outline is
 * drawn from that same description. The physics system is looked up again for each call, and the
 * call is skipped when the engine has none. Rigidbody has no shape of its own and only asks for
 * its object's bodies to be refreshed.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/asset_library.h"
#include "platform/assets/asset_path.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/debug_draw/debug_draw.h"
#include "platform/physics/physics_system.h"

namespace platform {

namespace {

// Null when the engine has no physics system, so callers test the result before using it.
PhysicsSystem* physicsOf(const Component& c) { return c.engine().system<PhysicsSystem>(); }

physics::ShapeDesc baseShape(physics::ShapeKind kind, const Vec3& center) {
  physics::ShapeDesc d;
  d.kind = kind;
  d.center = center;
  return d;
}

// Replaces the vertices but appends the indices, which are not shifted, so the description must
// come in without triangles. An index of -1 is stored as 4294967295.
void appendTriangles(physics::ShapeDesc& d, const std::vector<Vec3>& vertices,
                     const std::vector<int>& indices) {
  d.vertices = vertices;
  d.indices.reserve(indices.size());
  // A negative index becomes one out of range, which drops its triangle.
  for (const int i : indices) d.indices.push_back(static_cast<std::uint32_t>(i));
}

// A selected collider's outline in the play mode: triggers green, solid shapes white.
void drawOutline(const Collider& c, DebugDraw& draw) {
  const physics::ShapeDesc d = c.shapeDesc();
  const GameObject& o = c.gameObject();
  const Color color = c.isTrigger ? Color{0.3f, 1, 0.45f, 1} : Color{1, 1, 1, 1};
  const Vec3 s = o.lossyScale();
  // A sphere stays round under uneven scale by taking the largest absolute factor: a scale of (1,
  // -3, 2) multiplies the radius by 3.
  const float roundScale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  if (d.kind == physics::ShapeKind::Box) {
    // The bits of i choose the signs of x, y and z: corner 5 (binary 101) is +x, -y, +z. The
    // offset is applied in local space, so the box turns and scales with its object.
    const auto corner = [&](int i) {
      const Vec3 h = d.halfExtents;
      return o.transformPoint(d.center +
                              Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    };
    // Joins a corner to those with one more bit set, which draws the 12 edges once each: corner 0
    // starts three lines, corner 7 none.
    for (int i = 0; i < 8; ++i)
      for (int bit = 1; bit < 8; bit <<= 1)
        if (!(i & bit)) draw.line(corner(i), corner(i | bit), color);
  } else if (d.kind == physics::ShapeKind::Sphere) {
    draw.wireSphere(o.transformPoint(d.center), d.radius * roundScale, color);
  } else if (d.kind == physics::ShapeKind::Capsule) {
    Vec3 axis;
    (d.axis == 0 ? axis.x : d.axis == 2 ? axis.z : axis.y) = 1;
    // The height includes both round caps. Height 2 with radius 0.5 puts the cap centres 0.5 from
    // the middle; a height below twice the radius gives 0, and the capsule is drawn as a sphere.
    const float half = std::max(0.0f, d.height * 0.5f - d.radius);
    const Vec3 top = o.transformPoint(d.center + axis * half);
    const Vec3 bottom = o.transformPoint(d.center - axis * half);
    const float r = d.radius * roundScale;
    draw.wireSphere(top, r, color);
    draw.wireSphere(bottom, r, color);
    // Four lines along the sides, at right angles round the axis.
    const Vec3 along = length(top - bottom) > 1e-5f ? normalized(top - bottom) : o.up();
    // This cross product vanishes when the capsule lies along forward, and normalizing it would
    // then fail, so the right axis takes over.
    Vec3 side = cross(along, Vec3::forward());
    if (length(side) < 1e-4f) side = cross(along, Vec3::right());
    side = normalized(side) * r;
    // Already has length r, because along is a unit vector at right angles to side.
    const Vec3 other = cross(along, side);
    for (const Vec3& offset : {side, -side, other, -other})
      draw.line(top + offset, bottom + offset, color);
  }
}

}  // namespace

// ---- Collider -------------------------------------------------------------------------

void Collider::onEnable() {
  if (PhysicsSystem* p = physicsOf(*this)) p->attach(*this);
}

void Collider::onDisable() {
  if (PhysicsSystem* p = physicsOf(*this)) p->detach(*this);
}

void Collider::onDestroy() {
  if (PhysicsSystem* p = physicsOf(*this)) {
    // Detaching comes first, so the collider is given up before the system hears that it is
    // destroyed.
    p->detach(*this);
    p->colliderDestroyed(*this);
  }
}

// Does nothing for a collider outside the world: its new field values are read when shapeDesc() is
// next called.
void Collider::refreshShape() {
  PhysicsSystem* p = physicsOf(*this);
  if (p == nullptr || !inWorld()) return;
  p->detach(*this);
  p->attach(*this);
}

// Unlike refreshShape(), this neither detaches the collider nor checks inWorld() first; both
// matters are left to reshape().
void Collider::updateShape() {
  if (PhysicsSystem* p = physicsOf(*this)) p->reshape(*this);
}

// ---- shapes ---------------------------------------------------------------------------

physics::ShapeDesc BoxCollider::shapeDesc() const {
  physics::ShapeDesc d = baseShape(physics::ShapeKind::Box, center);
  // The field holds full edge lengths: a size of (2, 1, 4) gives half extents (1, 0.5, 2).
  d.halfExtents = size * 0.5f;
  return d;
}

void BoxCollider::describe(ClassBuilder<BoxCollider>& b) {
  b.drawSelected([](const Collider& c, DebugDraw& d) { drawOutline(c, d); })
      .fieldsChanged([](Collider& c) { c.refreshShape(); })
      .field("center", &Collider::center)
      .field("size", &BoxCollider::size)
      .field("isTrigger", &Collider::isTrigger);
}

physics::ShapeDesc SphereCollider::shapeDesc() const {
  physics::ShapeDesc d = baseShape(physics::ShapeKind::Sphere, center);
  d.radius = radius;
  return d;
}

void SphereCollider::describe(ClassBuilder<SphereCollider>& b) {
  b.drawSelected([](const Collider& c, DebugDraw& d) { drawOutline(c, d); })
      .fieldsChanged([](Collider& c) { c.refreshShape(); })
      .field("center", &Collider::center)
      .field("radius", &SphereCollider::radius)
      .field("isTrigger", &Collider::isTrigger);
}

physics::ShapeDesc CapsuleCollider::shapeDesc() const {
  physics::ShapeDesc d = baseShape(physics::ShapeKind::Capsule, center);
  d.radius = radius;
  d.height = height;
  // The outline reads 0 as the x axis, 2 as z and any other value as y.
  d.axis = direction;
  return d;
}

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& b) {
  b.drawSelected([](const Collider& c, DebugDraw& d) { drawOutline(c, d); })
      .fieldsChanged([](Collider& c) { c.refreshShape(); })
      .field("center", &Collider::center)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction)
      .field("isTrigger", &Collider::isTrigger);
}

// The sources have a fixed order: a named model wins over a named mesh, and the component's own
// vertices and indices count only when both names are empty. A source that can't be found still
// returns a mesh description, just without triangles.
physics::ShapeDesc MeshCollider::shapeDesc() const {
  physics::ShapeDesc d = baseShape(physics::ShapeKind::Mesh, center);
  if (!model.empty()) {
    SceneSource* source = engine().sceneSource();
    assets::AssetLibrary* library = source != nullptr ? source->assetLibrary() : nullptr;
    if (library == nullptr) {
      engine().log().write("MeshCollider on " + gameObject().path() +
                           ": no content folder to read '" + model +
                           "' from; it collides with nothing");
      return d;
    }
    // A refused model has said why in the log once; the collider then has no triangles.
    if (const assets::Model* m = library->model(model)) {
      std::vector<Vec3> v;
      std::vector<int> i;
      m->restTriangles(v, i);
      appendTriangles(d, v, i);
    }
    return d;
  }
  if (mesh.empty()) {
    appendTriangles(d, vertices, indices);
    return d;
  }
  const SceneSource* source = engine().sceneSource();
  const SceneAssets* assets = source != nullptr ? source->assets() : nullptr;
  const MeshAsset* asset = assets != nullptr ? assets->mesh(mesh) : nullptr;
  if (asset == nullptr) {
    engine().log().write("MeshCollider on " + gameObject().path() + ": no mesh named '" + mesh +
                         "' in the scene; it collides with nothing");
    return d;
  }
  appendTriangles(d, asset->vertices, asset->indices);
  return d;
}

void MeshCollider::describe(ClassBuilder<MeshCollider>& b) {
  // No drawSelected hook here, as drawOutline() has no branch for meshes.
  b.fieldsChanged([](Collider& c) { c.refreshShape(); })
      .field("mesh", &MeshCollider::mesh)
      .field("model", &MeshCollider::model)
      .uses(FieldUse::Model)
      .field("vertices", &MeshCollider::vertices)
      .field("indices", &MeshCollider::indices)
      .field("isTrigger", &Collider::isTrigger)
      .validate(&MeshCollider::check);
}

// Returns the complaint, or an empty string when the fields are acceptable. Without a model there
// is nothing to check, and vertices given beside a model are not reported although shapeDesc()
// ignores them.
std::string MeshCollider::check(const MeshCollider& c) {
  if (c.model.empty()) return {};
  if (!c.mesh.empty()) return "names both a mesh and a model; give one";
  if (!assets::isSafeAssetPath(c.model))
    return "model \"" + c.model + "\" is not a plain path inside the content folder";
  return {};
}

physics::ShapeDesc CharacterController::shapeDesc() const {
  physics::ShapeDesc d = baseShape(physics::ShapeKind::Capsule, center);
  d.radius = radius;
  d.height = height;
  // The capsule stands along the object's local y axis; there is no direction field to change it.
  d.axis = 1;
  return d;
}

void CharacterController::describe(ClassBuilder<CharacterController>& b) {
  b.drawSelected([](const Collider& c, DebugDraw& d) { drawOutline(c, d); })
      .fieldsChanged([](Collider& c) { c.refreshShape(); })
      .field("center", &Collider::center)
      .field("radius", &CharacterController::radius)
      .field("height", &CharacterController::height);
}

// ---- Rigidbody ------------------------------------------------------------------------

void Rigidbody::awake() {
  if (PhysicsSystem* p = physicsOf(*this)) p->refreshBodies(gameObject());
}

void Rigidbody::onDestroy() {
  // The same call as in awake(): refreshBodies() is not told whether the body came or went, only
  // which object is concerned.
  if (PhysicsSystem* p = physicsOf(*this)) p->refreshBodies(gameObject());
}

void Rigidbody::describe(ClassBuilder<Rigidbody>& b) {
  b.field("isKinematic", &Rigidbody::isKinematic).field("useGravity", &Rigidbody::useGravity);
}

// Collider itself is not registered; its shared fields, such as center, are listed again in the
// describe() of the classes that offer them.
void registerPhysicsClasses(ClassRegistry& registry) {
  registry.add<BoxCollider>("BoxCollider");
  registry.add<SphereCollider>("SphereCollider");
  registry.add<CapsuleCollider>("CapsuleCollider");
  registry.add<MeshCollider>("MeshCollider");
  registry.add<Rigidbody>("Rigidbody");
  registry.add<CharacterController>("CharacterController");
}

}  // namespace platform
