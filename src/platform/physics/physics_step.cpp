// PhysicsWorld::step: Bullet's collision detection, then the trigger events it implies.

#include "platform/physics/physics_world.h"
#include "platform/physics/proxy_bits.h"
#include "platform/physics/world_state.h"

namespace platform::physics {

namespace {

// Which side leads an event: the trigger, or the lower id when both are triggers.
PairKey orientedKey(const ColliderRecord& x, const ColliderRecord& y) {
  const bool xFirst = x.desc.isTrigger != y.desc.isTrigger ? x.desc.isTrigger : x.id < y.id;
  return xFirst ? pairKey(x.id, y.id) : pairKey(y.id, x.id);
}

bool touches(const btPersistentManifold& m) {
  for (int i = 0; i < m.getNumContacts(); ++i) {
    if (m.getContactPoint(i).getDistance() <= 0) return true;
  }
  return false;
}

class SteppingGuard {
 public:
  explicit SteppingGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~SteppingGuard() { flag_ = false; }
  SteppingGuard(const SteppingGuard&) = delete;
  SteppingGuard& operator=(const SteppingGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// Finds contacts again only for pairs with a side that changed since the last step. The
// others keep their manifolds, which still describe the unchanged poses exactly: a body
// resting in a trigger costs nothing, while Bullet alone would redo GJK and EPA for it
// every step.
void refreshChangedPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                         const btDispatcherInfo& info) {
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (pair.m_algorithm != nullptr) {
    if (!colliderOf(o0)->contactsStale && !colliderOf(o1)->contactsStale) return;
    // Manifolds keep old points and only refresh their distances; a collider that slid off
    // sideways could look touching for one more step. Start the pair afresh.
    static thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PhysicsWorld::step(const std::function<void(const ContactEvent&)>& deliver) {
  Impl& s = *impl_;
  if (s.stepping) return;
  const SteppingGuard guard(s.stepping);
  s.flush();

  // performDiscreteCollisionDetection would also refresh every collider's box; only moved
  // ones changed, and flush already handed those over.
  s.world.computeOverlappingPairs();
  // Bullet has just moved resting colliders into its resting tree, one by one.
  s.rebuildGrownTrees();
  s.dispatcher.dispatchAllCollisionPairs(s.world.getPairCache(), s.world.getDispatchInfo(),
                                         &s.dispatcher);
  for (const ColliderId id : s.stale) {
    if (ColliderRecord* c = s.find(id)) c->contactsStale = false;
  }
  s.stale.clear();

  s.touching.clear();
  const int count = s.dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold& m = *s.dispatcher.getManifoldByIndexInternal(i);
    if (!touches(m)) continue;
    s.touching.push_back(orientedKey(*colliderOf(m.getBody0()), *colliderOf(m.getBody1())));
  }

  s.events.clear();
  s.tracker.advance(s.touching, s.events);
  // The callback may remove colliders; the tracker refuses events that involve them. Step
  // refuses to nest, so the scratch list stays intact while the callback runs.
  for (std::size_t i = 0; i < s.events.size(); ++i) {
    const ContactEvent e = s.events[i];
    if (s.tracker.isDropped(e)) continue;
    deliver(e);
  }
}

}  // namespace platform::physics
