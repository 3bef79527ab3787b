#pragma once
// The plan of a generated maze, before it is written out as a level: the cells and which
// sides are open, the floor height of each cell (floors 0, 0.5, ... 2 m up), what joins two
// open cells (the floor running on, a ledge to jump up, stairs, a ramp, a gap to jump, a
// one-way drop), and which cells hold the start, the exit, the crates, the keys, the guards
// or the guide's stops. Made from a seed, the same on every machine.
//
// Every cell can be reached from the start and back: the passages of the perfect maze the
// walk carves are all two-way (flat, ledge, stairs, ramp, gap); one-way drops are only ever
// the extra openings knocked through afterwards. The exit's gates stay shut until the keys
// are taken, so the exit is a cell the rest stays joined without.

#include <cstdint>
#include <optional>
#include <vector>

namespace maze {

struct Cell {
  int x = 0, z = 0;
  bool operator==(const Cell&) const = default;
};

enum class Passage { Wall, Flat, Ledge, Stairs, Ramp, Gap, Drop };

// The kinds of generated level, by seed: a long corridor-like maze recentred by the player's
// origin shifter (no characters, whose routines keep world positions), a maze of guards, or
// one with a guide to lead.
enum class MazeKind { Long, Guards, Escort };

struct Layout {
  MazeKind kind = MazeKind::Guards;
  int width = 0, depth = 0;
  // Per cell ([z * width + x]): floor height, and the passage to the east (+x) and north (+z)
  // neighbour.
  std::vector<float> height;
  std::vector<Passage> east, north;
  Cell start, exit;
  int exitSteps = 0;  // cells from the start to the exit, along the maze
  std::vector<Cell> crates, keys, guards;
  // The guide stands at stops[0] and is led on to each next stop; the last is the plate that
  // switches the exit on when the guide stands on it.
  std::vector<Cell> stops;

  int index(Cell c) const { return c.z * width + c.x; }
  bool inside(Cell c) const { return c.x >= 0 && c.z >= 0 && c.x < width && c.z < depth; }
  float heightOf(Cell c) const { return height[static_cast<std::size_t>(index(c))]; }
  // What joins two neighbouring cells (Wall for cells that are not neighbours).
  Passage between(Cell a, Cell b) const;
  int count(Passage p) const;
};

Layout makeLayout(std::uint64_t seed);

}  // namespace maze
