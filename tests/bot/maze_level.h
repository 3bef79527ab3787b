#pragma once
// A level nobody wrote by hand: a maze made from a seed, for the bot to play from its data
// alone. The player starts in one corner cell; ammunition crates lie in some cells (a
// pick-up each, counted by an ammunition mission), and once all are taken the key search
// starts: keys to look at in other cells. The keys open the gates of the exit cell, the cell
// furthest from the start, and the exit there wants "Use" held. Two guards stand in the
// corridors, counted by a kill mission.
//
// The content folder it writes holds the maze and an end screen whose one level button
// leads back into the maze, so that a bot that has played it finds nothing left to play.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace maze {

struct MazeFacts {
  int width = 0, depth = 0;  // cells
  int crates = 0, keys = 0, guards = 0;
  int exitSteps = 0;  // cells from the start to the exit, along the maze
};

inline constexpr const char* kMazeScene = "maze";

// Writes build.json, project.json and the scenes into `folder` (created when missing).
MazeFacts writeMazeContent(std::uint64_t seed, const std::filesystem::path& folder);

// Writes the maze of `seed` into `folder` and lets the bot play it, with the same seed, from
// the maze scene: what `missions autoplay` returns, its output on `out` and `err`.
int autoplayMaze(std::uint64_t seed, const std::filesystem::path& folder, std::ostream& out,
                 std::ostream& err);

}  // namespace maze
