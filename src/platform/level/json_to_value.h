#pragma once
// Turns level JSON into field values by the field's type description. References are
// handed to a resolver as the path written in the file.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/registry.h"
#include "platform/level/json_tree.h"

namespace platform::level {

// A reference written in a level file.
struct ReferenceText {
  std::string_view path;       // "/HUD/Count", or "@Template/Child" inside templates
  std::string_view className;  // component references only
};

// Looks a reference up. Returns the reference value, or an empty value and a message when
// the path or class does not resolve.
using ReferenceResolver =
    std::function<Value(const ReferenceText&, const TypeInfo& type, std::string* error)>;

// Where a value was refused and why.
struct ValueError {
  JsonValue at;
  std::string message;
  std::string missingKey;  // set when what is wrong is a member `at` lacks

  std::string pointer() const {
    return at.pointer() + (missingKey.empty() ? std::string() : "/" + pointerKey(missingKey));
  }
};

// Converts `j` to a value of `type`. On a mismatch returns false with the offending part
// and what was expected. Floats must fit a 32-bit float once rounded.
bool jsonToValue(JsonValue j, const TypeInfo& type, const ReferenceResolver& resolve, Value& out,
                 ValueError& error);

// A number for a 32-bit float field: false when it is no number or rounds past the float
// range (1e39 would be stored as infinity).
bool floatFrom(JsonValue j, float& out);

// Any JSON as an untyped value (settings): objects become records, arrays lists.
Value untypedValue(JsonValue j);

// The JSON a value would be written as, for defaults shown by the tools.
std::string valueToJsonText(const Value& v);

}  // namespace platform::level
