#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/physics/proxy_bits.h"
#include "platform/physics/world_state.h"

namespace platform::physics {

namespace {
int clampLayer(int layer) { return std::clamp(layer, 0, kLayerCount - 1); }

bool samePose(const Pose& a, const Pose& b) {
  return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

ColliderId PhysicsWorld::add(const ColliderDesc& desc, const Pose& pose) {
  const ColliderId id = impl_->nextId++;
  auto record = std::make_unique<ColliderRecord>(id, desc, pose);
  ColliderRecord& c = *record;
  c.desc.layer = clampLayer(desc.layer);
  c.object.setCollisionShape(c.shape.bullet());
  c.object.setUserPointer(&c);
  if (desc.isTrigger) {
    c.object.setCollisionFlags(c.object.getCollisionFlags() |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  c.dirty = true;
  impl_->colliders.emplace(id, std::move(record));
  if (c.desc.enabled) {
    impl_->insert(c);
  } else {
    impl_->applyPose(c);
  }
  return id;
}

void PhysicsWorld::remove(ColliderId id) {
  ColliderRecord* c = impl_->find(id);
  if (c == nullptr) return;
  // Bullet keeps raw pointers to ignored partners: clear them on both sides.
  for (const ColliderId other : c->ignored) {
    if (ColliderRecord* o = impl_->find(other)) {
      o->object.setIgnoreCollisionCheck(&c->object, false);
      std::erase(o->ignored, id);
    }
  }
  impl_->tracker.dropCollider(id);
  impl_->withdraw(*c);
  impl_->colliders.erase(id);
}

void PhysicsWorld::setPose(ColliderId id, const Pose& pose) {
  ColliderRecord* c = impl_->find(id);
  // Objects report every change of their transform, also one that leaves the world pose as
  // it was (a freshly built level reports all of them): Bullet need not hear of those.
  if (c == nullptr || samePose(c->pose, pose)) return;
  c->pose = pose;
  if (!c->dirty) {
    c->dirty = true;
    impl_->dirty.push_back(id);
  }
}

void PhysicsWorld::setEnabled(ColliderId id, bool enabled) {
  ColliderRecord* c = impl_->find(id);
  if (c == nullptr || c->desc.enabled == enabled) return;
  c->desc.enabled = enabled;
  if (enabled) {
    impl_->insert(*c);
  } else {
    impl_->tracker.dropCollider(id);
    impl_->withdraw(*c);
  }
}

void PhysicsWorld::setLayer(ColliderId id, int layer) {
  ColliderRecord* c = impl_->find(id);
  if (c == nullptr) return;
  c->desc.layer = clampLayer(layer);
  // Layers only steer queries, which read the proxy: no need to redo the pairs.
  if (btBroadphaseProxy* proxy = c->object.getBroadphaseHandle()) {
    proxy->m_collisionFilterGroup = layerBit(c->desc.layer);
  }
}

void PhysicsWorld::setBodyObject(ColliderId id, std::uint64_t bodyObject) {
  ColliderRecord* c = impl_->find(id);
  if (c == nullptr || c->desc.bodyObject == bodyObject) return;
  c->desc.bodyObject = bodyObject;
  impl_->reinsert(*c);
}

void PhysicsWorld::setShape(ColliderId id, const ShapeDesc& shape) {
  ColliderRecord* c = impl_->find(id);
  if (c == nullptr) return;
  // Out of Bullet and back in with the new shape, which may need other pair algorithms; the
  // tracker keeps the collider's pairs, so the next step tells which still touch.
  const bool wasIn = c->inWorld || c->queued;
  impl_->withdraw(*c);
  c->desc.shape = shape;
  c->shape = ColliderShape(shape, c->pose.scale);
  c->object.setCollisionShape(c->shape.bullet());
  impl_->applyPose(*c);  // the shape's center offset may have changed
  if (wasIn) impl_->insert(*c);
}

void PhysicsWorld::setIgnoreCollision(ColliderId a, ColliderId b, bool ignore) {
  ColliderRecord* ca = impl_->find(a);
  ColliderRecord* cb = impl_->find(b);
  if (ca == nullptr || cb == nullptr || a == b) return;
  const bool ignored = std::find(ca->ignored.begin(), ca->ignored.end(), b) != ca->ignored.end();
  if (ignored == ignore) return;
  if (ignore) {
    ca->ignored.push_back(b);
    cb->ignored.push_back(a);
    impl_->tracker.dropPair(a, b);
  } else {
    std::erase(ca->ignored, b);
    std::erase(cb->ignored, a);
  }
  ca->object.setIgnoreCollisionCheck(&cb->object, ignore);
  cb->object.setIgnoreCollisionCheck(&ca->object, ignore);
  impl_->markContactsStale(*ca);
  impl_->markContactsStale(*cb);
}

void PhysicsWorld::setQueriesHitTriggers(bool hit) { impl_->queriesHitTriggers = hit; }
bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }

const ColliderDesc* PhysicsWorld::desc(ColliderId id) const {
  const ColliderRecord* c = impl_->find(id);
  return c == nullptr ? nullptr : &c->desc;
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }

}  // namespace platform::physics
