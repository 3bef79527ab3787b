#pragma once
// A level file's text kept exactly as it was written, for a designer's edits and saves. An
// edit replaces the text of one value, or adds one member to an object in the place and the
// style its neighbours set (one line or one member a line, the same separators), and nothing
// else moves: a file saved without an edit is the file itself, byte for byte, and an edit of
// one field that stands on one line changes that line.
//
// Every edit is a splice of the text, so that undoing it puts back the very bytes it took.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/level/json_tree.h"
#include "platform/level/level_error.h"

namespace platform::level {

// One change of a text: at `offset`, `removed` became `inserted`.
struct TextSplice {
  std::size_t offset = 0;
  std::string removed;
  std::string inserted;

  TextSplice inverse() const { return {offset, inserted, removed}; }
  bool operator==(const TextSplice&) const = default;
};

class LevelText {
 public:
  // Reads the text as level files are read (json_tree.h); nullopt and `error` when refused.
  static std::optional<LevelText> parse(std::string text, std::string file, LevelError* error);

  const std::string& text() const { return text_; }
  const std::string& file() const { return file_; }
  JsonValue root() const { return tree_.root(); }
  // The value at a JSON pointer ("/objects/3/fields/speed"), or a missing handle.
  JsonValue at(std::string_view pointer) const { return tree_.root().at(pointer); }

  // The splice that writes `json` (one JSON value) in place of the value at `pointer`;
  // nullopt and `error` when nothing is there.
  std::optional<TextSplice> replace(std::string_view pointer, std::string_view json,
                                    std::string* error) const;
  // The splice that sets member `key` of the object at `pointer` to `json`: its value
  // replaced when the key is there, else the member added before the first member whose key
  // comes later in `order` (keys missing from `order` come after every listed one), or after
  // the last member when none does.
  std::optional<TextSplice> setMember(std::string_view pointer, std::string_view key,
                                      std::string_view json,
                                      std::span<const std::string_view> order,
                                      std::string* error) const;

  // Applies the splice and reads the text again: false, with the text as it was, when the
  // splice does not fit the text or its result is refused.
  bool apply(const TextSplice& splice, LevelError* error);

 private:
  LevelText(std::string text, std::string file, JsonTree tree)
      : text_(std::move(text)), file_(std::move(file)), tree_(std::move(tree)) {}
  // What stands between a member's key and its value (": " in most files).
  std::string keySeparator(JsonValue member) const;

  std::string text_;
  std::string file_;
  JsonTree tree_;
};

// `s` as a JSON string, quoted, with '"', '\\' and control characters escaped.
std::string jsonString(std::string_view s);

}  // namespace platform::level
