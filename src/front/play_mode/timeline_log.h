#pragma once
// The timeline in the window: the lines `missions run` prints for the same run (app/timeline.h
// makes them), kept as they come, with a filter a designer types. The filter's words must all
// appear in a line (letters compared without case); an empty filter shows every line. The
// newest kMaxLines are kept, so a long session keeps a steady size.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/timeline.h"

namespace front {

class TimelineLog {
 public:
  static constexpr std::size_t kMaxLines = 200000;
  explicit TimelineLog(std::size_t keep = kMaxLines) : keep_(keep) {}

  void add(app::Timeline::Line line);
  void setFilter(const std::string& filter);
  const std::string& filter() const { return filter_; }

  // The lines the filter lets through, oldest first.
  std::size_t shownCount() const { return shown_.size(); }
  const app::Timeline::Line& shown(std::size_t i) const { return lines_[shown_[i] - first_]; }
  std::size_t size() const { return lines_.size(); }

 private:
  bool passes(const std::string& text) const;

  std::deque<app::Timeline::Line> lines_;
  std::uint64_t first_ = 0;          // the number of the oldest line kept
  std::deque<std::uint64_t> shown_;  // numbers of the lines shown
  std::size_t keep_;
  std::string filter_;
  std::vector<std::string> words_;  // the filter's words, lower case
};

}  // namespace front
