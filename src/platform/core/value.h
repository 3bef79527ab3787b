#pragma once
// A field value as the level loader, the class registry and the tools exchange it:
// scalars, strings, vectors, colours, references and nested lists and records.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {

// Number conversions that cannot overflow: a value beyond the target's range becomes the
// nearest end of it, and NaN becomes 0. Doubles are truncated toward zero.
std::int64_t saturatedInt64(double d);
int saturatedInt(std::int64_t i);

class Value;
using ValueList = std::vector<Value>;
// Records keep their fields in declaration order.
using ValueRecord = std::vector<std::pair<std::string, Value>>;

class Value {
 public:
  using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Vec3, Color,
                               ObjectRef, ComponentRef, ValueList, ValueRecord>;

  Value() = default;
  Value(bool b) : v_(b) {}
  Value(int i) : v_(std::int64_t{i}) {}
  Value(std::int64_t i) : v_(i) {}
  Value(float f) : v_(double{f}) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(Vec3 v) : v_(v) {}
  Value(Color c) : v_(c) {}
  Value(ObjectRef r) : v_(r) {}
  Value(ComponentRef r) : v_(r) {}
  Value(ValueList l) : v_(std::move(l)) {}
  Value(ValueRecord r) : v_(std::move(r)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(v_);
  }
  template <class T>
  const T& as() const {
    return std::get<T>(v_);
  }
  template <class T>
  T& as() {
    return std::get<T>(v_);
  }
  // Numbers convert between integer and floating point on read (saturating, see above).
  std::int64_t asInt() const;
  double asNumber() const;
  bool isNumber() const { return is<std::int64_t>() || is<double>(); }
  // Field of a record, or nullptr.
  const Value* field(const std::string& name) const;

  const Storage& storage() const { return v_; }
  // Printable form for tools and messages.
  std::string toString() const;

 private:
  Storage v_;
};

}  // namespace platform
