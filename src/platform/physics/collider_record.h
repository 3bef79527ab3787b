#pragma once
// Platform-internal: everything the world keeps for one collider. Records live on the
// heap so the btCollisionObject inside stays put while Bullet points at it.

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <vector>

#include "platform/physics/collider_shape.h"
#include "platform/physics/physics_types.h"

namespace platform::physics {

struct ColliderRecord {
  ColliderRecord(ColliderId id_, const ColliderDesc& desc_, const Pose& pose_)
      : id(id_), desc(desc_), pose(pose_), shape(desc_.shape, pose_.scale) {}

  ColliderId id;
  ColliderDesc desc;  // enabled, layer and bodyObject follow the setters
  Pose pose;
  ColliderShape shape;
  btCollisionObject object;
  bool inWorld = false;  // added to the Bullet world (enabled)
  bool queued = false;   // enabled, entering the Bullet world at the next flush
  bool dirty = false;    // pose not yet handed to Bullet
  // Pose, shape, world membership or ignore list changed since the last step, so its pairs'
  // contacts must be found again; pairs of two unchanged colliders keep last step's.
  bool contactsStale = false;
  std::vector<ColliderId> ignored;  // partners of setIgnoreCollision, both sides record it
};

inline ColliderRecord* colliderOf(const btCollisionObject* o) {
  return static_cast<ColliderRecord*>(o->getUserPointer());
}

}  // namespace platform::physics
