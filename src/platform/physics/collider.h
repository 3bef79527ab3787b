#pragma once
// Collider components and the body roles. A collider is in the physics world while it is
// enabled and its object is active in the hierarchy; its size follows the object's lossy
// scale and its layer is the object's layer. A collider belongs to the nearest Rigidbody or
// CharacterController on its object or an ancestor (its body): only colliders with a body
// make trigger volumes report, and hits on them name the body's object. See
// docs/physics.md.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_types.h"

namespace platform {

class PhysicsSystem;

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center;  // in the object's local (scaled) frame

  // The shape as the physics world takes it, before the object's pose and scale.
  virtual physics::ShapeDesc shapeDesc() const = 0;
  // Call after changing fields of an enabled collider: the collider leaves the world and
  // comes back with the new shape (its contacts end silently and start afresh).
  void refreshShape();
  // The same for a collider that moves through the level changing its size (a character
  // crouching): it stays in the world, so its trigger contacts carry on; a pair that no
  // longer touches at the next step ends with an exit.
  void updateShape();
  // True while the collider is in the physics world.
  bool inWorld() const { return id_ != physics::kNoCollider; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsSystem;
  physics::ColliderId id_ = physics::kNoCollider;
};

class BoxCollider final : public Collider {
 public:
  Vec3 size{1, 1, 1};
  physics::ShapeDesc shapeDesc() const override;
  static void describe(ClassBuilder<BoxCollider>& b);
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  physics::ShapeDesc shapeDesc() const override;
  static void describe(ClassBuilder<SphereCollider>& b);
};

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // caps included
  int direction = 1;    // axis: 0 x, 1 y, 2 z
  physics::ShapeDesc shapeDesc() const override;
  static void describe(ClassBuilder<CapsuleCollider>& b);
};

// Static scenery: a mesh asset of the scene by name, or the inline triangles when `mesh` is
// empty. It never takes a body role, even under a Rigidbody.
// Its triangles come from one of three places: a mesh of the scene's assets (`mesh`), the
// rest pose of a model file (`model`, "models/wall.glb", in the object's frame), or its own
// `vertices` and `indices`.
class MeshCollider final : public Collider {
 public:
  std::string mesh;
  std::string model;
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle
  physics::ShapeDesc shapeDesc() const override;
  static void describe(ClassBuilder<MeshCollider>& b);
  static std::string check(const MeshCollider& c);
};

// The body role. There are no dynamics: the object moves only when code moves it.
class Rigidbody final : public Component {
 public:
  bool isKinematic = true;
  bool useGravity = true;

  void awake() override;
  void onDestroy() override;
  static void describe(ClassBuilder<Rigidbody>& b);
};

// A capsule standing along y that is also the body role of its object.
class CharacterController final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  physics::ShapeDesc shapeDesc() const override;
  static void describe(ClassBuilder<CharacterController>& b);
};

// BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, Rigidbody, CharacterController.
void registerPhysicsClasses(ClassRegistry& registry);

}  // namespace platform
