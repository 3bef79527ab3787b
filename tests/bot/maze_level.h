#pragma once
// A level nobody wrote by hand: a maze made from a seed (maze_layout.h), for the bot to play
// from its data alone. Its cells stand on floors from 0 to 2 m up, joined by stairs, ramps,
// ledges to jump up, gaps 2 m across to jump (a pit under them that nobody climbs out of)
// and, where a wall was knocked through, drops one way. The player starts in one corner
// cell; ammunition crates lie in some cells (a pick-up each, counted by an ammunition
// mission), and once all are taken the key search starts: keys to look at in other cells.
// The keys open the gates of the exit cell, the cell furthest from the start, and the exit
// there wants "Use" held. By seed (seed % 4): a long maze (12 to 15 cells by 2 or 3) that the
// player's origin shifter recentres every 12 m, with no characters; two guards in the
// corridors, counted by a kill mission; or a guide to lead by two move triggers to a plate in
// a dead end, which switches the exit on.
//
// The content folder it writes holds the maze and an end screen whose one level button
// leads back into the maze, so that a bot that has played it finds nothing left to play.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "maze_layout.h"

namespace maze {

struct MazeFacts {
  MazeKind kind = MazeKind::Guards;
  int width = 0, depth = 0;  // cells
  int crates = 0, keys = 0, guards = 0;
  int stops = 0;      // the guide's, the first where it stands
  int exitSteps = 0;  // cells from the start to the exit, along the maze
  int floors = 0;     // heights the cells stand at
  int ledges = 0, stairs = 0, ramps = 0, gaps = 0, drops = 0;
  bool originShift = false;
};

inline constexpr const char* kMazeScene = "maze";

// Writes build.json, project.json and the scenes into `folder` (created when missing).
MazeFacts writeMazeContent(std::uint64_t seed, const std::filesystem::path& folder);

// Writes the maze of `seed` into `folder` and lets the bot play it, with the same seed, from
// the maze scene: what `missions autoplay` returns, its output on `out` and `err`.
int autoplayMaze(std::uint64_t seed, const std::filesystem::path& folder, std::ostream& out,
                 std::ostream& err);

}  // namespace maze
