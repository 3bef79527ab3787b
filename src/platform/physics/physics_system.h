#pragma once
// The physics engine system: keeps a physics-world collider for every active, enabled
// collider component, steps trigger contacts in the engine's fixed steps, delivers them to
// the components of both objects, and answers the game's ray, sphere and line queries.
//
// Before every step and every query the system hands the world the objects that moved
// since the last time (the engine's moved list: a parent's move covers its children), so a
// query right after code moved an object sees the new pose.
//
// Trigger hooks (onTriggerEnter/Stay/Exit) go to every component of the trigger's object
// and of the other collider's object, and of each side's body object where that is a
// different object, with the other side's collider, object and tag. A contact whose object
// is destroyed or waiting to be destroyed at the end of the frame is not delivered, and a
// collider that is disabled, deactivated or destroyed ends its contacts without an exit.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"

namespace platform {

class Engine;
class GameObject;

// Every layer but 2, the "ignore ray" layer.
inline constexpr std::uint32_t kDefaultRaycastLayers = physics::kDefaultRaycastLayers;
inline constexpr std::uint32_t kAllLayers = physics::kAllLayers;

struct RaycastHit {
  Vec3 point;
  float distance = 0;  // along the ray; for a sphere cast, how far its center travelled
  Vec3 normal;         // unit length, facing the query
  ComponentRef collider;
  ObjectRef object;  // the collider's body's object, else the collider's own object
};

// Which colliders a shape query sees: the layers, whether triggers count (never, for a body
// moving itself), and one body whose own colliders are left out.
struct ShapeQuery {
  std::uint32_t layerMask = kDefaultRaycastLayers;
  bool solidOnly = false;
  ObjectRef ignoreBody;
};

// A collider near a query shape (see capsuleContacts).
struct ShapeContact {
  Vec3 point;            // on the collider's surface
  Vec3 normal;           // unit length, from the collider toward the query shape
  float separation = 0;  // the gap between the two; negative while they overlap
  ComponentRef collider;
  ObjectRef object;  // the collider's body's object, else the collider's own object
};

// World-space triangles, three indices per triangle, fronts facing out.
using StaticGeometry = physics::TriangleSoup;

class PhysicsSystem final : public EngineSystem {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  void fixedStep(float dt) override;
  void sceneUnloading() override;

  // ---- queries (all see objects moved earlier in the same frame) ----
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Nearest hit. Rays starting inside a collider do not hit that collider.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 dir, float maxDistance = kInfinity,
                                    std::uint32_t layerMask = kDefaultRaycastLayers) const;
  // The nearest among what the query lets through (solids only, none of one body's parts).
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 dir, float maxDistance,
                                    const ShapeQuery& query) const;
  // One hit per collider, nearest first (ties by the order colliders entered the world).
  std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 dir, float maxDistance = kInfinity,
                                     std::uint32_t layerMask = kDefaultRaycastLayers) const;
  std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 dir,
                                       float maxDistance = kInfinity,
                                       std::uint32_t layerMask = kDefaultRaycastLayers) const;
  // True if anything lies between the points; `hit` gets the one nearest to `from`.
  bool linecast(Vec3 from, Vec3 to, std::uint32_t layerMask = kDefaultRaycastLayers,
                RaycastHit* hit = nullptr) const;
  // A y-standing capsule swept from its center along dir: the first collider it meets
  // (distance is how far the center travels). What it starts in is not hit, and it stops up
  // to a millimetre short of the contact.
  std::optional<RaycastHit> capsuleCast(const physics::Capsule& capsule, Vec3 dir,
                                        float maxDistance, const ShapeQuery& query = {}) const;
  // The colliders within `margin` of the capsule, overlapping ones included, with their
  // closest points (one per triangle for meshes). Clears `out` first.
  void capsuleContacts(const physics::Capsule& capsule, float margin, const ShapeQuery& query,
                       std::vector<ShapeContact>& out) const;

  // Stops trigger contacts between the two colliders (queries still see both). Kept while
  // either collider is disabled and re-enabled; forgotten when one is destroyed.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool isIgnoringCollision(const Collider& a, const Collider& b) const;
  // Whether queries hit trigger volumes (default true).
  void setQueriesHitTriggers(bool hit);
  bool queriesHitTriggers() const;

  // Box around every collider in the world, triggers included; nullopt when there is none.
  std::optional<physics::Bounds> worldBounds() const;
  // Solid colliders without a body on the layers of the mask, as triangles: the scenery the
  // navigation mesh is built from.
  StaticGeometry staticGeometry(std::uint32_t layerMask = kAllLayers) const;
  // Colliders in the world now.
  std::size_t colliderCount() const;

  // ---- called by the collider and body components ----
  void attach(Collider& collider);
  void detach(Collider& collider);
  // The collider's shape fields changed: the world takes the new shape and keeps the
  // collider's contacts (Collider::updateShape).
  void reshape(Collider& collider);
  // The collider is gone for good: its ignored pairs are forgotten.
  void colliderDestroyed(Collider& collider);
  // A body role appeared on or left this object: its subtree's colliders find their body
  // again.
  void refreshBodies(GameObject& object);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Adds the physics system to the engine (once; a second call returns the first) and puts
// every collider already active into its world.
PhysicsSystem& installPhysics(Engine& engine);

}  // namespace platform
