#pragma once
// The class registry: every component class that level files may place registers here
// under its name, with its fields (name, type, default), the read-only internal state its
// behaviour depends on, and its public operations. A class describes itself once, next to
// its definition, in a static describe() that the loader, the checker, editor-bound
// events, UI bindings, animation events, named messages and input scripts all read.
//
//   static void describe(ClassBuilder<Guard>& c) {
//     c.field("walkSpeed", &Guard::walkSpeed)               // set by level files and scripts
//         .state("curWayPoint", &Guard::curWayPoint)        // read by scripts, never set
//         .state("mode", &Guard::mode)                      // a const getter: a computed value
//         .op("GoToPosition", &Guard::GoToPosition);       // void (Vec3, bool)
//   }

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/value.h"

namespace platform {

class Component;
class DebugDraw;
struct FieldInfo;

enum class TypeKind {
  Bool,
  Int,
  UInt,  // 0 to 2^32 - 1: layer masks
  Float,
  String,
  Vec3,
  Color,
  Enum,
  Array,
  Record,
  Object,
  Component,
  Event
};

struct TypeInfo {
  TypeKind kind = TypeKind::Int;
  std::string name;
  const TypeInfo* element = nullptr;              // arrays
  std::vector<FieldInfo> fields;                  // records
  std::vector<std::string> enumNames;             // enumerations, in value order
  std::function<bool(const Component*)> accepts;  // component references: the class required
};

// What a field means beyond its type, for the level checker: references the class can do
// without, and strings or integers that name a scene or an asset.
enum class FieldUse { Plain, Optional, SceneName, SceneIndex, Texture, AudioClip, Model };

struct FieldInfo {
  std::string name;
  const TypeInfo* type = nullptr;
  std::function<Value(const void* owner)> get;
  std::function<void(void* owner, const Value&)> set;
  FieldUse use = FieldUse::Plain;
};

// The kind of an operation's parameter; None stands for "no parameter".
enum class ArgKind { None, String, Int, Float, Bool, Vec3 };
const char* argKindName(ArgKind kind);

struct OpInfo {
  std::string name;
  // The parameters in order; empty for an operation without arguments.
  std::vector<ArgKind> params;
  // One argument per parameter, each of its parameter's kind (ClassRegistry checks that;
  // a missing one reads as zero, false or "").
  std::function<void(Component&, const ValueList&)> call;
  // It takes the player out of the scene: loads a scene (another, or this one again) or
  // quits. The level checker looks for a way out among what the scene binds.
  bool leavesScene = false;

  // Editor events, UI bindings, animation events and named messages hand an operation at
  // most one argument; one with more parameters is reached by code and scripts only.
  bool takesAtMostOneArgument() const { return params.size() <= 1; }
  // The kind of the only parameter; ArgKind::None without one.
  ArgKind arg() const { return params.empty() ? ArgKind::None : params.front(); }
  // Runs an operation that takes at most one argument; a null `arg` passes none.
  void invoke(Component& c, const Value& arg) const;
};
// "(vector3, bool)", "()": what an operation takes, for listings and messages.
std::string opSignature(const OpInfo& op);

// What an operation's parameter of type P is made from. An operation's parameters are
// among bool, int, float, std::string and Vec3 (by value or const reference).
template <class P>
struct OpParam;
template <>
struct OpParam<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool from(const Value& v) { return v.is<bool>() ? v.as<bool>() : v.asInt() != 0; }
};
template <>
struct OpParam<int> {
  static constexpr ArgKind kind = ArgKind::Int;
  static int from(const Value& v) { return saturatedInt(v.asInt()); }
};
template <>
struct OpParam<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static float from(const Value& v) { return static_cast<float>(v.asNumber()); }
};
template <>
struct OpParam<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static std::string from(const Value& v) {
    return v.is<std::string>() ? v.as<std::string>() : std::string();
  }
};
template <>
struct OpParam<Vec3> {
  static constexpr ArgKind kind = ArgKind::Vec3;
  static Vec3 from(const Value& v) { return v.is<Vec3>() ? v.as<Vec3>() : Vec3{}; }
};
template <class P>
concept OpParameter = requires {
  OpParam<std::remove_cvref_t<P>>::kind;
};

// Conversion between a C++ field type and Value, with the field's type description.
template <class T, class Enable = void>
struct FieldTraits;

// Enumerations name their values for level files: specialise EnumNames<E>.
template <class E>
struct EnumNames;

// An enumeration value's level-file name, "?" for a value without one.
template <class E>
const char* enumName(E e) {
  const auto i = static_cast<std::size_t>(e);
  return i < std::size(EnumNames<E>::names) ? EnumNames<E>::names[i] : "?";
}

template <class T>
concept DescribedRecord = requires {
  T::kRecordName;
};

template <class T>
class RecordBuilder {
 public:
  explicit RecordBuilder(std::vector<FieldInfo>& out) : out_(out) {}
  template <class M>
  RecordBuilder& field(std::string name, M T::*member) {
    out_.push_back(FieldInfo{
        std::move(name), &FieldTraits<M>::info(),
        [member](const void* o) { return FieldTraits<M>::to(static_cast<const T*>(o)->*member); },
        [member](void* o, const Value& v) {
          FieldTraits<M>::from(v, static_cast<T*>(o)->*member);
        }});
    return *this;
  }
  // Marks the field declared last.
  RecordBuilder& uses(FieldUse use) {
    out_.back().use = use;
    return *this;
  }

 private:
  std::vector<FieldInfo>& out_;
};

struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  // Read-only internal state its behaviour depends on (an NPC's waypoint, a camera's mode):
  // scripts and the timeline read it, level files and scripts never set it (`set` is empty).
  std::vector<FieldInfo> state;
  std::vector<OpInfo> ops;
  // The class acts on trigger contacts: it needs a trigger collider on its object.
  bool triggerDriven = false;
  // The component, wired as it is, takes the player out of the scene by itself: a trigger
  // or a timer that loads a scene, a screen of its own with a button that does. The level
  // checker counts it as the scene's way out; operations that leave are marked on them.
  std::function<bool(const Component&)> leadsOut;
  // The per-frame hooks (k...Hook bits) the class overrides; the frame calls no others.
  std::uint8_t frameHooks = kAllFrameHooks;
  // Checks a component's level data beyond field types (clip, state or parameter names that
  // must exist). Returns "" when sound; the loader refuses the scene with the message.
  std::function<std::string(const Component&)> validate;
  // Checks how a component is wired into its scene: what its references point at (a player
  // whose weapon object carries no arsenal). It sees the scene built, references resolved,
  // no component started; each returned line is a finding of the level checker. The game
  // itself runs such a scene, doing without what is missing.
  std::function<std::vector<std::string>(const Component&)> checkLinks;
  // What a designer's play mode draws of a component while its object is selected: its
  // volume, ranges, routes and where it leads. Empty for a class with nothing to show.
  std::function<void(const Component&, DebugDraw&)> drawSelected;
  // What a component must do once a field was set from outside its level data (a script's
  // `set`, the play mode's inspector) to take the new value: a collider takes its new shape.
  std::function<void(Component&)> fieldsChanged;

  const FieldInfo* field(std::string_view n) const;
  // A field or, failing that, an entry of the internal state.
  const FieldInfo* readable(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
  // A field's value on a freshly made component: the class's own default.
  Value defaultValue(const FieldInfo& f) const;
  // Sets field `f` of a component of this class as level data sets it: the class's own
  // checks on its data (validate) see the new value, and a value they refuse is taken back;
  // one that stays is taken up (fieldsChanged). Returns "" when the value stays, else the
  // class's message.
  std::string assign(Component& c, const FieldInfo& f, const Value& v) const;
};

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class M, class C>
  ClassBuilder& field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields.push_back(
        FieldInfo{std::move(name), &FieldTraits<M>::info(),
                  [member](const void* o) {
                    return FieldTraits<M>::to(
                        static_cast<const T*>(static_cast<const Component*>(o))->*member);
                  },
                  [member](void* o, const Value& v) {
                    FieldTraits<M>::from(v, static_cast<T*>(static_cast<Component*>(o))->*member);
                  }});
    return *this;
  }

  // Marks the field declared last.
  ClassBuilder& uses(FieldUse use) {
    info_.fields.back().use = use;
    return *this;
  }
  ClassBuilder& triggerDriven() {
    info_.triggerDriven = true;
    return *this;
  }
  // The operation declared last loads a scene or quits (OpInfo::leavesScene).
  ClassBuilder& leavesScene() {
    info_.ops.back().leavesScene = true;
    return *this;
  }
  // The class leads out of the scene by itself when `wired` says its component is set up
  // to (ClassInfo::leadsOut); without a test, always.
  ClassBuilder& leadsOut(std::function<bool(const T&)> wired = {}) {
    info_.leadsOut = [wired = std::move(wired)](const Component& c) {
      return !wired || wired(static_cast<const T&>(c));
    };
    return *this;
  }
  // `check` sees the component with every field set from the level file (references are
  // not resolved yet) and returns "" or what is wrong.
  ClassBuilder& validate(std::function<std::string(const T&)> check) {
    info_.validate = [check = std::move(check)](const Component& c) {
      return check(static_cast<const T&>(c));
    };
    return *this;
  }
  ClassBuilder& checkLinks(std::function<std::vector<std::string>(const T&)> check) {
    info_.checkLinks = [check = std::move(check)](const Component& c) {
      return check(static_cast<const T&>(c));
    };
    return *this;
  }
  ClassBuilder& fieldsChanged(std::function<void(T&)> takeUp) {
    info_.fieldsChanged = [takeUp = std::move(takeUp)](Component& c) {
      takeUp(static_cast<T&>(c));
    };
    return *this;
  }
  ClassBuilder& drawSelected(std::function<void(const T&, DebugDraw&)> draw) {
    info_.drawSelected = [draw = std::move(draw)](const Component& c, DebugDraw& out) {
      draw(static_cast<const T&>(c), out);
    };
    return *this;
  }

  // Internal state kept in a member...
  template <class M, class C>
  requires(!std::is_function_v<M>) ClassBuilder& state(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.state.push_back(
        FieldInfo{std::move(name),
                  &FieldTraits<M>::info(),
                  [member](const void* o) {
                    return FieldTraits<M>::to(
                        static_cast<const T*>(static_cast<const Component*>(o))->*member);
                  },
                  {}});
    return *this;
  }
  // ... or computed by a const getter.
  template <class R, class C>
  ClassBuilder& state(std::string name, R (C::*getter)() const) {
    static_assert(std::is_base_of_v<C, T>);
    using M = std::remove_cvref_t<R>;
    info_.state.push_back(
        FieldInfo{std::move(name),
                  &FieldTraits<M>::info(),
                  [getter](const void* o) {
                    return FieldTraits<M>::to(
                        (static_cast<const T*>(static_cast<const Component*>(o))->*getter)());
                  },
                  {}});
    return *this;
  }

  // Any method returning nothing whose parameters are among bool, int, float, std::string
  // and Vec3.
  template <class C, class... P>
  requires(OpParameter<P>&&...) ClassBuilder& op(std::string name, void (C::*method)(P...)) {
    static_assert(std::is_base_of_v<C, T>);
    return add(std::move(name), {OpParam<std::remove_cvref_t<P>>::kind...},
               [method](Component& c, const ValueList& args) {
                 callWith(static_cast<T&>(c), method, args, std::index_sequence_for<P...>{});
               });
  }

 private:
  ClassBuilder& add(std::string name, std::vector<ArgKind> params,
                    std::function<void(Component&, const ValueList&)> fn) {
    info_.ops.push_back(OpInfo{std::move(name), std::move(params), std::move(fn), false});
    return *this;
  }
  template <class C, class... P, std::size_t... I>
  static void callWith(T& object, void (C::*method)(P...), const ValueList& args,
                       std::index_sequence<I...>) {
    static const Value kMissing;
    (object.*
     method)(OpParam<std::remove_cvref_t<P>>::from(I < args.size() ? args[I] : kMissing)...);
  }
  ClassInfo& info_;
};

// Which per-frame hooks T overrides, itself or through a class between it and Component:
// `&T::update` then names that class's function instead of Component's. A hook T keeps out of
// reach (private, overloaded) counts as overridden, which is never wrong, only slower.
template <class T>
constexpr std::uint8_t frameHooksOf() {
  using Inherited = void (Component::*)();
  std::uint8_t hooks = kAllFrameHooks;
  if constexpr (requires { requires std::is_same_v<decltype(&T::update), Inherited>; })
    hooks &= ~kUpdateHook;
  if constexpr (requires { requires std::is_same_v<decltype(&T::lateUpdate), Inherited>; })
    hooks &= ~kLateUpdateHook;
  if constexpr (requires { requires std::is_same_v<decltype(&T::onGui), Inherited>; })
    hooks &= ~kGuiHook;
  return hooks;
}

class ClassRegistry {
 public:
  // The registry every engine of the process uses; classes register once at start-up.
  static ClassRegistry& instance();

  // Registers T under `name`; T::describe(ClassBuilder<T>&) lists its fields and
  // operations. Registering a name twice keeps the first (registration is idempotent).
  template <class T>
  const ClassInfo& add(std::string name) {
    if (const ClassInfo* existing = find(name)) return *existing;
    auto info = std::make_unique<ClassInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->frameHooks = frameHooksOf<T>();
    ClassBuilder<T> builder(*info);
    T::describe(builder);
    return insert(std::move(info));
  }

  const ClassInfo* find(std::string_view name) const;
  const ClassInfo* find(std::type_index type) const;
  // Classes sorted by name.
  std::vector<const ClassInfo*> all() const;

  // Builds a component by class name; an unknown name gives nullptr and a message.
  std::unique_ptr<Component> create(std::string_view className, std::string* error) const;
  // Runs a public operation by name. An unknown operation, or an argument the operation
  // cannot take, is refused with a message and nothing runs. This form passes at most one
  // argument (a null `arg` passes none), as bindings do.
  bool invoke(Component& component, std::string_view op, const Value& arg,
              std::string* error) const;
  // The same with one argument per parameter, in order.
  bool invokeWithArguments(Component& component, std::string_view op, const ValueList& args,
                           std::string* error) const;

 private:
  const ClassInfo& insert(std::unique_ptr<ClassInfo> info);
  std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
  std::map<std::type_index, const ClassInfo*> byType_;
};

// ---- field traits -------------------------------------------------------------------

const TypeInfo& builtinType(TypeKind kind);

template <>
struct FieldTraits<bool> {
  static const TypeInfo& info() { return builtinType(TypeKind::Bool); }
  static Value to(bool v) { return Value(v); }
  static void from(const Value& v, bool& out) {
    out = v.is<bool>() ? v.as<bool>() : v.asInt() != 0;
  }
};
template <>
struct FieldTraits<int> {
  static const TypeInfo& info() { return builtinType(TypeKind::Int); }
  static Value to(int v) { return Value(v); }
  static void from(const Value& v, int& out) { out = saturatedInt(v.asInt()); }
};
// Layer masks: one bit per physics layer.
template <>
struct FieldTraits<std::uint32_t> {
  static const TypeInfo& info() { return builtinType(TypeKind::UInt); }
  static Value to(std::uint32_t v) { return Value(std::int64_t{v}); }
  static void from(const Value& v, std::uint32_t& out) {
    out = static_cast<std::uint32_t>(v.asInt());
  }
};
template <>
struct FieldTraits<float> {
  static const TypeInfo& info() { return builtinType(TypeKind::Float); }
  static Value to(float v) { return Value(v); }
  static void from(const Value& v, float& out) { out = static_cast<float>(v.asNumber()); }
};
template <>
struct FieldTraits<std::string> {
  static const TypeInfo& info() { return builtinType(TypeKind::String); }
  static Value to(const std::string& v) { return Value(v); }
  static void from(const Value& v, std::string& out) {
    out = v.is<std::string>() ? v.as<std::string>() : std::string();
  }
};
template <>
struct FieldTraits<Vec3> {
  static const TypeInfo& info() { return builtinType(TypeKind::Vec3); }
  static Value to(const Vec3& v) { return Value(v); }
  static void from(const Value& v, Vec3& out) { out = v.is<Vec3>() ? v.as<Vec3>() : Vec3{}; }
};
// A rotation reads and writes as Euler angles in degrees, as object rotations do in level
// files.
template <>
struct FieldTraits<Quat> {
  static const TypeInfo& info();
  static Value to(const Quat& q) { return Value(q.eulerAngles()); }
  static void from(const Value& v, Quat& out) {
    out = v.is<Vec3>() ? Quat::euler(v.as<Vec3>()) : Quat::identity();
  }
};
// A 2-vector is the record {"x": 0.5, "y": 1.2} in level files.
template <>
struct FieldTraits<Vec2> {
  static const TypeInfo& info();
  static Value to(const Vec2& v) {
    return Value(ValueRecord{{"x", Value(v.x)}, {"y", Value(v.y)}});
  }
  static void from(const Value& v, Vec2& out) {
    if (const Value* x = v.field("x")) out.x = static_cast<float>(x->asNumber());
    if (const Value* y = v.field("y")) out.y = static_cast<float>(y->asNumber());
  }
};
template <>
struct FieldTraits<Color> {
  static const TypeInfo& info() { return builtinType(TypeKind::Color); }
  static Value to(const Color& v) { return Value(v); }
  static void from(const Value& v, Color& out) { out = v.is<Color>() ? v.as<Color>() : Color{}; }
};
template <>
struct FieldTraits<ObjectRef> {
  static const TypeInfo& info() { return builtinType(TypeKind::Object); }
  static Value to(const ObjectRef& v) { return Value(v); }
  static void from(const Value& v, ObjectRef& out) {
    out = v.is<ObjectRef>() ? v.as<ObjectRef>() : ObjectRef{};
  }
};
template <class U>
struct FieldTraits<Ref<U>> {
  static const TypeInfo& info() {
    static const TypeInfo t = [] {
      TypeInfo i;
      i.kind = TypeKind::Component;
      i.name = "component";
      i.accepts = [](const Component* c) { return dynamic_cast<const U*>(c) != nullptr; };
      return i;
    }();
    return t;
  }
  static Value to(const Ref<U>& v) { return Value(v.base()); }
  static void from(const Value& v, Ref<U>& out) {
    out = Ref<U>(v.is<ComponentRef>() ? v.as<ComponentRef>() : ComponentRef{});
  }
};
template <>
struct FieldTraits<EditorEvent> {
  static const TypeInfo& info() { return builtinType(TypeKind::Event); }
  static Value to(const EditorEvent& e) { return e.toValue(); }
  static void from(const Value& v, EditorEvent& out) { out = EditorEvent::fromValue(v); }
};
template <class U>
struct FieldTraits<std::vector<U>> {
  static const TypeInfo& info() {
    static const TypeInfo t = [] {
      TypeInfo i;
      i.kind = TypeKind::Array;
      i.name = "array";
      i.element = &FieldTraits<U>::info();
      return i;
    }();
    return t;
  }
  static Value to(const std::vector<U>& v) {
    ValueList l;
    l.reserve(v.size());
    for (const auto& e : v) l.push_back(FieldTraits<U>::to(e));
    return Value(std::move(l));
  }
  static void from(const Value& v, std::vector<U>& out) {
    out.clear();
    if (!v.is<ValueList>()) return;
    for (const auto& e : v.as<ValueList>()) {
      U item{};
      FieldTraits<U>::from(e, item);
      out.push_back(std::move(item));
    }
  }
};
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const TypeInfo& info() {
    static const TypeInfo t = [] {
      TypeInfo i;
      i.kind = TypeKind::Enum;
      i.name = EnumNames<E>::kName;
      for (const char* n : EnumNames<E>::names) i.enumNames.emplace_back(n);
      return i;
    }();
    return t;
  }
  static Value to(E e) {
    const auto idx = static_cast<std::size_t>(e);
    return idx < std::size(EnumNames<E>::names) ? Value(std::string(EnumNames<E>::names[idx]))
                                                : Value(static_cast<int>(e));
  }
  static void from(const Value& v, E& out) {
    if (v.is<std::string>()) {
      for (std::size_t i = 0; i < std::size(EnumNames<E>::names); ++i) {
        if (v.as<std::string>() == EnumNames<E>::names[i]) {
          out = static_cast<E>(i);
          return;
        }
      }
      return;
    }
    out = static_cast<E>(saturatedInt(v.asInt()));
  }
};
template <DescribedRecord R>
struct FieldTraits<R> {
  static const TypeInfo& info() {
    static const TypeInfo t = [] {
      TypeInfo i;
      i.kind = TypeKind::Record;
      i.name = R::kRecordName;
      RecordBuilder<R> b(i.fields);
      R::describe(b);
      return i;
    }();
    return t;
  }
  static Value to(const R& r) {
    ValueRecord out;
    for (const auto& f : info().fields) out.emplace_back(f.name, f.get(&r));
    return Value(std::move(out));
  }
  static void from(const Value& v, R& out) {
    for (const auto& f : info().fields) {
      if (const Value* fv = v.field(f.name)) f.set(&out, *fv);
    }
  }
};

}  // namespace platform
