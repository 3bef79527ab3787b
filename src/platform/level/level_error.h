#pragma once
// Where a level file is wrong: the file, the JSON pointer into it and what was expected.

#include <string>

namespace platform::level {

struct LevelError {
  std::string file;
  std::string pointer;  // JSON pointer, "" for the whole document
  std::string message;

  std::string toString() const {
    return file + (pointer.empty() ? std::string() : ": " + pointer) + ": " + message;
  }
};

}  // namespace platform::level
