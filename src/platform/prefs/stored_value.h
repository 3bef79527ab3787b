#pragma once
// Platform-internal: one preference as the store keeps it. Values are held as raw 32-bit
// patterns so that floats compare and persist bit for bit (NaN payloads, -0.0f).

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/core/bit_cast.h"

namespace platform::prefs_detail {

struct StoredValue {
  // The numbers are what the file holds in its kind column.
  enum class Kind : std::uint8_t { Int = 1, Float = 2 };

  Kind kind = Kind::Int;
  std::uint32_t bits = 0;

  static StoredValue ofInt(int value) {
    return {Kind::Int, platform::bitCast<std::uint32_t>(value)};
  }
  static StoredValue ofFloat(float value) {
    return {Kind::Float, platform::bitCast<std::uint32_t>(value)};
  }
  int asInt() const { return platform::bitCast<int>(bits); }
  float asFloat() const { return platform::bitCast<float>(bits); }

  bool operator==(const StoredValue&) const = default;
};

using ValueMap = std::unordered_map<std::string, StoredValue>;

}  // namespace platform::prefs_detail
