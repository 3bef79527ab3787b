#include "platform/physics/world_state.h"

#include <algorithm>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/proxy_bits.h"

namespace platform::physics {

namespace {

btTransform worldTransform(const Pose& pose, const Vec3& center) {
  const Quat rotation = normalized(pose.rotation);
  const Vec3 origin = pose.position + rotation * scaled(pose.scale, center);
  return btTransform(toBullet(rotation), toBullet(origin));
}

}  // namespace

PhysicsWorld::Impl::Impl() {
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
  // Nothing moves on its own here: Bullet need not refresh every box each step.
  world.setForceUpdateAllAabbs(false);
  dispatcher.setNearCallback(&refreshChangedPairs);
  boxSphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& [id, c] : colliders) {
    if (c->inWorld) world.removeCollisionObject(&c->object);
  }
}

ColliderRecord* PhysicsWorld::Impl::find(ColliderId id) const {
  const auto it = colliders.find(id);
  return it == colliders.end() ? nullptr : it->second.get();
}

void PhysicsWorld::Impl::insert(ColliderRecord& c) {
  if (c.inWorld) return;
  if (c.dirty || c.shape.scale() != absolute(c.pose.scale)) applyPose(c);
  world.addCollisionObject(&c.object, layerBit(c.desc.layer), roleBits(c.desc));
  c.inWorld = true;
  markContactsStale(c);
}

void PhysicsWorld::Impl::withdraw(ColliderRecord& c) {
  if (!c.inWorld) return;
  world.removeCollisionObject(&c.object);
  c.inWorld = false;
}

void PhysicsWorld::Impl::reinsert(ColliderRecord& c) {
  if (!c.inWorld) return;
  withdraw(c);
  insert(c);
}

void PhysicsWorld::Impl::applyPose(ColliderRecord& c) {
  c.dirty = false;
  c.object.setWorldTransform(worldTransform(c.pose, c.desc.shape.center));
  if (c.shape.scale() != absolute(c.pose.scale)) {
    // A new shape may change the pair's collision algorithm, which Bullet picks when the
    // pair is made: drop the pairs and let the broadphase make them again.
    const bool wasIn = c.inWorld;
    withdraw(c);
    c.shape.rescale(c.desc.shape, c.pose.scale);
    c.object.setCollisionShape(c.shape.bullet());
    if (wasIn) insert(c);
    return;
  }
  if (c.inWorld) {
    world.updateSingleAabb(&c.object);
    markContactsStale(c);
  }
}

void PhysicsWorld::Impl::flush() {
  for (const ColliderId id : dirty) {
    if (ColliderRecord* c = find(id); c != nullptr && c->dirty) applyPose(*c);
  }
  dirty.clear();
  rebuildGrownTrees();
}

void PhysicsWorld::Impl::markContactsStale(ColliderRecord& c) {
  if (c.contactsStale) return;
  c.contactsStale = true;
  stale.push_back(c.id);
}

void PhysicsWorld::Impl::rebuildGrownTrees() {
  // Bullet's tree is only as good as the order its leaves arrived in: a level loaded collider
  // by collider, or colliders coming to rest one by one (Bullet then moves them from its
  // moving tree to its resting tree), leave it deep and lopsided, and every ray, move and
  // step pays for that. Rebuilding top-down once a tree has grown by a quarter keeps the
  // cost amortised.
  constexpr int kMinGrowth = 64;
  for (int i = 0; i < 2; ++i) {
    btDbvt& tree = broadphase.m_sets[i];
    int& base = leavesAtRebuild[i];
    base = std::min(base, tree.m_leaves);
    if (tree.m_leaves - base < std::max(kMinGrowth, base / 4)) continue;
    tree.optimizeTopDown();
    base = tree.m_leaves;
  }
}

}  // namespace platform::physics
