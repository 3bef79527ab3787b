#include "maze_level.h"

#include <algorithm>
#include <array>
#include <deque>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/autoplay_command.h"
#include "platform/core/random.h"
#include "rig_json.h"

namespace maze {
namespace {

constexpr float kCell = 4.0f;  // metres per cell
constexpr float kWallHeight = 3.0f;
constexpr float kWallThickness = 0.4f;

struct Cell {
  int x = 0, z = 0;
  bool operator==(const Cell&) const = default;
};

// Which sides of each cell are open: east (+x) and north (+z); the others are the
// neighbours' east and north.
class Grid {
 public:
  Grid(int w, int d) : w_(w), d_(d), east_(w * d, false), north_(w * d, false) {}
  int width() const { return w_; }
  int depth() const { return d_; }
  bool inside(Cell c) const { return c.x >= 0 && c.z >= 0 && c.x < w_ && c.z < d_; }
  bool open(Cell a, Cell b) const {
    if (b.x == a.x + 1) return east_[index(a)];
    if (a.x == b.x + 1) return east_[index(b)];
    if (b.z == a.z + 1) return north_[index(a)];
    if (a.z == b.z + 1) return north_[index(b)];
    return false;
  }
  void carve(Cell a, Cell b) {
    if (b.x == a.x + 1) east_[index(a)] = true;
    if (a.x == b.x + 1) east_[index(b)] = true;
    if (b.z == a.z + 1) north_[index(a)] = true;
    if (a.z == b.z + 1) north_[index(b)] = true;
  }
  std::array<Cell, 4> neighbours(Cell c) const {
    return {Cell{c.x + 1, c.z}, Cell{c.x - 1, c.z}, Cell{c.x, c.z + 1}, Cell{c.x, c.z - 1}};
  }
  int index(Cell c) const { return c.z * w_ + c.x; }

 private:
  int w_, d_;
  std::vector<bool> east_, north_;
};

// A perfect maze by a random depth-first walk, then a few walls more knocked through so
// that there is more than one way round.
Grid carveMaze(int w, int d, platform::Random& random) {
  Grid g(w, d);
  std::vector<bool> seen(w * d, false);
  std::vector<Cell> stack{{0, 0}};
  seen[0] = true;
  while (!stack.empty()) {
    const Cell c = stack.back();
    std::vector<Cell> next;
    for (const Cell n : g.neighbours(c))
      if (g.inside(n) && !seen[g.index(n)]) next.push_back(n);
    if (next.empty()) {
      stack.pop_back();
      continue;
    }
    const Cell n = next[random.range(0, static_cast<int>(next.size()))];
    g.carve(c, n);
    seen[g.index(n)] = true;
    stack.push_back(n);
  }
  const int extra = (w * d) / 8;
  for (int i = 0; i < extra; ++i) {
    const Cell c{random.range(0, w - 1), random.range(0, d)};
    g.carve(c, {c.x + 1, c.z});
  }
  return g;
}

std::vector<int> stepsFrom(const Grid& g, Cell start) {
  std::vector<int> steps(g.width() * g.depth(), -1);
  std::deque<Cell> open{start};
  steps[g.index(start)] = 0;
  while (!open.empty()) {
    const Cell c = open.front();
    open.pop_front();
    for (const Cell n : g.neighbours(c)) {
      if (!g.inside(n) || !g.open(c, n) || steps[g.index(n)] >= 0) continue;
      steps[g.index(n)] = steps[g.index(c)] + 1;
      open.push_back(n);
    }
  }
  return steps;
}

std::string num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string vec(float x, float y, float z) {
  return "[" + num(x) + ", " + num(y) + ", " + num(z) + "]";
}

float centreX(Cell c) { return (static_cast<float>(c.x) + 0.5f) * kCell; }
float centreZ(Cell c) { return (static_cast<float>(c.z) + 0.5f) * kCell; }

std::string box(const std::string& name, float x, float y, float z, float sx, float sy, float sz,
                const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "position": )" + vec(x, y, z) +
         R"(, "components": [{"class": "BoxCollider", "fields": {"size": )" + vec(sx, sy, sz) +
         "}}" + extra + "]}";
}

}  // namespace

MazeFacts writeMazeContent(std::uint64_t seed, const std::filesystem::path& folder) {
  platform::Random random(seed);
  MazeFacts facts;
  facts.width = random.range(5, 8);
  facts.depth = random.range(5, 8);
  const Grid grid = carveMaze(facts.width, facts.depth, random);
  const Cell start{0, 0};
  const std::vector<int> steps = stepsFrom(grid, start);

  // The exit: the cell furthest along the maze; the others take the crates, keys and
  // guards, the guards not next to the start.
  Cell exit = start;
  std::vector<Cell> free;
  for (int z = 0; z < facts.depth; ++z)
    for (int x = 0; x < facts.width; ++x) {
      const Cell c{x, z};
      if (steps[grid.index(c)] > steps[grid.index(exit)]) exit = c;
    }
  facts.exitSteps = steps[grid.index(exit)];
  for (int z = 0; z < facts.depth; ++z)
    for (int x = 0; x < facts.width; ++x)
      if (!(Cell{x, z} == start) && !(Cell{x, z} == exit)) free.push_back({x, z});
  for (std::size_t i = free.size(); i > 1; --i)
    std::swap(free[i - 1], free[static_cast<std::size_t>(random.range(0, static_cast<int>(i)))]);
  facts.crates = random.range(2, 4);
  facts.keys = 2;
  facts.guards = 2;
  std::vector<Cell> crates(free.begin(), free.begin() + facts.crates);
  std::vector<Cell> keys(free.begin() + facts.crates, free.begin() + facts.crates + facts.keys);
  std::vector<Cell> guards;
  for (auto it = free.begin() + facts.crates + facts.keys;
       it != free.end() && static_cast<int>(guards.size()) < facts.guards; ++it)
    if (steps[grid.index(*it)] >= 2) guards.push_back(*it);

  const float w = static_cast<float>(facts.width) * kCell;
  const float d = static_cast<float>(facts.depth) * kCell;
  std::vector<std::string> objects;
  objects.push_back(box("Floor", w / 2, -0.5f, d / 2, w, 1, d));
  objects.push_back(R"({"name": "NPC Manager", "components": [{"class": "NpcDirectory"}]})");
  objects.push_back(
      R"({"name": "Navigation", "components": [{"class": "NavMeshSettings", "fields": {"agentRadius": 0.4}}]})");
  std::vector<std::string> walls;
  int n = 0;
  const auto wall = [&](float x, float z, float sx, float sz) {
    walls.push_back(box("Wall" + std::to_string(n++), x, kWallHeight / 2, z, sx, kWallHeight, sz));
  };
  wall(w / 2, 0, w + kWallThickness, kWallThickness);
  wall(w / 2, d, w + kWallThickness, kWallThickness);
  wall(0, d / 2, kWallThickness, d + kWallThickness);
  wall(w, d / 2, kWallThickness, d + kWallThickness);
  std::vector<std::string> gates;
  for (int z = 0; z < facts.depth; ++z)
    for (int x = 0; x < facts.width; ++x) {
      const Cell c{x, z};
      const Cell east{x + 1, z}, north{x, z + 1};
      const float ex = static_cast<float>(x + 1) * kCell, nz = static_cast<float>(z + 1) * kCell;
      if (grid.inside(east)) {
        if (!grid.open(c, east))
          wall(ex, centreZ(c), kWallThickness, kCell + kWallThickness);
        else if (c == exit || east == exit)
          gates.push_back(box("Gate" + std::to_string(gates.size()), ex, kWallHeight / 2,
                              centreZ(c), kWallThickness, kWallHeight, kCell));
      }
      if (grid.inside(north)) {
        if (!grid.open(c, north))
          wall(centreX(c), nz, kCell + kWallThickness, kWallThickness);
        else if (c == exit || north == exit)
          gates.push_back(box("Gate" + std::to_string(gates.size()), centreX(c), kWallHeight / 2,
                              nz, kCell, kWallHeight, kWallThickness));
      }
    }
  std::string list;
  for (const std::string& s : walls) list += (list.empty() ? "" : ",\n      ") + s;
  objects.push_back(R"({"name": "Walls", "children": [
      )" + list + "]}");
  list.clear();
  for (const std::string& s : gates) list += (list.empty() ? "" : ",\n      ") + s;
  objects.push_back(R"({"name": "Gates", "children": [
      )" + list + "]}");

  // Face the open side of the start cell.
  const float yaw = grid.open(start, {1, 0}) ? 90.0f : 0.0f;
  objects.push_back(bot_test::playerRigJson(
      centreX(start), centreZ(start), yaw,
      R"({"name": "KeySeeker", "active": false, "components": [{"class": "Objective1Script", "fields": {
          "textureIcon": "hand_icon", "pickupSound": "pickup",
          "fontToUse": {"fontSize": 24, "alignment": "MiddleCenter"},
          "ObjTrigger1": "/Gates", "ObjTrigger2": "/HUD/Hint", "ObjTrigger3": "/MissionComplete"}}]})"));

  for (int i = 0; i < facts.crates; ++i) {
    const std::string name = "Crate" + std::to_string(i + 1);
    objects.push_back(R"({"name": ")" + name + R"(", "tag": "Ammo", "position": )" +
                      vec(centreX(crates[i]), 1, centreZ(crates[i])) + R"(, "components": [
      {"class": "BoxCollider", "fields": {"size": [1.5, 2, 1.5], "isTrigger": true}},
      {"class": "AmmoCollect", "fields": {"ammoSound": "pickup", "onDie": [{"target": "/HUD/Ammo", "class": "AmmoMission", "operation": "SaveCivilian"}]}}]})");
  }
  for (int i = 0; i < facts.keys; ++i) {
    const float height = 1.2f + 0.3f * static_cast<float>(random.range(0, 3));
    objects.push_back(R"({"name": "Key)" + std::to_string(i + 1) +
                      R"(", "tag": "Objective", "position": )" +
                      vec(centreX(keys[i]), height, centreZ(keys[i])) + R"(, "components": [
      {"class": "BoxCollider", "fields": {"size": [0.4, 0.4, 0.4], "isTrigger": true}}]})");
  }
  list.clear();
  // Guards of a faction hostile to the player's: each keeps its post until it sees or hears
  // the player, then comes after the player and shoots.
  for (std::size_t i = 0; i < guards.size(); ++i) {
    list +=
        std::string(list.empty() ? "" : ",\n      ") +
        bot_test::npcJson(
            "Guard" + std::to_string(i + 1), "Flesh", centreX(guards[i]), centreZ(guards[i]),
            R"("factionNum": 2, "walkSpeed": 1.5)",
            R"([{"target": "/HUD/Kills", "class": "EnemyKillMission", "operation": "CountingKills"}])");
  }
  objects.push_back(R"({"name": "Guards", "children": [
      )" + list + "]}");
  objects.push_back(R"({"name": "MissionComplete", "active": false, "children": [
    {"name": "Exit", "position": )" +
                    vec(centreX(exit), 1.5f, centreZ(exit)) +
                    R"(, "components": [
      {"class": "BoxCollider", "fields": {"size": [2.4, 3, 2.4], "isTrigger": true}},
      {"class": "EndUnlockLevel", "fields": {"releasedLevel": 2, "nextLevel": "maze_end", "animator": {"path": "/MissionComplete/Exit", "class": "Animator"}}},
      {"class": "Animator", "fields": {"parameters": [{"name": "FadeOut", "type": "Trigger"}],
        "states": [{"name": "Idle", "loop": true}, {"name": "FadeOut", "length": 1.0, "events": [{"time": 1, "function": "OnFadeComplete"}]}],
        "transitions": [{"from": "Idle", "to": "FadeOut", "conditions": [{"parameter": "FadeOut", "mode": "If"}]}],
        "defaultState": "Idle"}}]}]})");
  objects.push_back(R"({"name": "LevelSound", "components": [{"class": "AudioSource"}]})");
  objects.push_back(
      R"({"name": "Failed", "active": false, "components": [{"class": "MissionFailedNew", "fields": {"LevelSound": "/LevelSound"}}]})");
  objects.push_back(R"({"name": "HUD", "children": [
    {"name": "Ammo", "components": [{"class": "Text", "fields": {"text": "0"}}, {"class": "AmmoMission", "fields": {"ObjTrigger": "/CameraRig/Main Camera/KeySeeker"}}]},
    {"name": "Kills", "components": [{"class": "Text", "fields": {"text": "0"}}, {"class": "EnemyKillMission", "fields": {"ObjTrigger": "/HUD/Clear"}}]},
    {"name": "Clear", "active": false, "components": [{"class": "Text", "fields": {"text": "The guards are down"}}]},
    {"name": "Hint", "components": [{"class": "Text", "fields": {"text": "Take the ammunition, then find the keys"}}]}]})");

  std::filesystem::create_directories(folder / "scenes");
  std::ofstream(folder / "build.json") << R"({"scenes": ["maze", "maze_end"]})";
  std::ofstream(folder / "project.json")
      << R"({"tags": ["Player", "MainCamera", "Objective", "Ammo", "Flesh"], "layers": {"0": "Default", "2": "Ignore Raycast", "10": "Characters", "11": "Player"}})";
  std::ofstream scene(folder / "scenes" / "maze.json");
  scene << R"({"assets": {"textures": ["hand_icon"], "audio": [{"name": "pickup", "length": 0.5}]},
  "objects": [
    )";
  for (std::size_t i = 0; i < objects.size(); ++i) scene << (i ? ",\n    " : "") << objects[i];
  scene << "\n  ]\n}\n";
  std::ofstream(folder / "scenes" / "maze_end.json") << R"({"objects": [
    {"name": "Progress", "components": [{"class": "ButtonSettings", "fields": {"releasedLevel": 1, "nextLevel": "maze"}}]},
    {"name": "Canvas", "children": [
      {"name": "Title", "components": [{"class": "Text", "fields": {"text": "Maze cleared"}}]},
      {"name": "Maze", "components": [
        {"class": "Button", "fields": {"rect": {"x": 540, "y": 300, "w": 200, "h": 60}, "onClick": [{"target": "/Canvas/Maze", "class": "LevelManagerUnlocked", "operation": "LevelSelect", "argument": "maze"}]}},
        {"class": "Text", "fields": {"text": "Maze", "rect": {"x": 540, "y": 300, "w": 200, "h": 60}}},
        {"class": "LevelManagerUnlocked", "fields": {"Level": 1, "Image": {"path": "/Canvas/Maze/Lock", "class": "Image"}}}],
       "children": [{"name": "Lock", "components": [{"class": "Image", "enabled": false, "fields": {"rect": {"x": 540, "y": 300, "w": 200, "h": 60}}}]}]}]}]}
)";
  return facts;
}

int autoplayMaze(std::uint64_t seed, const std::filesystem::path& folder, std::ostream& out,
                 std::ostream& err) {
  writeMazeContent(seed, folder);
  app::AutoplayCommandOptions o;
  o.run.content = folder.string();
  o.run.scene = kMazeScene;
  o.run.seed = seed;
  return app::autoplayContent(o, out, err);
}

}  // namespace maze
