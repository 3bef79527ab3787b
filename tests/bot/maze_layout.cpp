#include "maze_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <optional>

#include "platform/core/random.h"

namespace maze {
namespace {

constexpr float kTopFloor = 2.0f;  // floors are 0, 0.5, ... up to this
constexpr float kLedge = 0.5f;     // above a step, within a jump
constexpr float kFlight = 1.0f;    // what stairs and ramps climb
constexpr int kMostGaps = 4;       // gaps to jump in one maze, at most

std::array<Cell, 4> neighbours(Cell c) {
  return {Cell{c.x + 1, c.z}, Cell{c.x - 1, c.z}, Cell{c.x, c.z + 1}, Cell{c.x, c.z - 1}};
}

Passage* slot(Layout& l, Cell a, Cell b) {
  if (b.x == a.x + 1 && b.z == a.z) return &l.east[static_cast<std::size_t>(l.index(a))];
  if (a.x == b.x + 1 && a.z == b.z) return &l.east[static_cast<std::size_t>(l.index(b))];
  if (b.z == a.z + 1 && b.x == a.x) return &l.north[static_cast<std::size_t>(l.index(a))];
  if (a.z == b.z + 1 && a.x == b.x) return &l.north[static_cast<std::size_t>(l.index(b))];
  return nullptr;
}

// Whether a walk goes from `a` to its neighbour `b`: any passage but a wall, and a drop only
// downwards.
bool walks(const Layout& l, Cell a, Cell b) {
  const Passage p = l.between(a, b);
  if (p == Passage::Wall) return false;
  return p != Passage::Drop || l.heightOf(a) > l.heightOf(b);
}

// Cells along the maze from `from`, and the cell each was first reached from.
struct Walk {
  std::vector<int> steps;
  std::vector<int> from;
};

// A walk that never enters `shut` (a cell whose gates are closed), if given.
Walk walkFrom(const Layout& l, Cell start, std::optional<Cell> shut = std::nullopt) {
  Walk w;
  const std::size_t n = static_cast<std::size_t>(l.width * l.depth);
  w.steps.assign(n, -1);
  w.from.assign(n, -1);
  std::deque<Cell> open{start};
  w.steps[static_cast<std::size_t>(l.index(start))] = 0;
  while (!open.empty()) {
    const Cell c = open.front();
    open.pop_front();
    for (const Cell nb : neighbours(c)) {
      if (!l.inside(nb) || !walks(l, c, nb) || nb == shut ||
          w.steps[static_cast<std::size_t>(l.index(nb))] >= 0)
        continue;
      w.steps[static_cast<std::size_t>(l.index(nb))] =
          w.steps[static_cast<std::size_t>(l.index(c))] + 1;
      w.from[static_cast<std::size_t>(l.index(nb))] = l.index(c);
      open.push_back(nb);
    }
  }
  return w;
}

// A passage of the perfect maze from `c` to the new cell `n`, and `n`'s floor. Stairs and
// ramps stand in the lower cell, and a gap takes a metre off both: one of them at most in a
// cell (`hosts`), so that two never run into each other.
void joinNew(Layout& l, Cell c, Cell n, platform::Random& random, std::vector<bool>& hosts) {
  const float h = l.heightOf(c);
  const int roll = random.range(0, 100);
  Passage p = Passage::Flat;
  float rise = 0;
  if (roll < 45) {
    p = Passage::Flat;
  } else if (roll < 60) {
    p = Passage::Ledge;
    rise = kLedge;
  } else if (roll < 72) {
    p = Passage::Stairs;
    rise = kFlight;
  } else if (roll < 82) {
    p = Passage::Ramp;
    rise = kFlight;
  } else if (roll < 90 && l.count(Passage::Gap) < kMostGaps) {
    p = Passage::Gap;
  }
  // A cell has one gap at most: the floor between two is too short for a run-up.
  if (p == Passage::Gap &&
      (hosts[static_cast<std::size_t>(l.index(c))] || hosts[static_cast<std::size_t>(l.index(n))]))
    p = Passage::Flat;
  if (p == Passage::Gap)
    hosts[static_cast<std::size_t>(l.index(c))] = hosts[static_cast<std::size_t>(l.index(n))] =
        true;
  if (rise > 0) {
    if (random.range(0, 2) == 0) rise = -rise;
    if (h + rise < 0 || h + rise > kTopFloor) rise = -rise;
    const bool climbs = p == Passage::Stairs || p == Passage::Ramp;
    const Cell low = rise > 0 ? c : n;
    if (climbs && hosts[static_cast<std::size_t>(l.index(low))]) {
      p = Passage::Flat;
      rise = 0;
    } else if (climbs) {
      hosts[static_cast<std::size_t>(l.index(low))] = true;
    }
  }
  *slot(l, c, n) = p;
  l.height[static_cast<std::size_t>(l.index(n))] = h + rise;
}

// An extra opening between two cells of the maze: as their floors allow.
void knockThrough(Layout& l, Cell a, Cell b, std::vector<bool>& hosts) {
  const float rise = std::fabs(l.heightOf(a) - l.heightOf(b));
  Passage p = Passage::Flat;
  if (rise == kLedge) {
    p = Passage::Ledge;
  } else if (rise == kFlight) {
    const Cell low = l.heightOf(a) < l.heightOf(b) ? a : b;
    if (hosts[static_cast<std::size_t>(l.index(low))]) return;
    hosts[static_cast<std::size_t>(l.index(low))] = true;
    p = Passage::Stairs;
  } else if (rise > kFlight) {
    p = Passage::Drop;
  }
  *slot(l, a, b) = p;
}

// Whether, with `shut` closed, the start still reaches every other cell and every other cell
// the start: the exit's gates stay shut until the keys are taken, so no key may lie where
// the way there or back runs through the exit.
bool joinedWithout(const Layout& l, Cell shut) {
  const Walk out = walkFrom(l, l.start, shut);
  for (int z = 0; z < l.depth; ++z)
    for (int x = 0; x < l.width; ++x) {
      const Cell c{x, z};
      if (c == shut) continue;
      if (out.steps[static_cast<std::size_t>(l.index(c))] < 0) return false;
      if (walkFrom(l, c, shut).steps[static_cast<std::size_t>(l.index(l.start))] < 0) return false;
    }
  return true;
}

void shuffle(std::vector<Cell>& cells, platform::Random& random) {
  for (std::size_t i = cells.size(); i > 1; --i)
    std::swap(cells[i - 1], cells[static_cast<std::size_t>(random.range(0, static_cast<int>(i)))]);
}

// A dead end: one way in.
bool deadEnd(const Layout& l, Cell c) {
  int ways = 0;
  for (const Cell nb : neighbours(c))
    if (l.inside(nb) && l.between(c, nb) != Passage::Wall) ++ways;
  return ways == 1;
}

// The guide's stops: where it stands (free, two to four cells from the start), the dead end
// nearest to it along the maze (the plate), and the cell half way, taken out of `free`.
std::vector<Cell> escortStops(const Layout& l, const std::vector<int>& fromStart,
                              std::vector<Cell>& free) {
  for (const Cell g : free) {
    const int s = fromStart[static_cast<std::size_t>(l.index(g))];
    if (s < 2 || s > 4) continue;
    const Walk w = walkFrom(l, g);
    std::optional<Cell> plate;
    for (const Cell c : free) {
      const int d = w.steps[static_cast<std::size_t>(l.index(c))];
      if (c == g || d < 2 || !deadEnd(l, c)) continue;
      if (!plate || d < w.steps[static_cast<std::size_t>(l.index(*plate))]) plate = c;
    }
    if (!plate) continue;
    std::vector<Cell> way{*plate};
    for (int at = w.from[static_cast<std::size_t>(l.index(*plate))]; at >= 0;
         at = w.from[static_cast<std::size_t>(at)])
      way.push_back({at % l.width, at / l.width});
    std::reverse(way.begin(), way.end());  // g first
    std::vector<Cell> stops{g};
    if (way.size() >= 4) stops.push_back(way[way.size() / 2]);
    stops.push_back(*plate);
    for (const Cell s : stops) free.erase(std::remove(free.begin(), free.end(), s), free.end());
    return stops;
  }
  return {};
}

}  // namespace

Passage Layout::between(Cell a, Cell b) const {
  if (!inside(a) || !inside(b)) return Passage::Wall;
  Passage* p = slot(const_cast<Layout&>(*this), a, b);
  return p ? *p : Passage::Wall;
}

int Layout::count(Passage p) const {
  return static_cast<int>(std::count(east.begin(), east.end(), p) +
                          std::count(north.begin(), north.end(), p));
}

Layout makeLayout(std::uint64_t seed) {
  platform::Random random(seed);
  Layout l;
  l.kind = seed % 4 == 0 ? MazeKind::Long : seed % 4 == 2 ? MazeKind::Escort : MazeKind::Guards;
  if (l.kind == MazeKind::Long) {
    l.width = random.range(12, 16);
    l.depth = random.range(2, 4);
  } else {
    l.width = random.range(5, 8);
    l.depth = random.range(5, 8);
  }
  const std::size_t n = static_cast<std::size_t>(l.width * l.depth);
  l.height.assign(n, 0);
  l.east.assign(n, Passage::Wall);
  l.north.assign(n, Passage::Wall);
  std::vector<bool> hosts(n, false);

  // A perfect maze by a random depth-first walk, then a few walls more knocked through so
  // that there is more than one way round.
  std::vector<bool> seen(n, false);
  std::vector<Cell> stack{l.start};
  seen[0] = true;
  while (!stack.empty()) {
    const Cell c = stack.back();
    std::vector<Cell> next;
    for (const Cell nb : neighbours(c))
      if (l.inside(nb) && !seen[static_cast<std::size_t>(l.index(nb))]) next.push_back(nb);
    if (next.empty()) {
      stack.pop_back();
      continue;
    }
    const Cell nb = next[static_cast<std::size_t>(random.range(0, static_cast<int>(next.size())))];
    joinNew(l, c, nb, random, hosts);
    seen[static_cast<std::size_t>(l.index(nb))] = true;
    stack.push_back(nb);
  }
  const int extra = static_cast<int>(n) / 8;
  for (int i = 0; i < extra; ++i) {
    const Cell c{random.range(0, l.width - 1), random.range(0, l.depth)};
    if (l.between(c, {c.x + 1, c.z}) == Passage::Wall) knockThrough(l, c, {c.x + 1, c.z}, hosts);
  }

  // The exit: the cell furthest along the maze that the rest stays joined without. The others
  // take the guide's stops, crates, keys and guards, the guards not next to the start.
  const Walk fromStart = walkFrom(l, l.start);
  int furthest = -1;
  for (int z = 0; z < l.depth; ++z)
    for (int x = 0; x < l.width; ++x) {
      const Cell c{x, z};
      const int steps = fromStart.steps[static_cast<std::size_t>(l.index(c))];
      if (c == l.start || steps <= furthest || !joinedWithout(l, c)) continue;
      l.exit = c;
      furthest = steps;
    }
  l.exitSteps = fromStart.steps[static_cast<std::size_t>(l.index(l.exit))];
  std::vector<Cell> free;
  for (int z = 0; z < l.depth; ++z)
    for (int x = 0; x < l.width; ++x)
      if (!(Cell{x, z} == l.start) && !(Cell{x, z} == l.exit)) free.push_back({x, z});
  shuffle(free, random);
  if (l.kind == MazeKind::Escort) {
    l.stops = escortStops(l, fromStart.steps, free);
    if (l.stops.empty()) l.kind = MazeKind::Guards;
  }
  const int crates = random.range(2, 4);
  for (int i = 0; i < crates && !free.empty(); ++i) {
    l.crates.push_back(free.back());
    free.pop_back();
  }
  for (int i = 0; i < 2 && !free.empty(); ++i) {
    l.keys.push_back(free.back());
    free.pop_back();
  }
  if (l.kind == MazeKind::Guards)
    for (auto it = free.begin(); it != free.end() && l.guards.size() < 2; ++it)
      if (fromStart.steps[static_cast<std::size_t>(l.index(*it))] >= 2) l.guards.push_back(*it);
  return l;
}

}  // namespace maze
