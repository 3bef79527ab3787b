#pragma once
// Level files as JSON: read strictly, in one pass and without recursion, into a flat array
// of nodes, so that reading time and memory stay linear in the file whatever its shape.
//
// Refused, with the file and the line and column (or the JSON pointer) of the fault:
// malformed text, a NUL byte anywhere, anything but white space after the document, a key
// written twice in one object (the last one would silently win), a number too large for a
// double, and arrays and objects nested deeper than kMaxJsonDepth. Private to the loader
// and the play mode's level editing, which asks for each node's place in the text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/level/level_error.h"

namespace platform::level {

// Arrays and objects open at one time, the document's own included. A scene's objects
// nest two levels per generation (the object and its "children"), so this leaves room for
// hierarchies about sixty deep with components and their fields.
inline constexpr int kMaxJsonDepth = 128;

enum class JsonType : std::uint8_t { Null, Bool, Integer, Float, String, Array, Object };

class JsonTree;
class JsonReader;

// One node of a tree; a cheap handle, valid while its tree lives. A default handle is
// "missing" (what find() gives for an absent key).
class JsonValue {
 public:
  JsonValue() = default;

  bool exists() const { return tree_ != nullptr; }
  JsonType type() const;
  bool isNull() const { return exists() && type() == JsonType::Null; }
  bool isBool() const { return exists() && type() == JsonType::Bool; }
  bool isInteger() const { return exists() && type() == JsonType::Integer; }
  bool isNumber() const { return isInteger() || (exists() && type() == JsonType::Float); }
  bool isString() const { return exists() && type() == JsonType::String; }
  bool isArray() const { return exists() && type() == JsonType::Array; }
  bool isObject() const { return exists() && type() == JsonType::Object; }

  bool boolean() const;
  // Integers beyond the 64-bit range read as its ends.
  std::int64_t integer() const;
  // Any number as a double.
  double number() const;
  std::string_view string() const;

  // Elements of an array or members of an object.
  std::size_t size() const;
  // The member's key, for a member of an object.
  std::string_view key() const;
  // The member under `key`, or a missing handle.
  JsonValue find(std::string_view key) const;

  class Iterator {
   public:
    JsonValue operator*() const { return JsonValue(tree_, index_); }
    Iterator& operator++();
    bool operator!=(const Iterator& o) const { return index_ != o.index_; }

   private:
    friend class JsonValue;
    Iterator(const JsonTree* tree, std::uint32_t index) : tree_(tree), index_(index) {}
    const JsonTree* tree_;
    std::uint32_t index_;
  };
  // The elements (or members, each with its key()) in file order.
  Iterator begin() const;
  Iterator end() const;

  // The JSON pointer of this node ("/objects/3/name"); "" for the document.
  std::string pointer() const;
  // The node at a JSON pointer below this one ("/objects/3/name"), or a missing handle.
  JsonValue at(std::string_view pointer) const;

  // Where the node lies in the text, for a tree parsed with spans (else 0): the value from
  // its first character to one past its last, and for a member of an object the opening
  // quote of its key.
  std::size_t textBegin() const;
  std::size_t textEnd() const;
  std::size_t keyBegin() const;
  // "an object", "a string", ... for messages.
  const char* kind() const;

 private:
  friend class JsonTree;
  friend class JsonReader;
  JsonValue(const JsonTree* tree, std::uint32_t index) : tree_(tree), index_(index) {}
  const JsonTree* tree_ = nullptr;
  std::uint32_t index_ = 0;
};

class JsonTree {
 public:
  // Reads `text` (from `file`, for messages); nullopt and `error` when it is refused. With
  // `spans`, every node also keeps its place in the text.
  static std::optional<JsonTree> parse(std::string_view text, const std::string& file,
                                       LevelError* error, bool spans = false);

  JsonValue root() const { return JsonValue(this, 0); }

  struct Node {
    JsonType type = JsonType::Null;
    std::uint32_t parent = 0;
    std::uint32_t end = 0;    // one past the last node of this node's subtree
    std::uint32_t count = 0;  // elements or members
    std::uint32_t keyOffset = 0, keyLength = 0;
    union {
      bool boolean;
      std::int64_t integer;
      double number;
      struct {
        std::uint32_t offset, length;
      } text;
    };
    Node() : integer(0) {}
  };

 private:
  friend class JsonValue;
  friend class JsonReader;
  struct Span {
    std::uint32_t begin = 0, end = 0, key = 0;
  };
  std::vector<Node> nodes_;
  std::string strings_;      // every key and string, back to back
  std::vector<Span> spans_;  // one per node, when asked for
};

// JSON pointer escaping of one key ("~" and "/").
std::string pointerKey(std::string_view key);

}  // namespace platform::level
