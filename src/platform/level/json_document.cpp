/*
 * Parses text with nlohmann-json and turns the library's exceptions into a LevelError, so no parse
 * failure leaves parseJson() as an exception. The two helpers word such messages: one names a
 * value's kind, the other escapes a key.
 */
#include "platform/level/json_document.h"

namespace platform::level {

std::optional<Json> parseJson(const std::string& text, const std::string& file, LevelError* error) {
  // Line and column come from a scan of the text up to the byte the parser stopped at.
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::size_t line = 1, column = 1;
    const std::size_t stop = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
    for (std::size_t i = 0; i < stop; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    // Drop nlohmann's own "[json.exception.parse_error.101] parse error at line ..., " prefix.
    if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    if (error)
      *error = LevelError{file, "",
                          "malformed JSON at line " + std::to_string(line) + ", column " +
                              std::to_string(column) + ": " + what};
    return std::nullopt;
  } catch (const Json::exception& e) {
    // A number too large for a double, and the like.
    std::string what = e.what();
    if (auto bracket = what.find("] "); bracket != std::string::npos)
      what = what.substr(bracket + 2);
    if (error) *error = LevelError{file, "", "malformed JSON: " + what};
    return std::nullopt;
  }
}

std::string jsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number";
    default:
      return "something else";
  }
}

// One pass over the key, so the '~' an escape brings in is not escaped again: "a/b~c" becomes
// "a~1b~0c".
std::string pointerKey(const std::string& key) {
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
