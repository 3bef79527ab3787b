#include "platform/core/log.h"

#include <algorithm>

namespace platform {

void Log::write(std::string text) {
  lines_.push_back({frame_, time_, std::move(text)});
  for (const auto& l : listeners_) l(lines_.back());
}

bool Log::contains(const std::string& text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text == text; });
}

}  // namespace platform
