/*
 * Numbers lines as they come and keeps the numbers of those that pass the filter. Numbers stay
 * fixed when the oldest line is dropped, so shown_ needs no renumbering; subtracting first_ gives
 * the position in lines_.
 */
#include "front/play_mode/timeline_log.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace front {

namespace {
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

bool TimelineLog::passes(const std::string& text) const {
  if (words_.empty()) return true;
  const std::string l = lower(text);
  return std::all_of(words_.begin(), words_.end(),
                     [&](const std::string& w) { return l.find(w) != std::string::npos; });
}

void TimelineLog::add(app::Timeline::Line line) {
  const std::uint64_t number = first_ + lines_.size();
  if (passes(line.text)) shown_.push_back(number);
  lines_.push_back(std::move(line));
  if (lines_.size() > keep_) {
    lines_.pop_front();
    ++first_;
    // Only one line is dropped per add, so at most the front number is out of date.
    if (!shown_.empty() && shown_.front() < first_) shown_.pop_front();
  }
}

void TimelineLog::setFilter(const std::string& filter) {
  if (filter == filter_) return;
  filter_ = filter;
  words_.clear();
  std::istringstream in(lower(filter));
  for (std::string w; in >> w;) words_.push_back(w);
  // A new filter tests every kept line again.
  shown_.clear();
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (passes(lines_[i].text)) shown_.push_back(first_ + i);
}

}  // namespace front
