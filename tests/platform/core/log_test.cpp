// The engine log keeps a bounded window of the latest lines; its listeners see every one.

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Log;

TEST(Log, KeepsOnlyTheLatestLinesWhileListenersSeeEveryOne) {
  Log log;
  std::uint64_t heard = 0;
  std::string lastHeard;
  log.addListener([&](const platform::LogLine& l) {
    ++heard;
    lastHeard = l.text;
  });
  const std::size_t extra = 5;
  for (std::size_t i = 0; i < Log::kKeptLines + extra; ++i) log.write("line " + std::to_string(i));

  EXPECT_EQ(heard, Log::kKeptLines + extra);
  EXPECT_EQ(lastHeard, "line " + std::to_string(Log::kKeptLines + extra - 1));
  EXPECT_EQ(log.written(), Log::kKeptLines + extra);
  ASSERT_EQ(log.lines().size(), Log::kKeptLines);
  // The first five went; the window starts at the sixth.
  EXPECT_EQ(log.lines().front().text, "line 5");
  EXPECT_FALSE(log.contains("line 4"));
  EXPECT_TRUE(log.contains("line 5"));
}

TEST(Log, AListenerThatWritesGivesTheOthersTheLineTheyWereCalledFor) {
  Log log;
  std::vector<std::string> heard;
  log.addListener([&](const platform::LogLine& l) {
    if (l.text == "first") log.write("echo");
  });
  log.addListener([&](const platform::LogLine& l) { heard.push_back(l.text); });
  log.write("first");
  // The echo reaches the second listener first, from inside the first one; then the line
  // the second listener was called for.
  EXPECT_EQ(heard, (std::vector<std::string>{"echo", "first"}));
}
