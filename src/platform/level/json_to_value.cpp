#include "platform/level/json_to_value.h"

#include <cmath>
#include <sstream>

namespace platform::level {

namespace {

struct Converter {
  const ReferenceResolver& resolve;
  std::string& errorPointer;
  std::string& error;

  bool fail(const std::string& pointer, std::string message) {
    errorPointer = pointer;
    error = std::move(message);
    return false;
  }

  bool number(const Json& j, const std::string& ptr, double& out) {
    if (!j.is_number()) return fail(ptr, "expected a number, found " + jsonKind(j));
    out = j.get<double>();
    if (!std::isfinite(out)) return fail(ptr, "expected a finite number");
    return true;
  }

  bool floats(const Json& j, const std::string& ptr, std::size_t minN, std::size_t maxN, float* out,
              const char* what) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN)
      return fail(ptr, std::string("expected ") + what + ", found " + jsonKind(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
      double d = 0;
      if (!number(j[i], ptr + "/" + std::to_string(i), d)) return false;
      out[i] = static_cast<float>(d);
    }
    return true;
  }

  bool reference(const Json& j, const TypeInfo& type, const std::string& ptr, Value& out) {
    ReferenceText text;
    if (type.kind == TypeKind::Object) {
      if (!j.is_string())
        return fail(ptr,
                    "expected an object path such as \"/HUD/Count\" or null, found " + jsonKind(j));
      text.path = j.get<std::string>();
    } else {
      if (!j.is_object() || !j.contains("path") || !j.contains("class") || !j["path"].is_string() ||
          !j["class"].is_string() || j.size() != 2)
        return fail(ptr,
                    "expected a component reference {\"path\": \"/Obj\", \"class\": \"Name\"} "
                    "or null, found " +
                        jsonKind(j));
      text.path = j["path"].get<std::string>();
      text.className = j["class"].get<std::string>();
    }
    std::string why;
    out = resolve(text, type, &why);
    if (out.isNull()) return fail(ptr, why);
    return true;
  }

  bool event(const Json& j, const std::string& ptr, Value& out) {
    if (!j.is_array()) return fail(ptr, "expected an array of bindings, found " + jsonKind(j));
    ValueList list;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string at = ptr + "/" + std::to_string(i);
      const Json& b = j[i];
      if (!b.is_object()) return fail(at, "expected a binding object, found " + jsonKind(b));
      for (const auto& [key, value] : b.items())
        if (key != "target" && key != "class" && key != "operation" && key != "argument")
          return fail(at + "/" + pointerKey(key),
                      "unknown key; a binding has \"target\", \"class\", \"operation\" and an "
                      "optional \"argument\"");
      for (const char* key : {"target", "class", "operation"})
        if (!b.contains(key) || !b[key].is_string())
          return fail(at + "/" + key, std::string("expected a string \"") + key + "\"");
      ReferenceText target{b["target"].get<std::string>(), {}};
      std::string why;
      Value ref = resolve(target, builtinType(TypeKind::Object), &why);
      if (ref.isNull()) return fail(at + "/target", why);
      ValueRecord r;
      r.emplace_back("target", ref);
      r.emplace_back("class", Value(b["class"].get<std::string>()));
      r.emplace_back("operation", Value(b["operation"].get<std::string>()));
      if (b.contains("argument")) {
        const Json& a = b["argument"];
        if (a.is_string())
          r.emplace_back("argument", Value(a.get<std::string>()));
        else if (a.is_boolean())
          r.emplace_back("argument", Value(std::string(a.get<bool>() ? "true" : "false")));
        else if (a.is_number())
          r.emplace_back("argument", Value(a.dump()));
        else
          return fail(at + "/argument", "expected a string, number or bool argument");
      }
      list.emplace_back(std::move(r));
    }
    out = Value(std::move(list));
    return true;
  }

  bool convert(const Json& j, const TypeInfo& type, const std::string& ptr, Value& out) {
    switch (type.kind) {
      case TypeKind::Bool:
        if (!j.is_boolean()) return fail(ptr, "expected true or false, found " + jsonKind(j));
        out = Value(j.get<bool>());
        return true;
      case TypeKind::Int: {
        if (!j.is_number_integer()) return fail(ptr, "expected an integer, found " + jsonKind(j));
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > 2147483647u)
          return fail(ptr, "expected an integer that fits 32 bits");
        const std::int64_t v = j.get<std::int64_t>();
        if (v < -2147483648LL || v > 2147483647LL)
          return fail(ptr, "expected an integer that fits 32 bits");
        out = Value(v);
        return true;
      }
      case TypeKind::Float: {
        double d = 0;
        if (!number(j, ptr, d)) return false;
        out = Value(d);
        return true;
      }
      case TypeKind::String:
        if (!j.is_string()) return fail(ptr, "expected a string, found " + jsonKind(j));
        out = Value(j.get<std::string>());
        return true;
      case TypeKind::Vec3: {
        float v[3] = {};
        if (!floats(j, ptr, 3, 3, v, "[x, y, z]")) return false;
        out = Value(Vec3{v[0], v[1], v[2]});
        return true;
      }
      case TypeKind::Color: {
        float c[4] = {1, 1, 1, 1};
        if (!floats(j, ptr, 3, 4, c, "a colour [r, g, b] or [r, g, b, a]")) return false;
        out = Value(Color{c[0], c[1], c[2], c[3]});
        return true;
      }
      case TypeKind::Enum: {
        std::string names;
        for (const auto& n : type.enumNames) names += (names.empty() ? "" : ", ") + n;
        if (!j.is_string()) return fail(ptr, "expected one of " + names + ", found " + jsonKind(j));
        for (const auto& n : type.enumNames)
          if (n == j.get<std::string>()) {
            out = Value(n);
            return true;
          }
        return fail(ptr, "expected one of " + names + ", found \"" + j.get<std::string>() + "\"");
      }
      case TypeKind::Array: {
        if (!j.is_array()) return fail(ptr, "expected an array, found " + jsonKind(j));
        ValueList list;
        list.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
          Value item;
          if (!convert(j[i], *type.element, ptr + "/" + std::to_string(i), item)) return false;
          list.push_back(std::move(item));
        }
        out = Value(std::move(list));
        return true;
      }
      case TypeKind::Record: {
        if (!j.is_object())
          return fail(ptr, "expected a " + type.name + " object, found " + jsonKind(j));
        ValueRecord record;
        for (const auto& [key, value] : j.items()) {
          const FieldInfo* field = nullptr;
          for (const auto& f : type.fields)
            if (f.name == key) field = &f;
          if (!field) {
            std::string names;
            for (const auto& f : type.fields) names += (names.empty() ? "" : ", ") + f.name;
            return fail(ptr + "/" + pointerKey(key),
                        "unknown field of " + type.name + "; it has " + names);
          }
          Value v;
          if (!convert(value, *field->type, ptr + "/" + pointerKey(key), v)) return false;
          record.emplace_back(key, std::move(v));
        }
        out = Value(std::move(record));
        return true;
      }
      case TypeKind::Object:
      case TypeKind::Component:
        if (j.is_null()) {
          out = type.kind == TypeKind::Object ? Value(ObjectRef{}) : Value(ComponentRef{});
          return true;
        }
        return reference(j, type, ptr, out);
      case TypeKind::Event:
        return event(j, ptr, out);
    }
    return fail(ptr, "unsupported field type");
  }
};

}  // namespace

bool jsonToValue(const Json& j, const TypeInfo& type, const std::string& pointer,
                 const ReferenceResolver& resolve, Value& out, std::string& errorPointer,
                 std::string& error) {
  Converter c{resolve, errorPointer, error};
  return c.convert(j, type, pointer, out);
}

Value untypedValue(const Json& j) {
  switch (j.type()) {
    case Json::value_t::boolean:
      return Value(j.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return Value(j.get<std::int64_t>());
    case Json::value_t::number_float:
      return Value(j.get<double>());
    case Json::value_t::string:
      return Value(j.get<std::string>());
    case Json::value_t::array: {
      ValueList l;
      for (const auto& e : j) l.push_back(untypedValue(e));
      return Value(std::move(l));
    }
    case Json::value_t::object: {
      ValueRecord r;
      for (const auto& [k, v] : j.items()) r.emplace_back(k, untypedValue(v));
      return Value(std::move(r));
    }
    default:
      return Value();
  }
}

namespace {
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
          Json a = Json::array();
          for (const auto& e : x) a.push_back(valueToJson(e));
          return a;
        } else {
          Json o = Json::object();
          for (const auto& [k, e] : x) o[k] = valueToJson(e);
          return o;
        }
      },
      v.storage());
}
}  // namespace

std::string valueToJsonText(const Value& v) { return valueToJson(v).dump(); }

}  // namespace platform::level
