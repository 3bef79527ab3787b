#pragma once
// Platform-internal: log lines must stay one line each, but SQLite's reports (integrity_check)
// and file names may carry line breaks.

#include <string>

namespace platform::prefs_detail {

inline std::string singleLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace platform::prefs_detail
