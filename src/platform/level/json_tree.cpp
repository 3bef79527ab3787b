#include "platform/level/json_tree.h"

#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace platform::level {

namespace {

using Json = nlohmann::json;

struct Place {
  std::size_t line = 1, column = 1;
};

// Line and column of the byte at `offset`, both counted from 1.
Place placeOf(std::string_view text, std::size_t offset) {
  Place p;
  offset = std::min(offset, text.size());
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

std::string at(std::string_view text, std::size_t offset) {
  const Place p = placeOf(text, offset);
  return "at line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

// Where the nesting first passes the limit: the offset of the bracket that opens one level
// too many. Only called on text the parser accepted up to that bracket.
std::size_t tooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

}  // namespace

// Receives the parser's events and appends nodes in document order. Containers stay open on
// a stack until their end; a member's key waits in `key` for the value that follows it.
struct JsonTreeBuilder {
  using Node = JsonTree::Node;

  // An open object keeps its keys to refuse a second one: a short list scanned directly,
  // and past kScanLimit keys also a hash set, so a hostile object of a million keys costs
  // linear time.
  struct Open {
    std::uint32_t node;
    std::vector<std::string_view> keys;
    std::unique_ptr<std::unordered_set<std::string_view>> manyKeys;
  };
  static constexpr std::size_t kScanLimit = 16;

  JsonTree& tree;
  std::vector<Open> open;
  std::size_t depthInUse = 0;  // open.size() is kept as a pool of key lists
  std::string_view pendingKey;
  bool hasKey = false;
  bool tooDeep = false;
  std::optional<std::string> duplicate;  // pointer of a repeated key
  std::optional<std::pair<std::size_t, std::string>> syntax;

  std::string_view keep(const std::string& s) {
    // The arena was reserved to the text's size, which no unescaped string can pass, so
    // earlier views stay valid.
    const std::size_t offset = tree.strings_.size();
    tree.strings_.append(s);
    return std::string_view(tree.strings_.data() + offset, s.size());
  }

  Node& add(JsonType type) {
    Node& n = tree.nodes_.emplace_back();
    const auto self = static_cast<std::uint32_t>(tree.nodes_.size() - 1);
    n.type = type;
    n.end = self + 1;
    if (depthInUse > 0) {
      Open& parent = open[depthInUse - 1];
      n.parent = parent.node;
      ++tree.nodes_[parent.node].count;
      if (hasKey) {
        n.keyOffset = static_cast<std::uint32_t>(pendingKey.data() - tree.strings_.data());
        n.keyLength = static_cast<std::uint32_t>(pendingKey.size());
        hasKey = false;
      }
    }
    return n;
  }

  bool scalar(JsonType type) {
    add(type);
    return true;
  }

  bool start(JsonType type) {
    if (depthInUse >= static_cast<std::size_t>(kMaxJsonDepth)) {
      tooDeep = true;
      return false;
    }
    add(type);
    if (depthInUse == open.size()) open.emplace_back();
    Open& o = open[depthInUse++];
    o.node = static_cast<std::uint32_t>(tree.nodes_.size() - 1);
    o.keys.clear();
    o.manyKeys.reset();
    return true;
  }

  bool finish() {
    const std::uint32_t node = open[--depthInUse].node;
    tree.nodes_[node].end = static_cast<std::uint32_t>(tree.nodes_.size());
    return true;
  }

  // ---- the parser's events ----
  bool null() { return scalar(JsonType::Null); }
  bool boolean(bool b) {
    add(JsonType::Bool).boolean = b;
    return true;
  }
  bool number_integer(Json::number_integer_t i) {
    add(JsonType::Integer).integer = i;
    return true;
  }
  bool number_unsigned(Json::number_unsigned_t u) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    add(JsonType::Integer).integer = static_cast<std::int64_t>(std::min(u, kMax));
    return true;
  }
  bool number_float(Json::number_float_t d, const Json::string_t&) {
    add(JsonType::Float).number = d;
    return true;
  }
  bool string(Json::string_t& s) {
    const std::string_view kept = keep(s);
    Node& n = add(JsonType::String);
    n.text.offset = static_cast<std::uint32_t>(kept.data() - tree.strings_.data());
    n.text.length = static_cast<std::uint32_t>(kept.size());
    return true;
  }
  bool binary(Json::binary_t&) { return false; }
  bool start_object(std::size_t) { return start(JsonType::Object); }
  bool end_object() { return finish(); }
  bool start_array(std::size_t) { return start(JsonType::Array); }
  bool end_array() { return finish(); }
  bool key(Json::string_t& k) {
    Open& o = open[depthInUse - 1];
    const std::string_view kept = keep(k);
    bool seen = false;
    if (o.manyKeys) {
      seen = !o.manyKeys->insert(kept).second;
    } else {
      for (std::string_view earlier : o.keys) seen |= earlier == kept;
      if (!seen) {
        o.keys.push_back(kept);
        if (o.keys.size() > kScanLimit)
          o.manyKeys =
              std::make_unique<std::unordered_set<std::string_view>>(o.keys.begin(), o.keys.end());
      }
    }
    if (seen) {
      duplicate = JsonValue(&tree, o.node).pointer() + "/" + pointerKey(kept);
      return false;
    }
    pendingKey = kept;
    hasKey = true;
    return true;
  }
  bool parse_error(std::size_t position, const std::string& lastToken,
                   const nlohmann::detail::exception& e) {
    std::string what = e.what();
    // Drop nlohmann's "[json.exception.parse_error.101] parse error at line ..., column ...: "
    // (its place counts differently) and keep what it says was wrong.
    if (auto bracket = what.find("] "); bracket != std::string::npos) what.erase(0, bracket + 2);
    if (what.starts_with("parse error"))
      if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    // The position counts the bytes read: up to the faulty byte, or to the end of a number
    // too large for a double, whose start is the better place to show.
    const bool wholeToken = dynamic_cast<const nlohmann::detail::out_of_range*>(&e) != nullptr;
    const std::size_t back = wholeToken ? std::min(lastToken.size(), position) : 1;
    syntax.emplace(position == 0 ? 0 : position - back, std::move(what));
    return false;
  }
};

std::optional<JsonTree> JsonTree::parse(std::string_view text, const std::string& file,
                                        LevelError* error) {
  const auto refuse = [&](std::string pointer, std::string message) {
    if (error) *error = LevelError{file, std::move(pointer), std::move(message)};
    return std::nullopt;
  };
  // The parser would take a NUL byte for the end of the text and ignore what follows.
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    const auto offset = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
    return refuse("", "malformed JSON " + at(text, offset) + ": a NUL byte; a level file is text");
  }
  if (text.size() >= std::numeric_limits<std::uint32_t>::max())
    return refuse("", "the file is too large to read");

  JsonTree tree;
  tree.strings_.reserve(text.size());
  JsonTreeBuilder builder{tree, {}, 0, {}, false, false, {}, {}};
  const bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
  if (builder.tooDeep)
    return refuse("", "malformed JSON " + at(text, tooDeepAt(text)) +
                          ": arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) +
                          " levels");
  if (builder.duplicate)
    return refuse(*builder.duplicate,
                  "this key appears twice in one object; each key may be written once");
  if (!ok || builder.syntax) {
    const auto& [offset, what] =
        builder.syntax ? *builder.syntax : std::pair<std::size_t, std::string>{0, "unreadable"};
    return refuse("", "malformed JSON " + at(text, offset) + ": " + what);
  }
  tree.nodes_.shrink_to_fit();
  return tree;
}

// ---- JsonValue ----------------------------------------------------------------------------

JsonType JsonValue::type() const { return tree_->nodes_[index_].type; }
bool JsonValue::boolean() const { return tree_->nodes_[index_].boolean; }

std::int64_t JsonValue::integer() const {
  const JsonTree::Node& n = tree_->nodes_[index_];
  return n.type == JsonType::Integer ? n.integer : static_cast<std::int64_t>(n.number);
}

double JsonValue::number() const {
  const JsonTree::Node& n = tree_->nodes_[index_];
  return n.type == JsonType::Integer ? static_cast<double>(n.integer) : n.number;
}

std::string_view JsonValue::string() const {
  const JsonTree::Node& n = tree_->nodes_[index_];
  return std::string_view(tree_->strings_.data() + n.text.offset, n.text.length);
}

std::size_t JsonValue::size() const {
  const JsonTree::Node& n = tree_->nodes_[index_];
  return n.type == JsonType::Array || n.type == JsonType::Object ? n.count : 0;
}

std::string_view JsonValue::key() const {
  const JsonTree::Node& n = tree_->nodes_[index_];
  return std::string_view(tree_->strings_.data() + n.keyOffset, n.keyLength);
}

JsonValue JsonValue::find(std::string_view k) const {
  if (!isObject()) return {};
  for (JsonValue member : *this)
    if (member.key() == k) return member;
  return {};
}

JsonValue::Iterator& JsonValue::Iterator::operator++() {
  index_ = tree_->nodes_[index_].end;
  return *this;
}

JsonValue::Iterator JsonValue::begin() const {
  return Iterator(tree_, size() == 0 ? tree_->nodes_[index_].end : index_ + 1);
}

JsonValue::Iterator JsonValue::end() const { return Iterator(tree_, tree_->nodes_[index_].end); }

std::string JsonValue::pointer() const {
  std::vector<std::string> steps;
  for (std::uint32_t i = index_; i != 0;) {
    const JsonTree::Node& n = tree_->nodes_[i];
    const JsonValue parent(tree_, n.parent);
    if (parent.type() == JsonType::Object) {
      steps.push_back(pointerKey(JsonValue(tree_, i).key()));
    } else {
      std::size_t place = 0;
      for (JsonValue sibling : parent) {
        if (sibling.index_ == i) break;
        ++place;
      }
      steps.push_back(std::to_string(place));
    }
    i = n.parent;
  }
  std::string out;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) out += "/" + *it;
  return out;
}

const char* JsonValue::kind() const {
  if (!exists()) return "nothing";
  switch (type()) {
    case JsonType::Null:
      return "null";
    case JsonType::Bool:
      return "a bool";
    case JsonType::Integer:
      return "an integer";
    case JsonType::Float:
      return "a number";
    case JsonType::String:
      return "a string";
    case JsonType::Array:
      return "an array";
    case JsonType::Object:
      return "an object";
  }
  return "something else";
}

std::string pointerKey(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

}  // namespace platform::level
