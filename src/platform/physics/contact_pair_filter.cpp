/*
 * Compares the role bits that both proxies carry in their filter masks first, and reads the
 * collider records only when both sides are bodies.
 */
#include "platform/physics/contact_pair_filter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "platform/physics/collider_record.h"
#include "platform/physics/proxy_bits.h"

namespace platform::physics {

bool ContactPairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                btBroadphaseProxy* p1) const {
  const int r0 = p0->m_collisionFilterMask, r1 = p1->m_collisionFilterMask;
  // The bits are joined over both sides, so a trigger that is itself a body also passes against a
  // collider with neither role.
  if (((r0 | r1) & (kRoleTrigger | kRoleBody)) != (kRoleTrigger | kRoleBody)) return false;
  if ((r0 & r1 & kRoleBody) == 0) return true;
  const auto* c0 = colliderOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const auto* c1 = colliderOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  return c0->desc.bodyObject != c1->desc.bodyObject;
}

}  // namespace platform::physics
