/*
 * Makes designer edits to a level file as splices computed from byte offsets the parsed tree
 * reports into the text. replace() and setMember() only work out a TextSplice and change nothing.
 * apply() is where text_ and tree_ move on, both together, after the edited text has parsed. A
 * splice therefore fits the text it was computed from, and apply() checks the bytes again before
 * using it. New members copy their separators from neighbours already in the object.
 */
#include "platform/level/level_text.h"

#include <algorithm>
#include <vector>

namespace platform::level {

std::string jsonString(std::string_view s) {
  static const char* hex = "0123456789abcdef";
  std::string out = "\"";
  out.reserve(s.size() + 2);
  for (const char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += hex[(c >> 4) & 15];
          out += hex[c & 15];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::optional<LevelText> LevelText::parse(std::string text, std::string file, LevelError* error) {
  auto tree = JsonTree::parse(text, file, error, /*spans=*/true);
  if (!tree) return std::nullopt;
  return LevelText(std::move(text), std::move(file), std::move(*tree));
}

std::string LevelText::keySeparator(JsonValue member) const {
  // Past the key's closing quote (the key is a JSON string: skip its escapes).
  std::size_t i = member.keyBegin() + 1;
  while (i < text_.size() && text_[i] != '"') i += text_[i] == '\\' ? 2 : 1;
  ++i;
  return i <= member.textBegin() ? text_.substr(i, member.textBegin() - i) : ": ";
}

std::optional<TextSplice> LevelText::replace(std::string_view pointer, std::string_view json,
                                             std::string* error) const {
  const JsonValue v = at(pointer);
  if (!v.exists()) {
    if (error) *error = "nothing at " + std::string(pointer);
    return std::nullopt;
  }
  return TextSplice{v.textBegin(), text_.substr(v.textBegin(), v.textEnd() - v.textBegin()),
                    std::string(json)};
}

std::optional<TextSplice> LevelText::setMember(std::string_view pointer, std::string_view key,
                                               std::string_view json,
                                               std::span<const std::string_view> order,
                                               std::string* error) const {
  const JsonValue object = at(pointer);
  if (!object.isObject()) {
    if (error) *error = "expected an object at " + std::string(pointer.empty() ? "/" : pointer);
    return std::nullopt;
  }
  // A key already present keeps its place, whatever `order` says.
  if (const JsonValue member = object.find(key); member.exists())
    return replace(member.pointer(), json, error);

  std::vector<JsonValue> members;
  for (JsonValue m : object) members.push_back(m);
  const std::string quoted = jsonString(key);
  if (members.empty()) {
    // "{}" or "{ }": the member alone between the braces.
    const std::size_t inside = object.textBegin() + 1;
    // textEnd() is one past the closing brace, hence the -1. For "{ }" the single space is removed
    // and the member stands in its place.
    return TextSplice{inside, text_.substr(inside, object.textEnd() - 1 - inside),
                      quoted + ": " + std::string(json)};
  }
  // The separator between members as the object writes it, ", " or ",\n" and an indent.
  std::string between;
  if (members.size() >= 2) {
    between = text_.substr(members[0].textEnd(), members[1].keyBegin() - members[0].textEnd());
  } else {
    const std::size_t open = object.textBegin() + 1;
    const std::string lead = text_.substr(open, members[0].keyBegin() - open);
    // With a lead of "\n  " the separator becomes ",\n  ", putting the new member on its own line
    // at the same indent.
    between = lead.find('\n') != std::string::npos ? "," + lead.substr(lead.find('\n')) : ", ";
  }
  const std::string entry = quoted + keySeparator(members[0]) + std::string(json);

  const auto rank = [&](std::string_view k) {
    // An unlisted key ranks order.size(), which no rank exceeds, so a new unlisted key goes last.
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), k) - order.begin());
  };
  const std::size_t mine = rank(key);
  for (const JsonValue& m : members) {
    // With order name, layer, active, adding layer to an object holding name and active stops at
    // active (2 > 1) and inserts before it.
    if (rank(m.key()) > mine) return TextSplice{m.keyBegin(), "", entry + between};
  }
  return TextSplice{members.back().textEnd(), "", between + entry};
}

bool LevelText::apply(const TextSplice& splice, LevelError* error) {
  // The offset test must come first, because compare() throws when the offset lies past the end.
  if (splice.offset > text_.size() ||
      text_.compare(splice.offset, splice.removed.size(), splice.removed) != 0) {
    if (error) *error = LevelError{file_, "", "the edit no longer fits the text"};
    return false;
  }
  // The edit is made on a copy, so a refused parse leaves both members untouched.
  std::string next = text_;
  next.replace(splice.offset, splice.removed.size(), splice.inserted);
  auto tree = JsonTree::parse(next, file_, error, /*spans=*/true);
  if (!tree) return false;
  text_ = std::move(next);
  tree_ = std::move(*tree);
  return true;
}

}  // namespace platform::level
