/*
 * Writes live field values back as JSON text, steered by the field's type description rather than
 * by what the value happens to hold. fieldJson() recurses through arrays and records and leaves
 * object paths and event bindings to small helpers. A value that does not hold its type's kind
 * mostly comes out as a neutral one, such as false, null or an empty list.
 */
#include "platform/level/field_json.h"

#include <charconv>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/level/level_text.h"

namespace platform::level {

std::string floatJson(float v) {
  char buf[32];
  // Without a precision, to_chars picks the shortest digits that read back to the same float. It
  // writes no terminator, so the string is built up to `end`.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc{} ? std::string(buf, end) : "0";
}

namespace {

std::string floats(std::initializer_list<float> parts) {
  std::string out = "[";
  // The opening bracket is one character, so a longer `out` means an element is already there and
  // a comma is due. The other lists and records here use the same test.
  for (const float f : parts) out += (out.size() > 1 ? ", " : "") + floatJson(f);
  return out + "]";
}

std::string objectPath(const Value& v) {
  const GameObject* o = v.is<ObjectRef>() ? v.as<ObjectRef>().get() : nullptr;
  return o ? jsonString(o->path()) : "null";
}

std::string binding(const Value& b) {
  std::string out = "{";
  // The conditional yields a temporary record, which the range-for keeps alive for the whole loop.
  for (const auto& [key, part] : b.is<ValueRecord>() ? b.as<ValueRecord>() : ValueRecord{}) {
    out += out.size() > 1 ? ", " : "";
    out += jsonString(key) + ": ";
    out += key == "target" ? objectPath(part)
                           : jsonString(part.is<std::string>() ? part.as<std::string>() : "");
  }
  return out + "}";
}

}  // namespace

std::string fieldJson(const TypeInfo& type, const Value& v) {
  switch (type.kind) {
    case TypeKind::Bool:
      return v.is<bool>() && v.as<bool>() ? "true" : "false";
    case TypeKind::Int:
    case TypeKind::UInt:
      return std::to_string(v.asInt());
    case TypeKind::Float:
      // Narrowing comes before printing: 0.1f held as a double would otherwise print as
      // 0.10000000149011612 instead of 0.1.
      return floatJson(static_cast<float>(v.asNumber()));
    case TypeKind::String:
    case TypeKind::Enum:
      return v.is<std::string>() ? jsonString(v.as<std::string>()) : std::to_string(v.asInt());
    case TypeKind::Vec3: {
      const Vec3 p = v.is<Vec3>() ? v.as<Vec3>() : Vec3{};
      return floats({p.x, p.y, p.z});
    }
    case TypeKind::Color: {
      const Color c = v.is<Color>() ? v.as<Color>() : Color{};
      return floats({c.r, c.g, c.b, c.a});
    }
    case TypeKind::Array: {
      std::string out = "[";
      if (v.is<ValueList>())
        for (const Value& e : v.as<ValueList>())
          out += (out.size() > 1 ? ", " : "") + fieldJson(*type.element, e);
      return out + "]";
    }
    case TypeKind::Record: {
      std::string out = "{";
      // Members come out in the order the type declares them. One the value lacks is left out, not
      // written as null.
      for (const FieldInfo& f : type.fields) {
        const Value* part = v.field(f.name);
        if (!part) continue;
        out += (out.size() > 1 ? ", " : "") + jsonString(f.name) + ": " + fieldJson(*f.type, *part);
      }
      return out + "}";
    }
    case TypeKind::Object:
      return objectPath(v);
    case TypeKind::Component: {
      const Component* c = v.is<ComponentRef>() ? v.as<ComponentRef>().get() : nullptr;
      if (!c) return "null";
      return "{\"path\": " + jsonString(c->gameObject().path()) +
             ", \"class\": " + jsonString(c->className()) + "}";
    }
    case TypeKind::Event: {
      std::string out = "[";
      if (v.is<ValueList>())
        for (const Value& b : v.as<ValueList>()) out += (out.size() > 1 ? ", " : "") + binding(b);
      return out + "]";
    }
  }
  return "null";
}

}  // namespace platform::level
