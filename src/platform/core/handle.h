#pragma once
// Generational handles to scene objects and components. A handle stays safe to hold
// across frames: once its target is destroyed the slot's generation moves on and the
// handle reads as empty, the way references to destroyed objects read as null in the
// engines the game was written for.

#include <cstdint>
#include <functional>

namespace platform {

class Engine;
class GameObject;
class Component;

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(Engine* engine, std::uint32_t index, std::uint32_t generation)
      : engine_(engine), index_(index), generation_(generation) {}

  GameObject* get() const;
  GameObject* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const {
    return engine_ == o.engine_ && index_ == o.index_ && generation_ == o.generation_;
  }
  // True when the handle was never set (as opposed to set but since destroyed).
  bool isNull() const { return engine_ == nullptr; }
  std::uint32_t index() const { return index_; }
  std::uint32_t generation() const { return generation_; }
  // A stable number for this handle, unique within a run (used as an opaque id by
  // systems that must not hold engine types, such as the physics world).
  std::uint64_t id() const {
    return engine_ ? (std::uint64_t{generation_} << 32) | (index_ + 1) : 0;
  }

 private:
  Engine* engine_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(Engine* engine, std::uint32_t index, std::uint32_t generation)
      : engine_(engine), index_(index), generation_(generation) {}

  Component* get() const;
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ComponentRef& o) const {
    return engine_ == o.engine_ && index_ == o.index_ && generation_ == o.generation_;
  }
  bool isNull() const { return engine_ == nullptr; }
  std::uint32_t index() const { return index_; }
  std::uint32_t generation() const { return generation_; }

 private:
  Engine* engine_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// Typed component handle; reads as empty once the component or its object is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(ComponentRef base) : base_(base) {}
  T* get() const { return dynamic_cast<T*>(base_.get()); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  const ComponentRef& base() const { return base_; }
  bool operator==(const Ref& o) const { return base_ == o.base_; }

 private:
  ComponentRef base_;
};

}  // namespace platform

template <>
struct std::hash<platform::ObjectRef> {
  std::size_t operator()(const platform::ObjectRef& r) const noexcept {
    return std::hash<std::uint64_t>{}(r.id());
  }
};
