#pragma once
// Platform-internal: the state behind PhysicsWorld, shared by the files that implement
// its lifecycle, step and queries.

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/collider_record.h"
#include "platform/physics/contact_pair_filter.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/physics_world.h"

namespace platform::physics {

// Step's near callback: Bullet's, skipped for pairs whose colliders have not changed.
void refreshChangedPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                         const btDispatcherInfo& info);

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  ColliderRecord* find(ColliderId id) const;

  // Into the Bullet world at the next flush, with the pose it has then. A level's colliders
  // thus enter together, and the tree they make is rebuilt as it grows instead of being
  // grown one leaf at a time into a deep, lopsided one.
  void insert(ColliderRecord& c);
  void withdraw(ColliderRecord& c);  // out of it (or out of the queue); Bullet forgets its pairs
  void enter(ColliderRecord& c);     // a queued collider into the Bullet world now
  void enterQueued();
  // Re-adding makes the broadphase filter the collider's pairs again.
  void reinsert(ColliderRecord& c);
  // Hands one collider's pose (and a changed scale) to Bullet.
  void applyPose(ColliderRecord& c);
  // Hands every moved collider, then every queued one, to Bullet; called before each step
  // and query.
  void flush();
  // Queues the collider's pairs for fresh contacts at the next step.
  void markContactsStale(ColliderRecord& c);
  // Rebuilds a broadphase tree that has grown a lot since it was last built.
  void rebuildGrownTrees();

  // Bullet's pieces, in construction order. Bullet's default configuration sends a sphere
  // against a box through general GJK and EPA; its closed-form sphere-box test gives the
  // same rounded-box answer for a fraction of the cost, and such pairs (a body's sphere in a
  // box-shaped zone) are the most common trigger contact.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
  btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  ContactPairFilter pairFilter;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};

  std::unordered_map<ColliderId, std::unique_ptr<ColliderRecord>> colliders;
  ColliderId nextId = 1;
  std::vector<ColliderId> dirty;
  std::vector<ColliderId> queued;   // waiting to enter the Bullet world, in order
  std::vector<ColliderId> stale;    // colliders with contactsStale set
  int leavesAtRebuild[2] = {0, 0};  // per broadphase tree
  ContactTracker tracker;
  bool queriesHitTriggers = true;
  bool stepping = false;

  // Scratch kept between steps so a step does not allocate once warmed up.
  std::vector<PairKey> touching;
  std::vector<ContactEvent> events;
};

}  // namespace platform::physics
