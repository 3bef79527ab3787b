/*
 * Keeps an object's place in the hierarchy, its pose and its active flag, and tells the engine
 * about changes that its indexes, moved queue or component hooks depend on. Only local position,
 * rotation and scale are stored; world values are computed through the parent chain on each call.
 * Setters for world values therefore convert into the parent's space first, and pose changes end
 * in markMoved, which reaches the whole subtree.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"

namespace platform {

GameObject* ObjectRef::get() const { return engine_ ? engine_->get(*this) : nullptr; }
Component* ComponentRef::get() const { return engine_ ? engine_->get(*this) : nullptr; }

void GameObject::setName(std::string name) {
  // The index call gets only the object, so the old entry has to go while name_ still holds the
  // old name.
  engine_->indexName(*this, false);
  name_ = std::move(name);
  engine_->indexName(*this, true);
}

void GameObject::setTag(std::string tag) {
  engine_->indexTag(*this, false);
  tag_ = std::move(tag);
  engine_->indexTag(*this, true);
}

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) return;
  layer_ = layer;
  markMoved();  // physics picks up layer changes with the pose
}

std::string GameObject::path() const {
  std::string p = "/" + name_;
  // Built from the leaf upwards: "/Leaf", then "/Child/Leaf", then "/Root/Child/Leaf".
  for (const GameObject* o = parent(); o; o = o->parent()) p = "/" + o->name_ + p;
  return p;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // While a scene is being built its creation runs afterwards; templates never run.
  if (engine_->buildingScene() || template_) return;
  if (engine_->observer_.activeChanged) engine_->observer_.activeChanged(*this, active);
  const GameObject* p = parent();
  engine_->propagateActive(*this, p ? p->activeInHierarchy_ : true);
}

GameObject* GameObject::child(std::string_view name) const {
  // Searches direct children only, inactive ones included; the first to have joined wins when
  // names repeat.
  for (const ObjectRef& c : children_)
    if (GameObject* o = c.get(); o && o->name_ == name) return o;
  return nullptr;
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
  if (parent == this->parent()) return;
  for (GameObject* p = parent; p; p = p->parent())
    if (p == this) return;  // would make a cycle
  // Read before the parent changes, since both are computed through the current parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  if (GameObject* old = this->parent()) {
    auto& siblings = old->children_;
    std::erase(siblings, self_);
  }
  parent_ = parent ? parent->ref() : ObjectRef{};
  if (parent) parent->children_.push_back(self_);
  ++engine_->hierarchyVersion_;
  if (keepWorldPose) {
    // Position and rotation are kept but the local scale is not adjusted, so world size can change
    // under a scaled parent.
    setPose(worldPos, worldRot);
  } else {
    markMoved();
  }
  if (!engine_->buildingScene() && !template_)
    engine_->propagateActive(*this, parent ? parent->activeInHierarchy_ : true);
}

void GameObject::markMoved() {
  ++poseVersion_;
  engine_->queueMoved(*this);
  // Descendants' world poses derive from this one, so they count as moved too.
  for (const ObjectRef& c : children_)
    if (GameObject* o = c.get()) o->markMoved();
}

void GameObject::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  markMoved();
}
void GameObject::setLocalRotation(const Quat& q) {
  localRotation_ = normalized(q);
  markMoved();
}
void GameObject::setLocalScale(const Vec3& s) {
  localScale_ = s;
  markMoved();
}

Vec3 GameObject::position() const {
  const GameObject* p = parent();
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat GameObject::rotation() const {
  const GameObject* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

Vec3 GameObject::lossyScale() const {
  const GameObject* p = parent();
  return p ? scaled(p->lossyScale(), localScale_) : localScale_;
}

Vec3 GameObject::transformPoint(const Vec3& local) const {
  // Scale, then rotation, then offset: at position (10,0,0) with scale 2 and no rotation, local
  // (1,0,0) becomes (12,0,0).
  return position() + rotation() * scaled(lossyScale(), local);
}

Vec3 GameObject::inverseTransformPoint(const Vec3& world) const {
  const Vec3 s = lossyScale();
  const Vec3 v = rotation().inverse() * (world - position());
  // Undoes transformPoint in reverse order. An axis scaled to zero cannot be inverted and yields 0
  // instead of a division by zero.
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

void GameObject::setPosition(const Vec3& p) {
  const GameObject* par = parent();
  localPosition_ = par ? par->inverseTransformPoint(p) : p;
  markMoved();
}

void GameObject::setRotation(const Quat& q) {
  const GameObject* par = parent();
  localRotation_ = normalized(par ? par->rotation().inverse() * q : q);
  markMoved();
}

void GameObject::setPose(const Vec3& p, const Quat& q) {
  const GameObject* par = parent();
  localPosition_ = par ? par->inverseTransformPoint(p) : p;
  localRotation_ = normalized(par ? par->rotation().inverse() * q : q);
  markMoved();
}

void GameObject::lookAt(const Vec3& worldTarget, const Vec3& up) {
  const Vec3 dir = worldTarget - position();
  // A target at the object's own position gives no direction, so the rotation stays as it is.
  if (length(dir) < 1e-6f) return;
  setRotation(Quat::lookRotation(dir, up));
}

Component* GameObject::getComponent(std::string_view className) const {
  for (const auto& c : components_)
    if (!c->destroyed_ && c->className() == className) return c.get();
  return nullptr;
}

Component* GameObject::addComponent(std::unique_ptr<Component> c) {
  // Taken first because attach receives the owning pointer by reference and may empty it.
  Component* raw = c.get();
  engine_->attach(*this, c);
  return raw;
}

}  // namespace platform
