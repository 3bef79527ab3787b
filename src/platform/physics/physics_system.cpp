/*
 * Bridges the engine's objects and the collision world. A collider enters through attach, which
 * stores its world id, and leaves through detach; two maps lead from that id to the component and
 * from an object to its colliders. Before a step or a spatial query, sync pushes moved objects to
 * the world. The step's events come back by id and are sent as trigger hooks to both objects and
 * their bodies, with both sides checked again before each hook.
 */
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"

namespace platform {

namespace {

physics::Pose poseOf(const GameObject& o) { return {o.position(), o.rotation(), o.lossyScale()}; }

// Neither this object nor an ancestor is being destroyed at the end of the frame, and the
// object still takes part in the scene.
bool usable(const GameObject& o) {
  if (!o.activeInHierarchy()) return false;
  for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
    if (p->destroyPending()) return false;
  }
  return true;
}

bool hasBodyRole(const GameObject& o) {
  return o.getComponent<Rigidbody>() != nullptr || o.getComponent<CharacterController>() != nullptr;
}

void callHook(Component& c, physics::ContactKind kind, const TriggerContact& contact) {
  switch (kind) {
    case physics::ContactKind::Enter:
      c.onTriggerEnter(contact);
      break;
    case physics::ContactKind::Stay:
      c.onTriggerStay(contact);
      break;
    case physics::ContactKind::Leave:
      c.onTriggerExit(contact);
      break;
  }
}

}  // namespace

struct PhysicsSystem::Impl {
  explicit Impl(Engine& e) : engine(e) {}

  Engine& engine;
  physics::PhysicsWorld world;
  struct Entry {
    ComponentRef ref;
    Collider* collider;  // valid while the engine still resolves `ref` to it
  };
  std::unordered_map<physics::ColliderId, Entry> byId;
  // The colliders in the world per object (ObjectRef::id), so a moved object finds its own.
  std::unordered_map<std::uint64_t, std::vector<Collider*>> byObject;
  // Held by component reference, not by world id: detach leaves a pair in place and the next
  // attach applies it to the new id. One entry stands for both orders.
  std::vector<std::pair<ComponentRef, ComponentRef>> ignored;
  std::vector<ComponentRef> sendTargets;              // scratch of send()
  std::vector<physics::ShapeContact> contactScratch;  // of capsuleContacts()

  // Null unless the id is known, the engine still resolves the reference to the same address and
  // the collider still carries this id. The address is compared before it is followed, since it
  // may dangle.
  Collider* collider(physics::ColliderId id) const {
    const auto it = byId.find(id);
    if (it == byId.end() || engine.get(it->second.ref) != it->second.collider) return nullptr;
    return it->second.collider->id_ == id ? it->second.collider : nullptr;
  }

  // The low half holds the reference's first number plus one, which keeps 0 free for no object. An
  // id of 0x200000005 gives 4 as the first number and 2 as the second.
  ObjectRef object(std::uint64_t id) const {
    if (id == 0) return {};
    return ObjectRef(&engine, static_cast<std::uint32_t>(id & 0xffffffffu) - 1,
                     static_cast<std::uint32_t>(id >> 32));
  }

  // Takes the nearest object with a body role, from the collider's own upwards, or 0 for none; a
  // body nested below another therefore keeps its own colliders.
  static std::uint64_t bodyOf(const Collider& c) {
    // Level meshes are scenery: they stay static under any body.
    if (dynamic_cast<const MeshCollider*>(&c) != nullptr) return 0;
    for (const GameObject* o = &c.gameObject(); o != nullptr; o = o->parent()) {
      if (hasBodyRole(*o)) return o->ref().id();
    }
    return 0;
  }

  // Hands the world every object moved since the last step or query.
  void sync() {
    engine.drainMoved([this](GameObject& o) {
      const auto it = byObject.find(o.ref().id());
      if (it == byObject.end()) return;
      const physics::Pose pose = poseOf(o);
      for (Collider* col : it->second) {
        world.setPose(col->id_, pose);
        world.setLayer(col->id_, o.layer());
        // A move may be a new parent, and with it a new body.
        world.setBodyObject(col->id_, bodyOf(*col));
      }
    });
  }

  ComponentRef componentOf(physics::ColliderId id) const {
    const auto it = byId.find(id);
    return it != byId.end() ? it->second.ref : ComponentRef{};
  }

  RaycastHit convert(const physics::RayHit& h) const {
    return {h.point, h.distance, h.normal, componentOf(h.collider), object(h.hitObject)};
  }

  static physics::ShapeFilter filter(const ShapeQuery& q) {
    return {q.layerMask, q.solidOnly, q.ignoreBody.isNull() ? 0 : q.ignoreBody.id()};
  }

  bool live(physics::ColliderId id) const {
    const Collider* c = collider(id);
    return c != nullptr && usable(c->gameObject());
  }

  // One contact gives up to four sends: to each collider's object, and to its body where that is a
  // different object. When a character's child hitbox enters a door trigger, the door, the hitbox
  // and the character each get one.
  void deliver(const physics::ContactEvent& e) {
    if (!live(e.a) || !live(e.b)) return;
    const Collider& a = *collider(e.a);
    const Collider& b = *collider(e.b);
    const TriggerContact aboutA{a.object(), a.gameObject().tag(), a.ref()};
    const TriggerContact aboutB{b.object(), b.gameObject().tag(), b.ref()};
    // Bodies are looked up before the first hook runs, so a hook that changes parents cannot alter
    // who is told.
    const ObjectRef bodyA = object(world.desc(e.a)->bodyObject);
    const ObjectRef bodyB = object(world.desc(e.b)->bodyObject);
    send(e, a.object(), aboutB);
    if (!bodyA.isNull() && !(bodyA == a.object())) send(e, bodyA, aboutB);
    send(e, b.object(), aboutA);
    if (!bodyB.isNull() && !(bodyB == b.object())) send(e, bodyB, aboutA);
  }

  // Every component of the receiver, as long as the contact still stands: a hook may
  // disable, deactivate or destroy either side.
  void send(const physics::ContactEvent& e, ObjectRef receiver, const TriggerContact& about) {
    const GameObject* o = receiver.get();
    if (o == nullptr) return;
    // A hook may add components to the object: walk the ones it had. One scratch list
    // serves every delivery, as steps never nest.
    std::vector<ComponentRef>& targets = sendTargets;
    targets.clear();
    for (const auto& c : o->components()) targets.push_back(c->ref());
    for (const ComponentRef& ref : targets) {
      // Everything is looked up again for each component, since the hook before may have ended the
      // contact; the remaining components then hear nothing. A component that is gone by itself is
      // just skipped.
      const GameObject* r = receiver.get();
      if (r == nullptr || !usable(*r) || !live(e.a) || !live(e.b)) return;
      if (Component* c = ref.get()) callHook(*c, e.kind, about);
    }
  }

  // Puts the stored pairs into the world once attach has set the collider's id. If the other
  // collider is out of the world, the pair waits for that one's own attach.
  void applyIgnores(const Collider& c) {
    for (const auto& [x, y] : ignored) {
      if (!(x == c.ref()) && !(y == c.ref())) continue;
      const auto* other = dynamic_cast<const Collider*>((x == c.ref() ? y : x).get());
      if (other != nullptr && other->inWorld()) world.setIgnoreCollision(c.id_, other->id_, true);
    }
  }
};

PhysicsSystem::PhysicsSystem(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
PhysicsSystem::~PhysicsSystem() = default;

// The sync must come before the step, or contacts would be found at old poses.
void PhysicsSystem::fixedStep(float /*dt*/) {
  impl_->sync();
  impl_->world.step([this](const physics::ContactEvent& e) { impl_->deliver(e); });
}

void PhysicsSystem::sceneUnloading() { impl_->ignored.clear(); }

// ---- colliders ------------------------------------------------------------------------

void PhysicsSystem::attach(Collider& c) {
  if (c.inWorld()) return;
  GameObject& o = c.gameObject();
  physics::ColliderDesc d;
  d.shape = c.shapeDesc();
  d.isTrigger = c.isTrigger;
  d.layer = o.layer();
  d.object = o.ref().id();
  d.bodyObject = Impl::bodyOf(c);
  // The id must be set before applyIgnores, which passes it to the world.
  c.id_ = impl_->world.add(d, poseOf(o));
  impl_->byId[c.id_] = {c.ref(), &c};
  impl_->byObject[d.object].push_back(&c);
  impl_->applyIgnores(c);
  // A character controller is the body of the colliders below it too.
  if (dynamic_cast<CharacterController*>(&c) != nullptr) refreshBodies(o);
}

void PhysicsSystem::detach(Collider& c) {
  if (!c.inWorld()) return;
  impl_->world.remove(c.id_);
  impl_->byId.erase(c.id_);
  const auto it = impl_->byObject.find(c.object().id());
  if (it != impl_->byObject.end()) {
    std::erase(it->second, &c);
    // Empty lists are erased so that sync skips objects with no collider left in the world.
    if (it->second.empty()) impl_->byObject.erase(it);
  }
  // Reset last, because the removals above still need the old id.
  c.id_ = physics::kNoCollider;
}

void PhysicsSystem::reshape(Collider& c) {
  // Outside the world there is nothing to update, as attach reads the shape afresh.
  if (c.inWorld()) impl_->world.setShape(c.id_, c.shapeDesc());
}

void PhysicsSystem::colliderDestroyed(Collider& c) {
  // Unlike detach, which may be followed by another attach, this ends the collider for good, so
  // its ignored pairs go too.
  const ComponentRef self = c.ref();
  std::erase_if(impl_->ignored,
                [&self](const auto& p) { return p.first == self || p.second == self; });
  if (dynamic_cast<CharacterController*>(&c) != nullptr) refreshBodies(c.gameObject());
}

// Walks the whole subtree without stopping at a nested body; bodyOf finds the nearest one for each
// collider, so those keep theirs. Colliders outside the world are skipped, as attach works out
// their body.
void PhysicsSystem::refreshBodies(GameObject& object) {
  for (const auto& c : object.components()) {
    auto* col = dynamic_cast<Collider*>(c.get());
    if (col != nullptr && col->inWorld()) impl_->world.setBodyObject(col->id_, Impl::bodyOf(*col));
  }
  for (const ObjectRef& child : object.children()) {
    if (GameObject* o = child.get()) refreshBodies(*o);
  }
}

namespace {
// The ignored pair of a and b, either way round.
template <class List>
auto findPair(List& list, const Collider& a, const Collider& b) {
  return std::find_if(list.begin(), list.end(), [&](const auto& p) {
    return (p.first == a.ref() && p.second == b.ref()) ||
           (p.first == b.ref() && p.second == a.ref());
  });
}
}  // namespace

// The list is the lasting record, and the world gets the change only while both colliders are in
// it; otherwise applyIgnores brings it in on attach. Repeating a call leaves the list as it is,
// and a collider paired with itself is refused.
void PhysicsSystem::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  auto& list = impl_->ignored;
  const auto it = findPair(list, a, b);
  if (ignore && it == list.end()) list.emplace_back(a.ref(), b.ref());
  if (!ignore && it != list.end()) list.erase(it);
  if (a.inWorld() && b.inWorld()) impl_->world.setIgnoreCollision(a.id_, b.id_, ignore);
}

// Answered from the list, not from the world, so it also holds for colliders that are not
// attached.
bool PhysicsSystem::isIgnoringCollision(const Collider& a, const Collider& b) const {
  return findPair(impl_->ignored, a, b) != impl_->ignored.end();
}

void PhysicsSystem::setQueriesHitTriggers(bool hit) { impl_->world.setQueriesHitTriggers(hit); }
bool PhysicsSystem::queriesHitTriggers() const { return impl_->world.queriesHitTriggers(); }

// ---- queries --------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 dir, float maxDistance,
                                                 std::uint32_t layerMask) const {
  // Each spatial query syncs first, so an object moved since the last step is met at its new
  // place.
  impl_->sync();
  const auto hit = impl_->world.raycast(origin, dir, maxDistance, layerMask);
  if (!hit) return std::nullopt;
  return impl_->convert(*hit);
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 dir, float maxDistance,
                                                 const ShapeQuery& query) const {
  impl_->sync();
  const auto hit = impl_->world.raycast(origin, dir, maxDistance, Impl::filter(query));
  if (!hit) return std::nullopt;
  return impl_->convert(*hit);
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(Vec3 origin, Vec3 dir, float maxDistance,
                                                  std::uint32_t layerMask) const {
  impl_->sync();
  auto hits = impl_->world.raycastAll(origin, dir, maxDistance, layerMask);
  // The world's hits are not sorted by distance. Equal distances fall back to the collider id, so
  // ties have a fixed order: 3.0 with id 7 comes before 3.0 with id 9.
  std::sort(hits.begin(), hits.end(), [](const physics::RayHit& x, const physics::RayHit& y) {
    return x.distance != y.distance ? x.distance < y.distance : x.collider < y.collider;
  });
  std::vector<RaycastHit> out;
  out.reserve(hits.size());
  for (const auto& h : hits) out.push_back(impl_->convert(h));
  return out;
}

std::optional<RaycastHit> PhysicsSystem::sphereCast(Vec3 origin, float radius, Vec3 dir,
                                                    float maxDistance,
                                                    std::uint32_t layerMask) const {
  impl_->sync();
  const auto hit = impl_->world.sphereCast(origin, radius, dir, maxDistance, layerMask);
  if (!hit) return std::nullopt;
  return impl_->convert(*hit);
}

bool PhysicsSystem::linecast(Vec3 from, Vec3 to, std::uint32_t layerMask, RaycastHit* hit) const {
  impl_->sync();
  physics::RayHit h;
  if (!impl_->world.linecast(from, to, layerMask, &h)) return false;
  if (hit != nullptr) *hit = impl_->convert(h);
  return true;
}

std::optional<RaycastHit> PhysicsSystem::capsuleCast(const physics::Capsule& capsule, Vec3 dir,
                                                     float maxDistance,
                                                     const ShapeQuery& query) const {
  impl_->sync();
  const auto hit = impl_->world.capsuleCast(capsule, dir, maxDistance, Impl::filter(query));
  if (!hit) return std::nullopt;
  return impl_->convert(*hit);
}

void PhysicsSystem::capsuleContacts(const physics::Capsule& capsule, float margin,
                                    const ShapeQuery& query, std::vector<ShapeContact>& out) const {
  out.clear();
  impl_->sync();
  std::vector<physics::ShapeContact>& found = impl_->contactScratch;
  impl_->world.capsuleContacts(capsule, margin, Impl::filter(query), found);
  for (const physics::ShapeContact& c : found)
    out.push_back({c.point, c.normal, c.separation, impl_->componentOf(c.collider),
                   impl_->object(c.hitObject)});
}

std::optional<physics::Bounds> PhysicsSystem::worldBounds() const {
  impl_->sync();
  return impl_->world.worldBounds();
}

StaticGeometry PhysicsSystem::staticGeometry(std::uint32_t layerMask) const {
  impl_->sync();
  return impl_->world.staticGeometry(layerMask);
}

// No sync is needed here: moves change poses, not the number of colliders.
std::size_t PhysicsSystem::colliderCount() const { return impl_->world.colliderCount(); }

// ---- installation ---------------------------------------------------------------------

namespace {
// Parents and children may be attached in either order, because bodyOf looks at an object's
// components and not at what is already in the world.
void attachActive(PhysicsSystem& physics, GameObject& o) {
  for (const auto& c : o.components()) {
    if (auto* col = dynamic_cast<Collider*>(c.get()); col != nullptr && col->isActiveAndEnabled()) {
      physics.attach(*col);
    }
  }
  for (const ObjectRef& child : o.children()) {
    if (GameObject* g = child.get()) attachActive(physics, *g);
  }
}
}  // namespace

PhysicsSystem& installPhysics(Engine& engine) {
  // A second call returns the installed system and attaches nothing.
  if (PhysicsSystem* existing = engine.system<PhysicsSystem>()) return *existing;
  PhysicsSystem& physics = engine.addSystem(std::make_unique<PhysicsSystem>(engine));
  // Colliders enabled before the system was added still have to enter the world, so the whole
  // scene is walked once.
  for (GameObject* root : engine.roots()) attachActive(physics, *root);
  return physics;
}

}  // namespace platform
