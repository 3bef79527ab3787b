#pragma once
// A scene object: name, tag, layer, active flag, place in the hierarchy, transform and
// components. Objects are made and destroyed through the Engine, which owns them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {

struct TagIndex;

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Engine& engine() const { return *engine_; }
  ObjectRef ref() const { return self_; }

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);
  // "/Parent/Child", the path level files use to name objects.
  std::string path() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  // Creation order among objects (a copy made from a template counts as made when copied).
  std::uint64_t creationSerial() const { return serial_; }
  // A stored template or an object being destroyed at the end of the frame.
  bool isTemplate() const { return template_; }
  bool destroyPending() const { return destroyPending_; }

  GameObject* parent() const { return parent_.get(); }
  const std::vector<ObjectRef>& children() const { return children_; }
  GameObject* child(std::string_view name) const;
  // This object is `root` or lies anywhere below it.
  bool isWithin(const GameObject& root) const {
    for (const GameObject* o = this; o; o = o->parent())
      if (o == &root) return true;
    return false;
  }
  void setParent(GameObject* parent, bool keepWorldPose = true);

  // ---- transform ----
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(Quat::euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setEulerAngles(const Vec3& degrees) { setRotation(Quat::euler(degrees)); }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
  void lookAt(const Vec3& worldTarget, const Vec3& up = Vec3::up());
  void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
  // Moves the object to a world position and rotation at once.
  void setPose(const Vec3& p, const Quat& q);
  // Bumped whenever this object's world pose may have changed (also through a parent).
  std::uint64_t poseVersion() const { return poseVersion_; }

  // ---- components ----
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  // Searches this object and then its descendants, depth first; inactive descendants only
  // when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && parent_.get()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const ObjectRef& c : children_) {
      const GameObject* child = c.get();
      if (!child || (!includeInactive && !child->activeInHierarchy_)) continue;
      if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  // Searches this object and then its ancestors.
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent()) {
      if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }
  // By registered class name.
  Component* getComponent(std::string_view className) const;
  template <class T>
  T* addComponent();
  Component* addComponent(std::unique_ptr<Component> c);

 private:
  friend class Engine;
  GameObject() = default;
  void markMoved();

  Engine* engine_ = nullptr;
  ObjectRef self_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool template_ = false;
  bool destroyPending_ = false;
  ObjectRef parent_;
  std::vector<ObjectRef> children_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
  std::uint64_t poseVersion_ = 1;
  bool moveQueued_ = false;
  std::uint64_t serial_ = 0;  // creation order
  // The engine's index of this tag and the object's place in it; null while untagged or a
  // template.
  TagIndex* tagIndex_ = nullptr;
  std::size_t tagSlot_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::addComponent() {
  return static_cast<T*>(addComponent(std::unique_ptr<Component>(new T())));
}

// Switches the referenced object; a reference to a destroyed object does nothing, as the
// level data's empty references do.
inline void setActive(const ObjectRef& ref, bool active) {
  if (GameObject* o = ref.get()) o->setActive(active);
}

}  // namespace platform
