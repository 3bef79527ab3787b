/*
 * Converts parsed JSON to field values under the guidance of a type description, and values back
 * to JSON text. jsonToValue() sets up a Converter, whose convert() picks a case by the type's kind
 * and calls itself for array elements and record fields. The first mismatch fills the shared
 * ValueError and unwinds as false through every level. untypedValue() has no type to follow and
 * lets the JSON decide.
 */
#include "platform/level/json_to_value.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace platform::level {

bool floatFrom(JsonValue j, float& out) {
  if (!j.isNumber()) return false;
  // The test follows the narrowing because rounding decides: 3.4028235e38 rounds to the largest
  // float and passes, 1e39 becomes infinity and fails. `out` is overwritten even then, so it is
  // good only after true.
  out = static_cast<float>(j.number());
  return std::isfinite(out);
}

namespace {

constexpr const char* kFloatRange = "a number that fits a float (at most about 3.4e38 either way)";

std::string numberText(JsonValue j) {
  // As the number would be written back: event arguments keep their text.
  if (j.isInteger()) return std::to_string(j.integer());
  // dump() writes a short decimal that reads back as the same double, so 0.1 gives "0.1" where
  // std::to_string would give "0.100000".
  return nlohmann::json(j.number()).dump();
}

// Lives for one jsonToValue() call and only borrows the resolver and the error from its caller.
struct Converter {
  const ReferenceResolver& resolve;
  ValueError& error;

  // Returns false so that a caller can record the fault and leave in one statement. `missingKey`
  // is for a member that is absent: `at` is then the object that lacks it.
  bool fail(JsonValue at, std::string message, std::string missingKey = {}) {
    error = ValueError{at, std::move(message), std::move(missingKey)};
    return false;
  }

  // Reads a list of minN to maxN numbers. The length check is what keeps out[i++] in bounds, so
  // `out` must have room for maxN floats. Places past a shorter list keep what the caller put
  // there.
  bool floats(JsonValue j, std::size_t minN, std::size_t maxN, float* out, const char* what) {
    if (!j.isArray() || j.size() < minN || j.size() > maxN)
      return fail(j, std::string("expected ") + what + ", found " + j.kind());
    std::size_t i = 0;
    for (JsonValue e : j) {
      if (!e.isNumber()) return fail(e, std::string("expected a number, found ") + e.kind());
      if (!floatFrom(e, out[i++])) return fail(e, std::string("expected ") + kFloatRange);
    }
    return true;
  }

  // Takes a reference that is not null; convert() deals with null before calling. An object is
  // written as a plain path, a component as a path and a class.
  bool reference(JsonValue j, const TypeInfo& type, Value& out) {
    ReferenceText text;
    if (type.kind == TypeKind::Object) {
      if (!j.isString())
        return fail(j,
                    std::string("expected an object path such as \"/HUD/Count\" or null, found ") +
                        j.kind());
      text.path = j.string();
    } else {
      // find() gives a missing value when `j` is no object, so looking before the checks does no
      // harm. With both keys found, a size of 2 rules out any further key.
      const JsonValue path = j.find("path"), cls = j.find("class");
      if (!j.isObject() || !path.isString() || !cls.isString() || j.size() != 2)
        return fail(j, std::string("expected a component reference {\"path\": \"/Obj\", \"class\": "
                                   "\"Name\"} or null, found ") +
                           j.kind());
      text.path = path.string();
      text.className = cls.string();
    }
    std::string why;
    out = resolve(text, type, &why);
    // An empty value is the resolver's only sign of failure, and `why` carries its message.
    if (out.isNull()) return fail(j, why);
    return true;
  }

  // Turns each binding into a record of target, class, operation and, if written, argument. The
  // list is collected apart, so `out` stays untouched when a binding is refused.
  bool event(JsonValue j, Value& out) {
    if (!j.isArray())
      return fail(j, std::string("expected an array of bindings, found ") + j.kind());
    ValueList list;
    list.reserve(j.size());
    for (JsonValue b : j) {
      if (!b.isObject())
        return fail(b, std::string("expected a binding object, found ") + b.kind());
      // Unknown keys are looked for before missing ones. A binding with "opration" is thus
      // reported at that misspelled key, not as lacking "operation".
      for (JsonValue member : b) {
        const std::string_view key = member.key();
        if (key != "target" && key != "class" && key != "operation" && key != "argument")
          return fail(member,
                      "unknown key; a binding has \"target\", \"class\", \"operation\" and an "
                      "optional \"argument\"");
      }
      JsonValue parts[3];
      const char* const names[3] = {"target", "class", "operation"};
      for (int i = 0; i < 3; ++i) {
        parts[i] = b.find(names[i]);
        if (!parts[i].isString()) {
          const std::string message = std::string("expected a string \"") + names[i] + "\"";
          // A member of the wrong type is reported at itself. An absent one has no place of its
          // own, so the binding is reported with the key's name, and ValueError::pointer() adds
          // it: "/0/operation" for the first binding of a list at the root.
          return parts[i].exists() ? fail(parts[i], message) : fail(b, message, names[i]);
        }
      }
      std::string why;
      // Only the target is looked up, as an object and never as a component; class and operation
      // stay text in the record.
      Value ref =
          resolve(ReferenceText{parts[0].string(), {}}, builtinType(TypeKind::Object), &why);
      if (ref.isNull()) return fail(parts[0], why);
      ValueRecord r;
      r.reserve(4);
      r.emplace_back("target", std::move(ref));
      r.emplace_back("class", Value(std::string(parts[1].string())));
      r.emplace_back("operation", Value(std::string(parts[2].string())));
      if (const JsonValue a = b.find("argument"); a.exists()) {
        // The argument is stored as text whatever its JSON type: 3 becomes "3" and true becomes
        // "true".
        if (a.isString())
          r.emplace_back("argument", Value(std::string(a.string())));
        else if (a.isBool())
          r.emplace_back("argument", Value(std::string(a.boolean() ? "true" : "false")));
        else if (a.isNumber())
          r.emplace_back("argument", Value(numberText(a)));
        else
          return fail(a, "expected a string, number or bool argument");
      }
      list.emplace_back(std::move(r));
    }
    out = Value(std::move(list));
    return true;
  }

  // Writes `out` only once the whole value has converted, except that a reference that does not
  // resolve leaves it empty.
  bool convert(JsonValue j, const TypeInfo& type, Value& out) {
    switch (type.kind) {
      case TypeKind::Bool:
        if (!j.isBool()) return fail(j, std::string("expected true or false, found ") + j.kind());
        out = Value(j.boolean());
        return true;
      case TypeKind::Int: {
        if (!j.isInteger()) return fail(j, std::string("expected an integer, found ") + j.kind());
        const std::int64_t v = j.integer();
        // Compared in 64 bits, before anything could narrow the number: 2147483647 passes and
        // 2147483648 is refused.
        if (v < -2147483648LL || v > 2147483647LL)
          return fail(j, "expected an integer that fits 32 bits");
        out = Value(v);
        return true;
      }
      case TypeKind::UInt: {
        if (!j.isInteger()) return fail(j, std::string("expected an integer, found ") + j.kind());
        const std::int64_t v = j.integer();
        if (v < 0 || v > 4294967295LL) return fail(j, "expected an integer from 0 to 4294967295");
        out = Value(v);
        return true;
      }
      case TypeKind::Float: {
        float f = 0;
        if (!j.isNumber()) return fail(j, std::string("expected a number, found ") + j.kind());
        if (!floatFrom(j, f)) return fail(j, std::string("expected ") + kFloatRange);
        // The value keeps the full double, and `f` serves only the range check. 0.1 therefore
        // stays 0.1 and does not become 0.10000000149.
        out = Value(j.number());
        return true;
      }
      case TypeKind::String:
        if (!j.isString()) return fail(j, std::string("expected a string, found ") + j.kind());
        out = Value(std::string(j.string()));
        return true;
      case TypeKind::Vec3: {
        float v[3] = {};
        if (!floats(j, 3, 3, v, "[x, y, z]")) return false;
        out = Value(Vec3{v[0], v[1], v[2]});
        return true;
      }
      case TypeKind::Color: {
        // Alpha starts at 1, so [0.2, 0.4, 0.6] gives an opaque colour.
        float c[4] = {1, 1, 1, 1};
        if (!floats(j, 3, 4, c, "a colour [r, g, b] or [r, g, b, a]")) return false;
        out = Value(Color{c[0], c[1], c[2], c[3]});
        return true;
      }
      case TypeKind::Enum: {
        if (j.isString()) {
          // Names must match exactly, case included, and the value is the name as text, not a
          // number.
          for (const auto& n : type.enumNames)
            if (n == j.string()) {
              out = Value(n);
              return true;
            }
        }
        std::string names;
        for (const auto& n : type.enumNames) names += (names.empty() ? "" : ", ") + n;
        if (!j.isString()) return fail(j, "expected one of " + names + ", found " + j.kind());
        return fail(j, "expected one of " + names + ", found \"" + std::string(j.string()) + "\"");
      }
      case TypeKind::Array: {
        if (!j.isArray()) return fail(j, std::string("expected an array, found ") + j.kind());
        ValueList list;
        list.reserve(j.size());
        for (JsonValue e : j) {
          Value item;
          // An Array type must have its element type set. The first bad element ends the
          // conversion, with `error` pointing at that element.
          if (!convert(e, *type.element, item)) return false;
          list.push_back(std::move(item));
        }
        out = Value(std::move(list));
        return true;
      }
      case TypeKind::Record: {
        if (!j.isObject()) return fail(j, "expected a " + type.name + " object, found " + j.kind());
        ValueRecord record;
        record.reserve(j.size());
        for (JsonValue member : j) {
          const FieldInfo* field = nullptr;
          for (const auto& f : type.fields)
            if (f.name == member.key()) field = &f;
          if (!field) {
            std::string names;
            for (const auto& f : type.fields) names += (names.empty() ? "" : ", ") + f.name;
            return fail(member, "unknown field of " + type.name + "; it has " + names);
          }
          Value v;
          if (!convert(member, *field->type, v)) return false;
          // The record holds just the fields the file writes, in the file's order. A field left
          // out is neither filled in nor refused here.
          record.emplace_back(field->name, std::move(v));
        }
        out = Value(std::move(record));
        return true;
      }
      case TypeKind::Object:
      case TypeKind::Component:
        // Null means "no reference" and gets an empty reference of the right kind. It must not
        // reach the resolver, whose empty answer means failure.
        if (j.isNull()) {
          out = type.kind == TypeKind::Object ? Value(ObjectRef{}) : Value(ComponentRef{});
          return true;
        }
        return reference(j, type, out);
      case TypeKind::Event:
        return event(j, out);
    }
    return fail(j, "unsupported field type");
  }
};

}  // namespace

bool jsonToValue(JsonValue j, const TypeInfo& type, const ReferenceResolver& resolve, Value& out,
                 ValueError& error) {
  Converter c{resolve, error};
  return c.convert(j, type, out);
}

// Keeps the number kinds apart: 3 becomes an integer value and 3.0 a double. Strings are copied
// because the JSON's own are views into its tree.
Value untypedValue(JsonValue j) {
  switch (j.type()) {
    case JsonType::Bool:
      return Value(j.boolean());
    case JsonType::Integer:
      return Value(j.integer());
    case JsonType::Float:
      return Value(j.number());
    case JsonType::String:
      return Value(std::string(j.string()));
    case JsonType::Array: {
      ValueList l;
      l.reserve(j.size());
      for (JsonValue e : j) l.push_back(untypedValue(e));
      return Value(std::move(l));
    }
    case JsonType::Object: {
      ValueRecord r;
      r.reserve(j.size());
      for (JsonValue member : j) r.emplace_back(std::string(member.key()), untypedValue(member));
      return Value(std::move(r));
    }
    case JsonType::Null:
      break;
  }
  return Value();
}

namespace {
using Json = nlohmann::ordered_json;

// References come out as null even when they are set, so this text cannot bring them back.
Json valueToJson(const Value& v) {
  return std::visit(
      [](const auto& x) -> Json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          return nullptr;
        else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t> ||
                           std::is_same_v<T, double> || std::is_same_v<T, std::string>)
          return x;
        else if constexpr (std::is_same_v<T, Vec3>)
          return Json::array({x.x, x.y, x.z});
        else if constexpr (std::is_same_v<T, Color>)
          return Json::array({x.r, x.g, x.b, x.a});
        else if constexpr (std::is_same_v<T, ObjectRef> || std::is_same_v<T, ComponentRef>)
          return nullptr;
        else if constexpr (std::is_same_v<T, ValueList>) {
          // Made an array from the start: a default Json is null, and an empty list would be
          // written as null instead of []. The object below is made explicitly for the same
          // reason.
          Json a = Json::array();
          for (const auto& e : x) a.push_back(valueToJson(e));
          return a;
        } else {
          Json o = Json::object();
          // A name that occurs twice in the record keeps its first place and takes the last value.
          for (const auto& [k, e] : x) o[k] = valueToJson(e);
          return o;
        }
      },
      v.storage());
}
}  // namespace

// Gives compact text on one line. dump() throws when a string is not valid UTF-8.
std::string valueToJsonText(const Value& v) { return valueToJson(v).dump(); }

}  // namespace platform::level
