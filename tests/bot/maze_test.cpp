// Generated mazes: every one is a sound level (the checker finds nothing in it) whose every
// cell can be reached from the start and left again, the ten fixed seeds between them have
// every feature (floors joined by stairs and ramps, ledges, gaps, a drop, guards, an escort,
// a long level recentred on the player), and the bot plays each of them to its end from the
// level data alone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/platform_setup.h"
#include "app/tool_commands.h"
#include "maze_layout.h"
#include "maze_level.h"

namespace {

// Test name, process id and seed together keep tests and parallel runs out of each other's
// folders. Call it from a running test only: outside one, current_test_info() returns null.
std::filesystem::path folderFor(std::uint64_t seed) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::filesystem::temp_directory_path() /
         ("missions-maze-" + std::string(test->name()) + "-" + std::to_string(::getpid()) + "-" +
          std::to_string(seed));
}

TEST(Maze, EverySeedMakesALevelTheCheckerFindsSound) {
  app::registerAllClasses(platform::ClassRegistry::instance());
  maze::MazeFacts all;
  int escorts = 0, shifts = 0, guarded = 0;
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    const auto folder = folderFor(seed);
    const maze::MazeFacts facts = maze::writeMazeContent(seed, folder);
    switch (facts.kind) {
      case maze::MazeKind::Long:
        EXPECT_GE(facts.width, 12);
        EXPECT_LE(facts.width, 15);
        EXPECT_GE(facts.depth, 2);
        EXPECT_LE(facts.depth, 3);
        EXPECT_TRUE(facts.originShift);
        EXPECT_EQ(facts.guards + facts.stops, 0) << "no characters where the world moves";
        ++shifts;
        break;
      case maze::MazeKind::Escort:
        EXPECT_GE(facts.stops, 2) << "where the guide stands, and at least the plate";
        EXPECT_EQ(facts.guards, 0);
        ++escorts;
        break;
      case maze::MazeKind::Guards:
        EXPECT_EQ(facts.guards, 2);
        ++guarded;
        break;
    }
    if (facts.kind != maze::MazeKind::Long) {
      EXPECT_GE(facts.width, 5);
      EXPECT_LE(facts.width, 7);
    }
    EXPECT_EQ(facts.keys, 2);
    EXPECT_GE(facts.crates, 2);
    EXPECT_GE(facts.floors, 2) << "cells stand at more than one height";
    EXPECT_GE(facts.exitSteps, facts.width - 1) << "the exit is at least across the maze";
    all.ledges += facts.ledges;
    all.stairs += facts.stairs;
    all.ramps += facts.ramps;
    all.gaps += facts.gaps;
    all.drops += facts.drops;
    std::ostringstream out, err;
    EXPECT_EQ(
        app::checkContentFolder(folder.string(), platform::ClassRegistry::instance(), out, err), 0)
        << out.str() << err.str();
    std::filesystem::remove_all(folder);
  }
  EXPECT_GT(all.ledges, 0);
  EXPECT_GT(all.stairs, 0);
  EXPECT_GT(all.ramps, 0);
  EXPECT_GT(all.gaps, 0);
  EXPECT_GT(all.drops, 0);
  EXPECT_GT(escorts, 0);
  EXPECT_GT(shifts, 0);
  EXPECT_GT(guarded, 0);
}

// The passages of the perfect maze are two-way and the drops only ever extra: from the start
// every cell is reached, and from every cell the start; and so with the exit's gates shut
// (the keys are fetched before they open), for every cell but the exit. Seed 80 once made an
// exit the only way back from the far end of a long maze.
TEST(Maze, EveryCellIsReachedFromTheStartAndLeftAgain) {
  for (std::uint64_t seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE(seed);
    const maze::Layout l = maze::makeLayout(seed);
    const auto reached = [&](maze::Cell from, std::optional<maze::Cell> shut) {
      std::vector<bool> seen(static_cast<std::size_t>(l.width * l.depth), false);
      std::vector<maze::Cell> open{from};
      seen[static_cast<std::size_t>(l.index(from))] = true;
      while (!open.empty()) {
        const maze::Cell c = open.back();
        open.pop_back();
        for (const maze::Cell n : {maze::Cell{c.x + 1, c.z}, maze::Cell{c.x - 1, c.z},
                                   maze::Cell{c.x, c.z + 1}, maze::Cell{c.x, c.z - 1}}) {
          const maze::Passage p = l.between(c, n);
          if (p == maze::Passage::Wall || n == shut || seen[static_cast<std::size_t>(l.index(n))])
            continue;
          if (p == maze::Passage::Drop && l.heightOf(n) > l.heightOf(c)) continue;
          seen[static_cast<std::size_t>(l.index(n))] = true;
          open.push_back(n);
        }
      }
      return seen;
    };
    EXPECT_FALSE(l.exit == l.start);
    for (const std::optional<maze::Cell> shut :
         {std::optional<maze::Cell>{}, std::optional{l.exit}}) {
      SCOPED_TRACE(shut ? "exit shut" : "all open");
      const std::vector<bool> fromStart = reached(l.start, shut);
      for (int z = 0; z < l.depth; ++z)
        for (int x = 0; x < l.width; ++x) {
          const maze::Cell c{x, z};
          if (c == shut) continue;
          EXPECT_TRUE(fromStart[static_cast<std::size_t>(l.index(c))]) << x << " " << z;
          EXPECT_TRUE(reached(c, shut)[static_cast<std::size_t>(l.index(l.start))])
              << x << " " << z;
        }
    }
  }
}

TEST(Maze, TheBotCompletesTenFixedSeedsFromTheLevelDataAlone) {
  app::registerAllClasses(platform::ClassRegistry::instance());
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    const auto folder = folderFor(seed);
    std::ostringstream out, err;
    EXPECT_EQ(maze::autoplayMaze(seed, folder, out, err), 0) << err.str() << out.str();
    // Checks the timeline besides the return code, so that the maze itself is reported as
    // completed.
    EXPECT_NE(out.str().find("autoplay: maze completed"), std::string::npos);
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
