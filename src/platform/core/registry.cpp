/*
 * Describes component classes at run time, so that components can be created, their fields read
 * and set, and their operations called by name. A ClassInfo lists one class's fields, state and
 * operations, and ClassRegistry finds it by name or by C++ type. ClassRegistry::create marks each
 * new component with its ClassInfo, and the invoke methods read that mark back to find the
 * operation. Lookups that fail return null, while refused calls and assignments explain themselves
 * in a text.
 */
#include "platform/core/registry.h"

#include <limits>

#include "platform/core/component.h"

namespace platform {

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "none";
    case ArgKind::String:
      return "string";
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::Bool:
      return "bool";
    case ArgKind::Vec3:
      return "vector3";
  }
  return "?";
}

// A null value stands for no argument. Neither count nor kinds are checked here;
// ClassRegistry::invoke does that before it calls the operation.
void OpInfo::invoke(Component& c, const Value& arg) const {
  call(c, arg.isNull() ? ValueList{} : ValueList{arg});
}

// Two parameters of kinds Int and Float give "(int, float)", and no parameters give "()".
std::string opSignature(const OpInfo& op) {
  std::string out = "(";
  for (std::size_t i = 0; i < op.params.size(); ++i)
    out += std::string(i ? ", " : "") + argKindName(op.params[i]);
  return out + ")";
}

const TypeInfo& builtinType(TypeKind kind) {
  static const auto make = [](TypeKind k, const char* n) {
    TypeInfo t;
    t.kind = k;
    t.name = n;
    return t;
  };
  // The rows must stand in the order of TypeKind's values, because the lookup below uses the
  // enum's number as the index. The table is built on the first call and lives until the program
  // ends, so fields may keep pointers to its entries.
  static const TypeInfo types[] = {
      make(TypeKind::Bool, "bool"),     make(TypeKind::Int, "int"),
      make(TypeKind::UInt, "uint32"),   make(TypeKind::Float, "float"),
      make(TypeKind::String, "string"), make(TypeKind::Vec3, "vector3"),
      make(TypeKind::Color, "color"),   make(TypeKind::Enum, "enum"),
      make(TypeKind::Array, "array"),   make(TypeKind::Record, "record"),
      make(TypeKind::Object, "object"), make(TypeKind::Component, "component"),
      make(TypeKind::Event, "event"),
  };
  return types[static_cast<int>(kind)];
}

const TypeInfo& FieldTraits<Quat>::info() {
  static const TypeInfo t = [] {
    // Works on a copy, so the shared vector3 entry keeps its name. Code that looks at the kind
    // alone handles a rotation as a vector; only the name tells them apart.
    TypeInfo i = builtinType(TypeKind::Vec3);
    i.name = "rotation";
    return i;
  }();
  return t;
}

const TypeInfo& FieldTraits<Vec2>::info() {
  static const TypeInfo t = [] {
    TypeInfo i;
    i.kind = TypeKind::Record;
    i.name = "vector2";
    // One getter and setter pair serves both x and y, since the lambdas capture which member to
    // use. The void pointer they receive must point to a Vec2.
    const auto component = [](const char* name, float Vec2::*member) {
      return FieldInfo{
          name, &builtinType(TypeKind::Float),
          [member](const void* o) { return Value(static_cast<const Vec2*>(o)->*member); },
          [member](void* o, const Value& v) {
            static_cast<Vec2*>(o)->*member = static_cast<float>(v.asNumber());
          }};
    };
    i.fields = {component("x", &Vec2::x), component("y", &Vec2::y)};
    return i;
  }();
  return t;
}

// The result points into the fields list, so it holds only while that list is not changed.
const FieldInfo* ClassInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

// Looks through the settable fields first, then the state. A name found only in the state can be
// read through this method, but field() does not return it.
const FieldInfo* ClassInfo::readable(std::string_view n) const {
  if (const FieldInfo* f = field(n)) return f;
  for (const auto& f : state)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

// Reads the default off a newly created component, so it follows whatever the class's own
// initialisers set. Each call creates and destroys one component.
Value ClassInfo::defaultValue(const FieldInfo& f) const {
  const std::unique_ptr<Component> fresh = create();
  return f.get(static_cast<const Component*>(fresh.get()));
}

std::string ClassInfo::assign(Component& c, const FieldInfo& f, const Value& v) const {
  // The old value has to be read before the set, as it is the only way back if validate objects.
  const Value before = f.get(static_cast<const Component*>(&c));
  f.set(&c, v);
  // Validation runs after the set so that it can judge the component as a whole, for example a
  // minimum against its maximum. An empty text means accepted. fieldsChanged runs only for a value
  // that stays, so it is not told of one that was put back.
  std::string wrong = validate ? validate(c) : std::string();
  if (!wrong.empty())
    f.set(&c, before);
  else if (fieldsChanged)
    fieldsChanged(c);
  return wrong;
}

// Built on first use, so code that runs before main can already reach it, whatever the order of
// static initialisation.
ClassRegistry& ClassRegistry::instance() {
  static ClassRegistry registry;
  return registry;
}

const ClassInfo& ClassRegistry::insert(std::unique_ptr<ClassInfo> info) {
  const ClassInfo& ref = *info;
  // This must come before the next line, which moves the ownership into byName_ and leaves info
  // empty. byType_ only borrows the pointer.
  byType_.emplace(info->type, info.get());
  byName_.emplace(info->name, std::move(info));
  return ref;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ClassInfo* ClassRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::all() const {
  std::vector<const ClassInfo*> out;
  for (const auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

// The caller owns the result. error may be null; it is written only on failure.
std::unique_ptr<Component> ClassRegistry::create(std::string_view className,
                                                 std::string* error) const {
  const ClassInfo* info = find(className);
  if (!info) {
    if (error) *error = "unknown class '" + std::string(className) + "'";
    return nullptr;
  }
  auto c = info->create();
  // Without this mark invokeWithArguments would refuse the component as having no registered
  // class.
  c->setClassInfo(info);
  return c;
}

namespace {

bool fits(ArgKind kind, const Value& v) {
  switch (kind) {
    case ArgKind::None:
      // No value fits None, so an operation without arguments must have an empty parameter list
      // rather than one parameter of this kind.
      return false;
    case ArgKind::String:
      return v.is<std::string>();
    case ArgKind::Int:
      // Integers are held in 64 bits but passed on as int, so 3000000000 is refused here instead
      // of being cut down.
      return v.is<std::int64_t>() && v.as<std::int64_t>() >= std::numeric_limits<int>::min() &&
             v.as<std::int64_t>() <= std::numeric_limits<int>::max();
    case ArgKind::Float:
      return v.isNumber();
    case ArgKind::Bool:
      return v.is<bool>();
    case ArgKind::Vec3:
      return v.is<Vec3>();
  }
  return false;
}

std::string given(const ValueList& args) {
  if (args.empty()) return "nothing";
  std::string out;
  for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i].toString();
  return out;
}

}  // namespace

// Since null means no argument, calling a one-parameter operation with null fails the count check
// and is reported as "given nothing".
bool ClassRegistry::invoke(Component& component, std::string_view opName, const Value& arg,
                           std::string* error) const {
  return invokeWithArguments(component, opName, arg.isNull() ? ValueList{} : ValueList{arg}, error);
}

bool ClassRegistry::invokeWithArguments(Component& component, std::string_view opName,
                                        const ValueList& args, std::string* error) const {
  const ClassInfo* info = component.classInfo();
  if (!info) {
    if (error) *error = "component has no registered class";
    return false;
  }
  const OpInfo* op = info->op(opName);
  if (!op) {
    if (error) *error = "class '" + info->name + "' has no operation '" + std::string(opName) + "'";
    return false;
  }
  // The count is compared first because the loop indexes both lists with the same i. Two arguments
  // for a one-parameter operation leave ok false, and params[1] is never read.
  bool ok = args.size() == op->params.size();
  for (std::size_t i = 0; ok && i < args.size(); ++i) ok = fits(op->params[i], args[i]);
  if (!ok) {
    // A single parameter is named bare and several as a signature: "takes int, given nothing", but
    // "takes (int, float), given 3".
    if (error)
      *error = "operation '" + info->name + "." + op->name + "' takes " +
               (op->params.empty()       ? std::string("no argument")
                : op->params.size() == 1 ? std::string(argKindName(op->arg()))
                                         : opSignature(*op)) +
               ", given " + given(args);
    return false;
  }
  // Reached only once count and kinds match, so a refused call leaves the component untouched. The
  // true returned below says that the operation was called, not what it achieved.
  op->call(component, args);
  return true;
}

}  // namespace platform
