#pragma once
// Platform-internal: what a broadphase proxy carries, so the pair filter and the query
// filters decide without touching the collider record (only a query that skips one body's
// parts reads the record of a body's collider). The group holds the collider's
// layer bit; the mask holds its role bits. Neither is used the way Bullet's default
// filter would use it: both filters here are custom.

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

#include <cstdint>

#include "platform/physics/collider_record.h"
#include "platform/physics/physics_types.h"

namespace platform::physics {

constexpr int kRoleTrigger = 1;
constexpr int kRoleBody = 2;

inline int roleBits(const ColliderDesc& d) {
  return (d.isTrigger ? kRoleTrigger : 0) | (d.bodyObject != 0 ? kRoleBody : 0);
}
inline int layerBit(int layer) { return static_cast<int>(1u << layer); }

// Queries: layer in the mask, triggers only when asked for, and none of one body's parts
// when told to skip them.
struct QueryFilter {
  std::uint32_t layerMask = kAllLayers;
  bool hitTriggers = true;
  std::uint64_t ignoreBody = 0;

  bool accepts(const btBroadphaseProxy* proxy) const {
    if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask) == 0) {
      return false;
    }
    if (!hitTriggers && (proxy->m_collisionFilterMask & kRoleTrigger) != 0) return false;
    if (ignoreBody == 0 || (proxy->m_collisionFilterMask & kRoleBody) == 0) return true;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return colliderOf(object)->desc.bodyObject != ignoreBody;
  }
};

}  // namespace platform::physics
