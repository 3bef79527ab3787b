// Generated mazes: every one is a sound level (the checker finds nothing in it), and the bot
// plays each of ten fixed seeds to its end from the level data alone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/platform_setup.h"
#include "app/tool_commands.h"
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
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    const auto folder = folderFor(seed);
    const maze::MazeFacts facts = maze::writeMazeContent(seed, folder);
    EXPECT_GE(facts.width, 5);
    // The sizes are drawn with range(5, 8), whose upper bound is exclusive.
    EXPECT_LE(facts.width, 7);
    EXPECT_EQ(facts.keys, 2);
    EXPECT_EQ(facts.guards, 2);
    // The corner opposite the start is at least width - 1 + depth - 1 steps away, and the exit is
    // no nearer than that, so a 5 x 5 maze gives 8 or more.
    EXPECT_GE(facts.exitSteps, facts.width - 1) << "the exit is at least across the maze";
    std::ostringstream out, err;
    EXPECT_EQ(
        app::checkContentFolder(folder.string(), platform::ClassRegistry::instance(), out, err), 0)
        << out.str() << err.str();
    // Reached after a failed EXPECT too, since that does not leave the test.
    std::filesystem::remove_all(folder);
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
