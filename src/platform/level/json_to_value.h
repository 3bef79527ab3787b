#pragma once
// Turns level JSON into field values by the field's type description. References are
// kept as paths here (see PendingReference) and resolved once every object exists.

#include <functional>
#include <string>

#include "platform/core/registry.h"
#include "platform/level/json_document.h"

namespace platform::level {

// A reference written in a level file, waiting for its object.
struct ReferenceText {
  std::string path;       // "/HUD/Count", or "@Template/Child" inside templates
  std::string className;  // component references only
};

// Looks a reference up once the scene's objects exist. Returns the reference value, or
// an empty value and a message when the path or class does not resolve.
using ReferenceResolver =
    std::function<Value(const ReferenceText&, const TypeInfo& type, std::string* error)>;

// Converts `j` (at `pointer`) to a value of `type`. On a mismatch returns false with the
// pointer of the offending part and what was expected.
bool jsonToValue(const Json& j, const TypeInfo& type, const std::string& pointer,
                 const ReferenceResolver& resolve, Value& out, std::string& errorPointer,
                 std::string& error);

// Any JSON as an untyped value (settings): objects become records, arrays lists.
Value untypedValue(const Json& j);

// The JSON a value would be written as, for defaults shown by the tools.
std::string valueToJsonText(const Value& v);

}  // namespace platform::level
