// The window's timeline: every line kept in order, a filter of words that must all appear
// (without regard to case), and the oldest lines let go past the limit.

#include "front/play_mode/timeline_log.h"

#include <gtest/gtest.h>

namespace front {
namespace {

std::vector<std::string> shown(const TimelineLog& log) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < log.shownCount(); ++i) out.push_back(log.shown(i).text);
  return out;
}

TEST(TimelineLog, TheFilterKeepsLinesHoldingEveryWordAndFollowsNewLines) {
  TimelineLog log;
  log.add({1, 0.017, "scene level1 (build index 2)"});
  log.add({5, 0.083, "activate /Door"});
  log.add({9, 0.15, "log Door opened"});
  EXPECT_EQ(shown(log).size(), 3u);
  log.setFilter("  DOOR  ");
  EXPECT_EQ(shown(log), (std::vector<std::string>{"activate /Door", "log Door opened"}));
  log.setFilter("door log");
  EXPECT_EQ(shown(log), (std::vector<std::string>{"log Door opened"}));
  log.add({12, 0.2, "log the door closed"});
  log.add({13, 0.217, "log nothing here"});
  EXPECT_EQ(shown(log), (std::vector<std::string>{"log Door opened", "log the door closed"}));
  EXPECT_EQ(log.shown(1).frame, 12u);
  log.setFilter("");
  EXPECT_EQ(shown(log).size(), 5u);
}

TEST(TimelineLog, PastItsLimitTheOldestLinesGo) {
  TimelineLog log(3);
  log.setFilter("even");
  for (int i = 0; i < 7; ++i)
    log.add({static_cast<std::uint64_t>(i), 0, (i % 2 ? "odd " : "even ") + std::to_string(i)});
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(shown(log), (std::vector<std::string>{"even 4", "even 6"}));
  log.setFilter("");
  EXPECT_EQ(shown(log), (std::vector<std::string>{"even 4", "odd 5", "even 6"}));
}

}  // namespace
}  // namespace front
