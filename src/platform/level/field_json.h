#pragma once
// A field's value written as a level file holds it (docs/level-format.md), from the live
// value the class registry reads: what a designer's edit puts into the file. Floats take the
// fewest digits that read back as the same 32-bit float, so a value that did not change
// reads back unchanged; references name their objects by path, or are null once gone.

#include <string>

#include "platform/core/registry.h"
#include "platform/core/value.h"

namespace platform::level {

std::string fieldJson(const TypeInfo& type, const Value& value);

// A 32-bit float as JSON: "0.5", "1e-05", "-3".
std::string floatJson(float v);

}  // namespace platform::level
