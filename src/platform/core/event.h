#pragma once
// Editor-bound events: an ordered list of (object, class, operation[, argument])
// bindings stored with the level. Invoking the event runs each bound operation through
// the class registry, in list order. A binding whose object is gone, or whose object has
// no component of the class, does nothing.

#include <string>
#include <vector>

#include "platform/core/handle.h"

namespace platform {

class Value;

struct EventBinding {
  ObjectRef target;
  std::string className;
  std::string operation;
  // Empty for operations without an argument.
  std::string argument;
  bool hasArgument = false;
};

class EditorEvent {
 public:
  std::vector<EventBinding> bindings;

  // Runs every binding; returns how many reached an operation.
  int invoke() const;
  // The same, handing `passed` (converted to what each operation takes) to the bindings
  // that store no argument of their own: a slider's new value.
  int invokeWith(const Value* passed) const;
  void add(EventBinding b) { bindings.push_back(std::move(b)); }
  bool empty() const { return bindings.empty(); }

  Value toValue() const;
  static EditorEvent fromValue(const Value& v);
};

}  // namespace platform
