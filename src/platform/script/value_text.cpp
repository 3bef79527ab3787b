/*
 * Converts between typed values and the words of a script, and decides whether a value found in
 * the engine matches an expected one. Reading starts from a type description: valueWords says how
 * many words the type takes, readValue checks that count and parses by kind, and readArguments
 * cuts an operation's word list into such groups. Printing goes the other way, with valueText
 * following the type and falling back to untypedText, which goes by what the value itself holds.
 * valuesMatch compares numbers, vectors and colours within a tolerance, references by identity and
 * other kinds by their printed text. Nothing here keeps state between calls.
 */
#include "platform/script/value_text.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace platform::script {

std::string floatText(float v) {
  // Negative zero also compares equal to 0, so it prints as "0" and never "-0".
  if (v == 0) return "0";
  char full[32];
  std::snprintf(full, sizeof full, "%.9g", static_cast<double>(v));
  // The fewest digits that read back as the same float: short for round values, all nine
  // where a smoothing curve needs them; an exponent only where nine digits need one too
  // (90, not 9e+01).
  const bool exponent = std::strchr(full, 'e') != nullptr;
  char buf[32];
  for (int digits = 1; digits < 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    // For 0.1f the nine-digit form is 0.100000001, but "0.1" already reads back as the same float
    // and is returned on the first pass. NaN never equals itself, so it falls through to the
    // nine-digit text.
    if (std::strtof(buf, nullptr) == v && (exponent || std::strchr(buf, 'e') == nullptr))
      return buf;
  }
  return full;
}

std::string vectorText(const Vec3& v) {
  return floatText(v.x) + " " + floatText(v.y) + " " + floatText(v.z);
}

namespace {

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    // The backslash is escaped along with the quote, so a quote inside the text can be told from
    // the closing one. Other characters, line breaks included, pass unchanged.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string numberText(double d) {
  // A double that a float holds exactly takes the short form: 0.5 prints as 0.5. The double 0.1 is
  // not such a value and prints with 17 digits, as 0.10000000000000001.
  if (static_cast<double>(static_cast<float>(d)) == d) return floatText(static_cast<float>(d));
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

std::string objectText(const ObjectRef& r) {
  const GameObject* o = r.get();
  return o ? o->path() : "none";
}

// A value without a type description (inside an editor event): as close to the typed form
// as the value itself tells.
std::string untypedText(const Value& v) {
  if (v.is<bool>()) return v.as<bool>() ? "true" : "false";
  if (v.is<std::int64_t>()) return std::to_string(v.as<std::int64_t>());
  if (v.is<double>()) return numberText(v.as<double>());
  if (v.is<std::string>()) return quoted(v.as<std::string>());
  if (v.is<Vec3>()) return vectorText(v.as<Vec3>());
  if (v.is<Color>()) {
    const Color& c = v.as<Color>();
    return floatText(c.r) + " " + floatText(c.g) + " " + floatText(c.b) + " " + floatText(c.a);
  }
  if (v.is<ObjectRef>()) return objectText(v.as<ObjectRef>());
  // A component prints as its object's path, so two components on one object give the same text.
  // That is why valuesMatch compares components by pointer.
  if (v.is<ComponentRef>()) {
    const Component* c = v.as<ComponentRef>().get();
    return c ? c->gameObject().path() : "none";
  }
  if (v.is<ValueList>()) {
    std::string out = "[";
    const ValueList& l = v.as<ValueList>();
    for (std::size_t i = 0; i < l.size(); ++i) out += (i ? ", " : "") + untypedText(l[i]);
    return out + "]";
  }
  if (v.is<ValueRecord>()) {
    std::string out = "{";
    const ValueRecord& r = v.as<ValueRecord>();
    for (std::size_t i = 0; i < r.size(); ++i)
      out += (i ? ", " : "") + r[i].first + ": " + untypedText(r[i].second);
    return out + "}";
  }
  return "null";
}

// Always returns false, so a reader can report and leave in one statement. A null error pointer
// just drops the message.
bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

std::string valueText(const TypeInfo& type, const Value& v) {
  switch (type.kind) {
    case TypeKind::Bool:
    case TypeKind::Vec3:
    case TypeKind::Color:
    case TypeKind::Object:
    case TypeKind::Component:
    case TypeKind::Event:
      // These kinds print by what the value holds, so a value of another type than declared still
      // gives readable text.
      return untypedText(v);
    case TypeKind::Int:
    case TypeKind::UInt:
      return std::to_string(v.asInt());
    case TypeKind::Float:
      // Narrowed to float first, so a double 0.1 in a Float field prints as 0.1 and not with the
      // 17 digits untypedText would give.
      return floatText(static_cast<float>(v.asNumber()));
    case TypeKind::String:
      return quoted(v.is<std::string>() ? v.as<std::string>() : std::string());
    case TypeKind::Enum:
      return v.is<std::string>() ? v.as<std::string>() : std::to_string(v.asInt());
    case TypeKind::Array: {
      if (!v.is<ValueList>() || !type.element) return untypedText(v);
      std::string out = "[";
      const ValueList& l = v.as<ValueList>();
      for (std::size_t i = 0; i < l.size(); ++i)
        out += (i ? ", " : "") + valueText(*type.element, l[i]);
      return out + "]";
    }
    case TypeKind::Record: {
      std::string out = "{";
      // A flag rather than the index decides the comma, because fields the value lacks are skipped
      // and the first one printed need not be the first declared.
      bool first = true;
      for (const FieldInfo& f : type.fields) {
        const Value* fv = v.field(f.name);
        if (!fv) continue;
        out += (first ? "" : ", ") + f.name + ": " + valueText(*f.type, *fv);
        first = false;
      }
      return out + "}";
    }
  }
  return untypedText(v);
}

// The count is never zero, and readValue relies on that when it takes the first word after its
// size check. Its array of four floats also has to hold the largest count returned here.
std::size_t valueWords(const TypeInfo& type) {
  switch (type.kind) {
    case TypeKind::Vec3:
      return 3;
    case TypeKind::Color:
      return 4;
    default:
      return 1;
  }
}

bool readFloat(const std::string& word, float& out) {
  char* end = nullptr;
  const double d = std::strtod(word.c_str(), &end);
  // An empty word needs its own test, since strtod stops at once on the terminator and the end
  // check alone would pass. The range test comes before the cast: 1e39 is finite as a double but
  // does not fit a float. On failure `out` is left untouched.
  if (word.empty() || *end != '\0' || !std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
  out = static_cast<float>(d);
  return true;
}

bool readInt(const std::string& word, int& out) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so a stale value would reject
  // a good word.
  errno = 0;
  const long long v = std::strtoll(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0' || errno != 0 || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max())
    return false;
  out = static_cast<int>(v);
  return true;
}

bool readValue(const TypeInfo& type, const std::vector<std::string>& words, const Engine& engine,
               Value& out, std::string* error) {
  if (words.size() != valueWords(type))
    return fail(error, "a " + type.name + " takes " + std::to_string(valueWords(type)) +
                           " word(s), given " + std::to_string(words.size()));
  const std::string& w = words.front();
  switch (type.kind) {
    case TypeKind::Bool:
      if (w != "true" && w != "false") return fail(error, "expected true or false, found " + w);
      out = Value(w == "true");
      return true;
    case TypeKind::Int: {
      int i = 0;
      if (!readInt(w, i)) return fail(error, "expected an integer that fits 32 bits, found " + w);
      out = Value(i);
      return true;
    }
    case TypeKind::UInt: {
      char* end = nullptr;
      errno = 0;
      // Parsed as signed so that -1 shows up as negative and is refused; an unsigned parse would
      // wrap it to a large number.
      const long long v = std::strtoll(w.c_str(), &end, 10);
      if (w.empty() || *end != '\0' || errno != 0 || v < 0 || v > 4294967295LL)
        return fail(error, "expected an integer from 0 to 4294967295, found " + w);
      // Kept in 64 bits because the upper half of the range, such as 4294967295, does not fit an
      // int.
      out = Value(static_cast<std::int64_t>(v));
      return true;
    }
    case TypeKind::Float: {
      float f = 0;
      if (!readFloat(w, f)) return fail(error, "expected a number in the float range, found " + w);
      out = Value(f);
      return true;
    }
    case TypeKind::String:
      out = Value(w);
      return true;
    case TypeKind::Vec3:
    case TypeKind::Color: {
      float f[4] = {};
      for (std::size_t i = 0; i < words.size(); ++i)
        if (!readFloat(words[i], f[i]))
          return fail(error, "expected a number in the float range, found " + words[i]);
      out = type.kind == TypeKind::Vec3 ? Value(Vec3{f[0], f[1], f[2]})
                                        : Value(Color{f[0], f[1], f[2], f[3]});
      return true;
    }
    case TypeKind::Enum: {
      // Collects the names passed over, so a word that matches none gets an error listing every
      // choice.
      std::string names;
      for (const auto& n : type.enumNames) {
        if (n == w) {
          out = Value(n);
          return true;
        }
        names += (names.empty() ? "" : ", ") + n;
      }
      return fail(error, "expected one of " + names + ", found " + w);
    }
    case TypeKind::Object:
    case TypeKind::Component: {
      // Tested before the lookup, so "none" always means an empty reference and never a path.
      if (w == "none") {
        out = type.kind == TypeKind::Object ? Value(ObjectRef{}) : Value(ComponentRef{});
        return true;
      }
      const GameObject* o = engine.findPath(w);
      if (!o) return fail(error, "no object at " + w);
      if (type.kind == TypeKind::Object) {
        out = Value(o->ref());
        return true;
      }
      // The path names only the object; the first component the field's type accepts is taken.
      // With no accept function set, nothing matches and the read fails.
      for (const auto& c : o->components()) {
        if (type.accepts && type.accepts(c.get())) {
          out = Value(c->ref());
          return true;
        }
      }
      return fail(error, w + " has no component of the kind the field takes");
    }
    case TypeKind::Array:
    case TypeKind::Record:
    case TypeKind::Event:
      break;
  }
  return fail(error, "a " + type.name + " cannot be written in a script");
}

double defaultTolerance(double expected) { return 1e-5 * std::max(1.0, std::fabs(expected)); }

bool valuesMatch(const TypeInfo& type, const Value& actual, const Value& expected,
                 double tolerance) {
  switch (type.kind) {
    case TypeKind::Int:
    case TypeKind::UInt:
      // A negative tolerance asks for the default, which for integers means an exact match.
      return std::fabs(static_cast<double>(actual.asInt() - expected.asInt())) <=
             std::max(0.0, tolerance);
    case TypeKind::Float: {
      const double want = expected.asNumber();
      return std::fabs(actual.asNumber() - want) <=
             (tolerance < 0 ? defaultTolerance(want) : tolerance);
    }
    case TypeKind::Vec3: {
      if (!actual.is<Vec3>() || !expected.is<Vec3>()) return false;
      const Vec3 want = expected.as<Vec3>();
      // The tolerance bounds the distance between the two points, not each axis. By default it
      // scales with the expected length: for 0 3 4, length 5, it is 0.00005.
      return distance(actual.as<Vec3>(), want) <=
             (tolerance < 0 ? defaultTolerance(length(want)) : tolerance);
    }
    case TypeKind::Color: {
      if (!actual.is<Color>() || !expected.is<Color>()) return false;
      const Color a = actual.as<Color>(), e = expected.as<Color>();
      const double t = tolerance < 0 ? defaultTolerance(1) : tolerance;
      return std::fabs(a.r - e.r) <= t && std::fabs(a.g - e.g) <= t && std::fabs(a.b - e.b) <= t &&
             std::fabs(a.a - e.a) <= t;
    }
    case TypeKind::Object:
      // Two references that both resolve to null match, which is how an expected "none" is met.
      return actual.is<ObjectRef>() && expected.is<ObjectRef>() &&
             actual.as<ObjectRef>().get() == expected.as<ObjectRef>().get();
    case TypeKind::Component:
      return actual.is<ComponentRef>() && expected.is<ComponentRef>() &&
             actual.as<ComponentRef>().get() == expected.as<ComponentRef>().get();
    default:
      // The tolerance plays no part here: floats inside arrays and records must print the same
      // text.
      return valueText(type, actual) == valueText(type, expected);
  }
}

// The described type an operation's argument of this kind is read as.
const TypeInfo& argumentType(ArgKind kind) {
  switch (kind) {
    case ArgKind::Bool:
      return builtinType(TypeKind::Bool);
    case ArgKind::Int:
      return builtinType(TypeKind::Int);
    case ArgKind::Float:
      return builtinType(TypeKind::Float);
    case ArgKind::Vec3:
      return builtinType(TypeKind::Vec3);
    case ArgKind::None:
    case ArgKind::String:
      // A parameter of kind None still takes one word, read as a string.
      break;
  }
  return builtinType(TypeKind::String);
}

bool readArguments(const OpInfo& op, const std::vector<std::string>& words, const Engine& engine,
                   ValueList& out, std::string* error) {
  out.clear();
  std::size_t at = 0;
  for (const ArgKind kind : op.params) {
    const TypeInfo& type = argumentType(kind);
    const std::size_t n = valueWords(type);
    // Each type takes at least one word, so this check also makes words[at] below valid. The
    // message is written straight through `error`, which therefore must not be null, unlike in
    // readValue.
    if (at + n > words.size()) return *error = "too few arguments", false;
    Value v;
    // A bool argument may also be written 1 or 0, as level bindings write it.
    const std::string& w = words[at];
    if (kind == ArgKind::Bool && (w == "1" || w == "0")) {
      v = Value(w == "1");
    } else if (!readValue(type,
                          {words.begin() + static_cast<std::ptrdiff_t>(at),
                           words.begin() + static_cast<std::ptrdiff_t>(at + n)},
                          engine, v, error)) {
      return false;
    }
    out.push_back(std::move(v));
    // For a Vec3 and a Bool given "1 2 3 1", the first pass takes three words and moves to index
    // 3, where "1" becomes true. The end index 4 then equals the word count. On failure `out` may
    // hold the arguments read so far.
    at += n;
  }
  if (at != words.size()) return *error = "too many arguments", false;
  return true;
}

}  // namespace platform::script
