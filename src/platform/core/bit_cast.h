#pragma once
// std::bit_cast where the standard library has it; libc++ 13 (emscripten's, for the browser
// build) does not, and a copy of the bytes is the same operation.

#include <bit>
#include <cstring>
#include <type_traits>

namespace platform {

template <class To, class From>
To bitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  To to;
  std::memcpy(&to, &from, sizeof(To));
  return to;
#endif
}

}  // namespace platform
