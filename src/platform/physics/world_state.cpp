#include "platform/physics/world_state.h"

#include <algorithm>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/proxy_bits.h"

namespace platform::physics {

namespace {

// Finds the overlapping pairs of two broadphase trees at once, as Bullet's own deferred mode
// does: one walk of both trees instead of one search per new leaf.
struct TreePairs final : btDbvt::ICollide {
  explicit TreePairs(btOverlappingPairCache& cache) : cache(cache) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    auto* pa = static_cast<btBroadphaseProxy*>(a->data);
    auto* pb = static_cast<btBroadphaseProxy*>(b->data);
    if (pa != pb) cache.addOverlappingPair(pa, pb);
  }
  btOverlappingPairCache& cache;
};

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
  if (c.inWorld || c.queued) return;
  c.queued = true;
  queued.push_back(c.id);
}

void PhysicsWorld::Impl::enter(ColliderRecord& c) {
  c.queued = false;
  if (c.dirty || c.shape.scale() != absolute(c.pose.scale)) applyPose(c);
  world.addCollisionObject(&c.object, layerBit(c.desc.layer), roleBits(c.desc));
  c.inWorld = true;
  markContactsStale(c);
}

void PhysicsWorld::Impl::withdraw(ColliderRecord& c) {
  c.queued = false;  // its place in the queue is skipped
  if (!c.inWorld) return;
  world.removeCollisionObject(&c.object);
  c.inWorld = false;
}

void PhysicsWorld::Impl::reinsert(ColliderRecord& c) {
  if (!c.inWorld && !c.queued) return;
  withdraw(c);
  insert(c);
}

void PhysicsWorld::Impl::applyPose(ColliderRecord& c) {
  c.dirty = false;
  c.object.setWorldTransform(worldTransform(c.pose, c.desc.shape.center));
  if (c.shape.scale() != absolute(c.pose.scale)) {
    // A new shape may change the pair's collision algorithm, which Bullet picks when the
    // pair is made: drop the pairs and let the broadphase make them again.
    const bool wasIn = c.inWorld || c.queued;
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
  if (!queued.empty()) enterQueued();
  rebuildGrownTrees();
}

void PhysicsWorld::Impl::enterQueued() {
  // The queue can hold a whole level. Its colliders go into the tree of moving leaves
  // without looking for pairs, the tree is rebuilt once, and then one walk finds every pair
  // the new leaves make, among themselves and with the resting tree.
  broadphase.m_deferedcollide = true;
  for (const ColliderId id : queued) {
    if (ColliderRecord* c = find(id); c != nullptr && c->queued) enter(*c);
  }
  queued.clear();
  broadphase.m_deferedcollide = false;
  btDbvt& moving = broadphase.m_sets[0];
  if (moving.m_root == nullptr) return;
  rebuildGrownTrees();
  TreePairs pairs(*broadphase.m_paircache);
  moving.collideTTpersistentStack(moving.m_root, moving.m_root, pairs);
  if (btDbvt& resting = broadphase.m_sets[1]; resting.m_root != nullptr)
    moving.collideTTpersistentStack(moving.m_root, resting.m_root, pairs);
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
  // Bullet finishes each branch of at most this many leaves bottom up, in time cubic in
  // their number (its default of 128 costs tens of milliseconds for a level's colliders);
  // small branches keep the rebuild close to n log n.
  constexpr int kBottomUpLeaves = 8;
  for (int i = 0; i < 2; ++i) {
    btDbvt& tree = broadphase.m_sets[i];
    int& base = leavesAtRebuild[i];
    base = std::min(base, tree.m_leaves);
    if (tree.m_leaves - base < std::max(kMinGrowth, base / 4)) continue;
    tree.optimizeTopDown(kBottomUpLeaves);
    base = tree.m_leaves;
  }
}

}  // namespace platform::physics
