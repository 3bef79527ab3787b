/*
 * Reads a variant value as a number, a record field or text. Numeric reads accept whatever kind is
 * stored: numbers and booleans convert, the rest give 0, and a double becomes an integer through
 * the saturating conversion. Text comes from one visitor that revisits itself for nested lists and
 * records, so all levels write to the same stream.
 */
#include "platform/core/value.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/core/game_object.h"

namespace platform {

std::int64_t saturatedInt64(double d) {
  // 2^63 is exact as a double; every double below it converts.
  constexpr double kLimit = 9223372036854775808.0;
  // NaN has to be caught first: it fails both range tests below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(d)) return 0;
  if (d >= kLimit) return std::numeric_limits<std::int64_t>::max();
  // Strict, because -2^63 itself fits the type, while +2^63 does not and is caught by the >=
  // above.
  if (d < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);
}

int saturatedInt(std::int64_t i) {
  return static_cast<int>(std::clamp<std::int64_t>(i, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

std::int64_t Value::asInt() const {
  if (is<std::int64_t>()) return as<std::int64_t>();
  if (is<double>()) return saturatedInt64(as<double>());
  if (is<bool>()) return as<bool>() ? 1 : 0;
  return 0;
}

double Value::asNumber() const {
  if (is<double>()) return as<double>();
  if (is<std::int64_t>()) return static_cast<double>(as<std::int64_t>());
  if (is<bool>()) return as<bool>() ? 1 : 0;
  return 0;
}

const Value* Value::field(const std::string& name) const {
  if (!is<ValueRecord>()) return nullptr;
  // If names repeat, the first field wins. The pointer refers into this record and is valid only
  // until the record changes.
  for (const auto& [k, v] : as<ValueRecord>()) {
    if (k == name) return &v;
  }
  return nullptr;
}

namespace {
struct Printer {
  std::ostringstream& os;
  void operator()(std::monostate) const { os << "null"; }
  void operator()(bool b) const { os << (b ? "true" : "false"); }
  void operator()(std::int64_t i) const { os << i; }
  // Default stream precision keeps six significant digits: 1234567.0 prints as 1.23457e+06.
  void operator()(double d) const { os << d; }
  void operator()(const std::string& s) const { os << '"' << s << '"'; }
  void operator()(const Vec3& v) const { os << '[' << v.x << ", " << v.y << ", " << v.z << ']'; }
  void operator()(const Color& c) const {
    os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
  }
  void operator()(const ObjectRef& r) const {
    const GameObject* o = r.get();
    os << (o ? o->path() : std::string("none"));
  }
  void operator()(const ComponentRef& r) const { os << (r.get() ? "component" : "none"); }
  void operator()(const ValueList& l) const {
    os << '[';
    for (std::size_t i = 0; i < l.size(); ++i) {
      if (i) os << ", ";
      std::visit(*this, l[i].storage());
    }
    os << ']';
  }
  void operator()(const ValueRecord& r) const {
    os << '{';
    for (std::size_t i = 0; i < r.size(); ++i) {
      if (i) os << ", ";
      os << r[i].first << ": ";
      std::visit(*this, r[i].second.storage());
    }
    os << '}';
  }
};
}  // namespace

std::string Value::toString() const {
  std::ostringstream os;
  std::visit(Printer{os}, v_);
  return os.str();
}

}  // namespace platform
