#pragma once
// Platform-internal: one preference as the store keeps it. Values are held as raw 32-bit
// patterns so that floats compare and persist bit for bit (NaN payloads, -0.0f).

#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace platform::prefs_detail {

struct StoredValue {
  // The numbers are what the file holds in its kind column.
  enum class Kind : std::uint8_t { Int = 1, Float = 2 };

  Kind kind = Kind::Int;
  std::uint32_t bits = 0;

  static StoredValue ofInt(int value) { return {Kind::Int, std::bit_cast<std::uint32_t>(value)}; }
  static StoredValue ofFloat(float value) {
    return {Kind::Float, std::bit_cast<std::uint32_t>(value)};
  }
  int asInt() const { return std::bit_cast<int>(bits); }
  float asFloat() const { return std::bit_cast<float>(bits); }

  bool operator==(const StoredValue&) const = default;
};

using ValueMap = std::unordered_map<std::string, StoredValue>;

}  // namespace platform::prefs_detail
