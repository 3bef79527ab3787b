#pragma once
// Collision geometry, trigger contacts and scene queries. There are no dynamics: game code
// moves colliders with setPose, and a step only finds which trigger pairs touch.
//
// Trigger contacts
// - A pair reports only if at least one side is a trigger and at least one side has a
//   bodyObject. Static geometry never fires a trigger, so a trigger lying on the floor and
//   two static triggers stay quiet; two non-triggers never report (nothing responds here).
// - Colliders with the same non-zero bodyObject are parts of one body and never report
//   each other.
// - Enter is reported in the step an overlap starts, Stay in every later step while it
//   lasts (not in the Enter step), Leave in the first step it is gone. Touching counts as
//   overlapping. Mesh against mesh never touches.
// - A disabled or removed collider drops its pairs silently (no Leave); enabling it again
//   gives a fresh Enter if it still overlaps. setIgnoreCollision drops the pair silently
//   too, and un-ignoring gives a fresh Enter. A pair that stops qualifying because of
//   setBodyObject ends with a Leave, as if it had moved apart.
// - Each step delivers all Leave events, then all Enter, then all Stay, each group sorted
//   by (a, b). Leave first lets a collider that crossed from one zone into the next end the
//   old zone before it starts the new one.
// - The callback may add, remove, enable, disable, move or ignore colliders and run
//   queries. Once a collider is removed or disabled, or a pair ignored, no further events
//   of that step involving it are delivered. Calling step from the callback does nothing.
//
// Queries
// - layerMask tests 1 << layer. Disabled colliders are never hit; triggers are hit unless
//   setQueriesHitTriggers(false).
// - A ray or sphere that starts inside a collider does not hit that collider.
// - Directions need not be normalised; a zero direction hits nothing. An infinite
//   maxDistance is fine.
//
// Pose changes are cheap: moved colliders are handed to Bullet just before the next step
// or query. Same calls in the same order give the same events and hits on every run.
// Not thread-safe, queries included (they flush pending moves).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/physics_types.h"

namespace platform::physics {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(PhysicsWorld&&) noexcept;
  PhysicsWorld& operator=(PhysicsWorld&&) noexcept;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  ColliderId add(const ColliderDesc& desc, const Pose& pose);
  // Unknown ids are ignored by every call below.
  void remove(ColliderId id);
  void setPose(ColliderId id, const Pose& pose);
  void setEnabled(ColliderId id, bool enabled);
  void setLayer(ColliderId id, int layer);
  void setBodyObject(ColliderId id, std::uint64_t bodyObject);
  // A new shape for a collider that stays in the world: its contacts carry on, so a pair
  // that still touches at the next step stays and one that no longer does ends with a Leave.
  void setShape(ColliderId id, const ShapeDesc& shape);
  // Contacts between the two stop; queries are unaffected.
  void setIgnoreCollision(ColliderId a, ColliderId b, bool ignore);
  void setQueriesHitTriggers(bool hit);
  bool queriesHitTriggers() const;

  void step(const std::function<void(const ContactEvent&)>& deliver);

  std::optional<RayHit> raycast(Vec3 origin, Vec3 dir, float maxDistance,
                                std::uint32_t layerMask = kDefaultRaycastLayers) const;
  // The same among what the filter lets through: solids only, or none of one body's parts.
  std::optional<RayHit> raycast(Vec3 origin, Vec3 dir, float maxDistance,
                                const ShapeFilter& filter) const;
  // One hit per collider (its nearest), in Bullet's traversal order, which is not sorted by
  // distance but is the same from run to run.
  std::vector<RayHit> raycastAll(Vec3 origin, Vec3 dir, float maxDistance,
                                 std::uint32_t layerMask = kDefaultRaycastLayers) const;
  // distance is how far the sphere's center travels; point lies on the hit surface.
  std::optional<RayHit> sphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance,
                                   std::uint32_t layerMask = kDefaultRaycastLayers) const;
  // True if anything lies on the segment; hit (optional) gets the hit nearest to `from`.
  bool linecast(Vec3 from, Vec3 to, std::uint32_t layerMask = kDefaultRaycastLayers,
                RayHit* hit = nullptr) const;
  // The first collider a capsule meets when swept along dir; distance is how far its center
  // travels, point lies on the hit surface and the normal faces the capsule. Like the sphere
  // cast it does not hit what it starts in, and it stops up to a millimetre short (the sweep
  // converges on the contact), so a mover keeping a gap of more than that never starts in
  // contact.
  std::optional<RayHit> capsuleCast(const Capsule& capsule, Vec3 dir, float maxDistance,
                                    const ShapeFilter& filter = {}) const;
  // Every collider within `margin` of the capsule (overlapping ones included), with the
  // closest points; a mesh gives one entry per triangle near the capsule. Clears `out` first.
  // The order is the broadphase's, the same from run to run.
  void capsuleContacts(const Capsule& capsule, float margin, const ShapeFilter& filter,
                       std::vector<ShapeContact>& out) const;

  // World-space box around the collider as posed now (empty at the origin for unknown ids).
  Bounds bounds(ColliderId id) const;
  // Box around every enabled collider, triggers included; nullopt when none is enabled.
  std::optional<Bounds> worldBounds() const;
  // Triangles of every enabled, solid collider without a bodyObject whose layer is in the
  // mask, in id order: boxes as 12 triangles, meshes as given (scaled and placed), spheres
  // and capsules as a coarse closed hull around the shape. Level scenery for the navigation
  // mesh builder; moving bodies and triggers stay out of it.
  TriangleSoup staticGeometry(std::uint32_t layerMask = kAllLayers) const;
  // Current description (enabled, layer and bodyObject follow the setters); valid until the
  // collider is removed. Null for unknown ids.
  const ColliderDesc* desc(ColliderId id) const;
  std::size_t colliderCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::physics
