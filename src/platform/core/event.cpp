/*
 * Runs the bindings a level attaches to an event and converts them to and from the generic Value
 * form. Invoking looks up the target object, then its component by class name, then the operation
 * in that class's registry entry, and a binding that fails at one of these steps is skipped while
 * the rest still run. Arguments are converted just before the call, because the kind wanted is
 * known only once the operation is found.
 */
#include "platform/core/event.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace platform {

namespace {

Vec3 vectorFromText(const std::string& text) {
  Vec3 v;
  // Numbers are separated by white space, and reading stops at the first part that does not parse:
  // "1 2" sets x and y and leaves z at its default.
  std::sscanf(text.c_str(), "%f %f %f", &v.x, &v.y, &v.z);
  return v;
}

// The argument as the operation takes it: level files store it as text; a binding without
// one is handed the caller's value (a slider's new value) when there is one.
Value argumentFor(const OpInfo& op, const EventBinding& b, const Value* passed) {
  // A stored argument wins over the caller's value, even when its text is empty.
  if (!b.hasArgument && passed) {
    switch (op.arg()) {
      case ArgKind::None:
        return Value();
      case ArgKind::String:
        return Value(passed->toString());
      case ArgKind::Int:
        // Rounds to the nearest whole number, halves away from zero, so a slider at 2.5 passes 3.
        return Value(saturatedInt64(std::round(passed->asNumber())));
      case ArgKind::Float:
        return Value(passed->asNumber());
      case ArgKind::Bool:
        return Value(passed->asNumber() != 0);
      case ArgKind::Vec3:
        return Value(passed->is<Vec3>() ? passed->as<Vec3>() : Vec3{});
    }
  }
  switch (op.arg()) {
    case ArgKind::None:
      return Value();
    case ArgKind::String:
      return Value(b.argument);
    case ArgKind::Int:
      // Parsing stops at the first character that is not a digit: "12.7" gives 12, and text with
      // no leading number gives 0.
      return Value(static_cast<std::int64_t>(std::strtoll(b.argument.c_str(), nullptr, 10)));
    case ArgKind::Float:
      return Value(std::strtod(b.argument.c_str(), nullptr));
    case ArgKind::Bool:
      // The match is exact, so "True" or "yes" counts as false.
      return Value(b.argument == "true" || b.argument == "1");
    case ArgKind::Vec3:
      return Value(vectorFromText(b.argument));
  }
  return Value();
}

}  // namespace

int EditorEvent::invoke() const { return invokeWith(nullptr); }

int EditorEvent::invokeWith(const Value* passed) const {
  int reached = 0;
  // Copy: an operation may change the event it was called from.
  const std::vector<EventBinding> list = bindings;
  for (const EventBinding& b : list) {
    GameObject* obj = b.target.get();
    if (!obj) continue;
    Component* c = obj->getComponent(b.className);
    if (!c || !c->classInfo()) continue;
    const OpInfo* op = c->classInfo()->op(b.operation);
    if (!op) {
      obj->engine().log().write("Event binding to missing operation " + b.className + "." +
                                b.operation + " on " + obj->path());
      continue;
    }
    if (!op->takesAtMostOneArgument()) {
      obj->engine().log().write("Event binding to " + b.className + "." + b.operation + " on " +
                                obj->path() + ", which takes " + opSignature(*op) +
                                ": a binding passes one argument at most");
      continue;
    }
    op->invoke(*c, argumentFor(*op, b, passed));
    ++reached;
  }
  return reached;
}

Value EditorEvent::toValue() const {
  ValueList list;
  for (const EventBinding& b : bindings) {
    ValueRecord r;
    r.emplace_back("target", Value(b.target));
    r.emplace_back("class", Value(b.className));
    r.emplace_back("operation", Value(b.operation));
    // Written only when present, because fromValue takes the field's mere presence as hasArgument;
    // an empty argument thus stays distinct from none.
    if (b.hasArgument) r.emplace_back("argument", Value(b.argument));
    list.emplace_back(std::move(r));
  }
  return Value(std::move(list));
}

EditorEvent EditorEvent::fromValue(const Value& v) {
  EditorEvent e;
  if (!v.is<ValueList>()) return e;
  for (const Value& item : v.as<ValueList>()) {
    EventBinding b;
    if (const Value* t = item.field("target"); t && t->is<ObjectRef>())
      b.target = t->as<ObjectRef>();
    if (const Value* c = item.field("class"); c && c->is<std::string>())
      b.className = c->as<std::string>();
    if (const Value* o = item.field("operation"); o && o->is<std::string>())
      b.operation = o->as<std::string>();
    if (const Value* a = item.field("argument")) {
      b.hasArgument = true;
      b.argument = a->is<std::string>() ? a->as<std::string>() : a->toString();
    }
    // An item with missing or mistyped fields is still added, with defaults in their place, so the
    // list keeps its length and order.
    e.bindings.push_back(std::move(b));
  }
  return e;
}

}  // namespace platform
