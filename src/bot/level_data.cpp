/*
 * Reads components by name through their registered class info, so the caller needs no header of
 * the class it reads. fieldOf and stateOf fetch raw values from two separate lists, and the typed
 * readers on top of them turn a missing name or a wrong type into a fallback, an empty string or
 * null.
 */
#include "bot/level_data.h"

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace bot {

// Empty both when the class has no info and when it has no field of that name.
std::optional<platform::Value> fieldOf(const platform::Component& c, std::string_view name) {
  const platform::ClassInfo* info = c.classInfo();
  const platform::FieldInfo* f = info ? info->field(name) : nullptr;
  if (!f) return std::nullopt;
  return f->get(&c);
}

std::optional<platform::Value> stateOf(const platform::Component& c, std::string_view name) {
  const platform::ClassInfo* info = c.classInfo();
  if (!info) return std::nullopt;
  for (const platform::FieldInfo& s : info->state)
    if (s.name == name) return s.get(&c);
  return std::nullopt;
}

// Only a stored bool counts: a number 1 gives the fallback, not true.
bool boolStateOf(const platform::Component& c, std::string_view name, bool fallback) {
  const std::optional<platform::Value> v = stateOf(c, name);
  return v && v->is<bool>() ? v->as<bool>() : fallback;
}

namespace {
platform::GameObject* referenced(const platform::Value& v) {
  if (v.is<platform::ObjectRef>()) return v.as<platform::ObjectRef>().get();
  // A component reference stands for the object that owns the component, so callers handle one
  // kind of target.
  if (v.is<platform::ComponentRef>()) {
    const platform::Component* c = v.as<platform::ComponentRef>().get();
    return c ? &c->gameObject() : nullptr;
  }
  return nullptr;
}
}  // namespace

platform::GameObject* objectFieldOf(const platform::Component& c, std::string_view name) {
  const std::optional<platform::Value> v = fieldOf(c, name);
  return v ? referenced(*v) : nullptr;
}

// Takes whatever number type the value holds, read as an integer and narrowed to int.
int intFieldOf(const platform::Component& c, std::string_view name, int fallback) {
  const std::optional<platform::Value> v = fieldOf(c, name);
  return v && v->isNumber() ? static_cast<int>(v->asInt()) : fallback;
}

bool boolFieldOf(const platform::Component& c, std::string_view name, bool fallback) {
  const std::optional<platform::Value> v = fieldOf(c, name);
  return v && v->is<bool>() ? v->as<bool>() : fallback;
}

std::string stringFieldOf(const platform::Component& c, std::string_view name) {
  const std::optional<platform::Value> v = fieldOf(c, name);
  return v && v->is<std::string>() ? v->as<std::string>() : std::string();
}

// Keeps the order of the class's field list. References that resolve to nothing are left out, and
// an object named by two fields appears twice.
std::vector<platform::GameObject*> referencedObjects(const platform::Component& c) {
  std::vector<platform::GameObject*> out;
  const platform::ClassInfo* info = c.classInfo();
  if (!info) return out;
  for (const platform::FieldInfo& f : info->fields) {
    const platform::TypeKind kind = f.type->kind;
    if (kind != platform::TypeKind::Object && kind != platform::TypeKind::Component) continue;
    if (platform::GameObject* o = referenced(f.get(&c))) out.push_back(o);
  }
  return out;
}

}  // namespace bot
