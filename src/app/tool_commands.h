#pragma once
// The level designer's tools: `missions check` and `missions components`.

#include <ostream>
#include <string>

#include "platform/core/registry.h"

namespace app {

// One line per finding; 0 when clean, 1 with findings, 2 when the folder cannot be read.
int checkContentFolder(const std::string& content, const platform::ClassRegistry& registry,
                       std::ostream& out, std::ostream& err);

// Every registered class with its fields (type, default), its read-only state (type) and its
// operations (what they take), sorted by name.
void listComponents(const platform::ClassRegistry& registry, std::ostream& out);

}  // namespace app
