#pragma once
// nlohmann-json parsing with the errors a level designer can act on: line and column of
// malformed text, and JSON pointers for everything after that. Private to the loader.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/level/level_error.h"

namespace platform::level {

using Json = nlohmann::ordered_json;

// Parses `text`; nullopt and an error "malformed JSON at line L, column C: ..." on failure.
std::optional<Json> parseJson(const std::string& text, const std::string& file, LevelError* error);

// "object", "array", "string", ... for messages.
std::string jsonKind(const Json& j);

// JSON pointer escaping of one key ("~" and "/").
std::string pointerKey(const std::string& key);

}  // namespace platform::level
