#include "platform/core/log.h"

#include <algorithm>

namespace platform {

void Log::write(std::string text) {
  if (lines_.size() == kKeptLines) lines_.pop_front();
  lines_.push_back({frame_, time_, std::move(text)});
  ++written_;
  // Listeners get the line itself: one may write again, which may drop the oldest line.
  const LogLine line = lines_.back();
  for (const auto& l : listeners_) l(line);
}

bool Log::contains(const std::string& text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text == text; });
}

}  // namespace platform
