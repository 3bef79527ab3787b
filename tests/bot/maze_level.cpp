#include "maze_level.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/autoplay_command.h"
#include "maze_layout.h"
#include "platform/core/random.h"
#include "rig_json.h"
#include "sound_bytes.h"

namespace maze {
namespace {

constexpr float kCell = 4.0f;        // metres per cell
constexpr float kWallHeight = 3.0f;  // above the higher of the floors a wall stands between
constexpr float kWallThickness = 0.4f;
constexpr float kTopFloor = 2.0f;    // the highest floor of a maze
constexpr float kPitBottom = -3.0f;  // whoever falls into a gap lands here, for good
// The floors' boxes (and the walls) reach down into the pit, so that nothing is walkable
// under them: a gap's pit is its own, walled in by them.
constexpr float kFloorBottom = kPitBottom - 1;
constexpr float kGapHalf = 1.0f;  // a gap is 2 m across, on the boundary of two cells
// Stairs: steps of 0.125 m (eight to a metre), 0.2 m deep. Well under half the climb: the mesh
// build takes a span whose neighbours differ by more than a climb (the step below and the step
// above) for the brink of a ledge.
constexpr float kStepRise = 0.125f;
constexpr float kStepDepth = 0.2f;
constexpr float kRampRun = 2.0f;  // a ramp climbs 1 m over 2 m (27 degrees)
constexpr float kRampThickness = 0.3f;
constexpr float kShiftEvery = 12.0f;  // metres from the origin at which a long maze recentres
// The guide's last stop is a dead end whose floor is the plate, and it is sent to the middle.
// NPCs halt within their arrival distance of where they are sent, through walls too: with the
// default 2.5 m a guide passing behind the dead end's far wall would halt there, so the maze's
// guide halts within 1 m, a metre inside the dead end, on the plate.
constexpr float kGuideArrival = 1.0f;
constexpr float kPlateSize = kCell - kWallThickness;

// The stream's default format keeps whole numbers short, "2" rather than the "2.000000" of
// std::to_string.
std::string num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string vec(float x, float y, float z) {
  return "[" + num(x) + ", " + num(y) + ", " + num(z) + "]";
}

// Cell 0 has its centre at 2 m, cell 2 at (2 + 0.5) * 4 = 10 m.
float centreX(Cell c) { return (static_cast<float>(c.x) + 0.5f) * kCell; }
float centreZ(Cell c) { return (static_cast<float>(c.z) + 0.5f) * kCell; }

std::string box(const std::string& name, float x, float y, float z, float sx, float sy, float sz,
                const std::string& rotation = "") {
  return R"({"name": ")" + name + R"(", "position": )" + vec(x, y, z) +
         (rotation.empty() ? "" : R"(, "rotation": )" + rotation) +
         R"(, "components": [{"class": "BoxCollider", "fields": {"size": )" + vec(sx, sy, sz) +
         "}}]}";
}

// A box from `bottom` to `top` over the ground-plane rectangle [x0, x1] x [z0, z1].
std::string slab(const std::string& name, float x0, float x1, float z0, float z1, float bottom,
                 float top) {
  return box(name, (x0 + x1) / 2, (bottom + top) / 2, (z0 + z1) / 2, x1 - x0, top - bottom,
             z1 - z0);
}

// A trigger volume on layer 2 (no ray meets it) at a cell's floor.
std::string volume(const std::string& name, float x, float y, float z, float size,
                   const std::string& component) {
  return R"({"name": ")" + name + R"(", "layer": 2, "position": )" + vec(x, y + 1, z) +
         R"(, "components": [{"class": "BoxCollider", "fields": {"size": )" + vec(size, 2, size) +
         R"(, "isTrigger": true}}, )" + component + "]}";
}

std::string joined(const std::vector<std::string>& parts) {
  std::string list;
  for (const std::string& s : parts) list += (list.empty() ? "" : ",\n      ") + s;
  return list;
}

// The level's solid parts from its layout: floors (cut back where a gap runs), the pit under
// the gaps, stairs and ramps, the walls between and around the cells, and the gates of the
// exit cell.
class Builder {
 public:
  explicit Builder(const Layout& l) : l_(l) {}

  std::vector<std::string> solids;
  std::vector<std::string> gates;

  void build() {
    const float w = static_cast<float>(l_.width) * kCell;
    const float d = static_cast<float>(l_.depth) * kCell;
    solids.push_back(slab("Pit", -1, w + 1, -1, d + 1, kPitBottom - 1, kPitBottom));
    for (int z = 0; z < l_.depth; ++z)
      for (int x = 0; x < l_.width; ++x) floor({x, z});
    const float t = kWallThickness / 2;
    const float top = kTopFloor + kWallHeight;
    solids.push_back(slab(name("Wall"), -t, w + t, -t, t, kFloorBottom, top));
    solids.push_back(slab(name("Wall"), -t, w + t, d - t, d + t, kFloorBottom, top));
    solids.push_back(slab(name("Wall"), -t, t, -t, d + t, kFloorBottom, top));
    solids.push_back(slab(name("Wall"), w - t, w + t, -t, d + t, kFloorBottom, top));
    for (int z = 0; z < l_.depth; ++z)
      for (int x = 0; x < l_.width; ++x)
        for (const Cell n : {Cell{x + 1, z}, Cell{x, z + 1}})
          if (l_.inside(n)) boundary({x, z}, n);
  }

 private:
  std::string name(const char* what) { return what + std::to_string(count_++); }

  void floor(Cell c) {
    float x0 = static_cast<float>(c.x) * kCell, x1 = x0 + kCell;
    float z0 = static_cast<float>(c.z) * kCell, z1 = z0 + kCell;
    // A gap takes a metre off the floor on either side of the boundary.
    if (l_.between(c, {c.x + 1, c.z}) == Passage::Gap) x1 -= kGapHalf;
    if (l_.between(c, {c.x - 1, c.z}) == Passage::Gap) x0 += kGapHalf;
    if (l_.between(c, {c.x, c.z + 1}) == Passage::Gap) z1 -= kGapHalf;
    if (l_.between(c, {c.x, c.z - 1}) == Passage::Gap) z0 += kGapHalf;
    solids.push_back(slab(name("Floor"), x0, x1, z0, z1, kFloorBottom, l_.heightOf(c)));
  }

  // The boundary between a cell and its east or north neighbour `n`.
  void boundary(Cell c, Cell n) {
    const Passage p = l_.between(c, n);
    const float high = std::max(l_.heightOf(c), l_.heightOf(n)) + kWallHeight;
    const bool east = n.x == c.x + 1;
    const float t = kWallThickness / 2;
    const float along0 = static_cast<float>(east ? c.z : c.x) * kCell;
    const float at = static_cast<float>(east ? c.x + 1 : c.z + 1) * kCell;
    // A wall across the whole side (its ends meet the walls across), a gate within them.
    const auto across = [&](const char* what, float inset) {
      const float a0 = along0 - t + inset, a1 = along0 + kCell + t - inset;
      return east ? slab(what, at - t, at + t, a0, a1, kFloorBottom, high)
                  : slab(what, a0, a1, at - t, at + t, kFloorBottom, high);
    };
    if (p == Passage::Wall) {
      solids.push_back(across(name("Wall").c_str(), 0));
      return;
    }
    if (p == Passage::Stairs || p == Passage::Ramp) climb(c, n, p);
    if (c == l_.exit || n == l_.exit)
      gates.push_back(across(("Gate" + std::to_string(gates.size())).c_str(), 2 * t));
  }

  // Stairs or a ramp up from the lower of two cells, standing in it against their boundary.
  void climb(Cell a, Cell b, Passage p) {
    const bool aLow = l_.heightOf(a) < l_.heightOf(b);
    const Cell low = aLow ? a : b, high = aLow ? b : a;
    const float h = l_.heightOf(low), rise = l_.heightOf(high) - h;
    const float dx = static_cast<float>(high.x - low.x), dz = static_cast<float>(high.z - low.z);
    // The middle of the boundary, and the width of the way through it.
    const float bx = centreX(low) + dx * kCell / 2, bz = centreZ(low) + dz * kCell / 2;
    const float width = kCell - kWallThickness;
    if (p == Passage::Stairs) {
      const int steps = static_cast<int>(std::lround(rise / kStepRise));
      for (int j = 1; j <= steps; ++j) {
        const float deep = static_cast<float>(steps + 1 - j) * kStepDepth;
        const float top = h + static_cast<float>(j) * kStepRise;
        solids.push_back(box(name("Step"), bx - dx * deep / 2, (kFloorBottom + top) / 2,
                             bz - dz * deep / 2, dx != 0 ? deep : width, top - kFloorBottom,
                             dz != 0 ? deep : width));
      }
      return;
    }
    // A tilted board whose top runs from the floor 2 m out up to the boundary's top: its
    // middle lies half its thickness under the top's middle, along the top's normal (tilted
    // back from the way up).
    const float angle = std::atan2(rise, kRampRun);
    const float length = std::hypot(rise, kRampRun) + 0.1f;
    const float s = std::sin(angle), c = std::cos(angle), half = kRampThickness / 2;
    const float cx = bx - dx * kRampRun / 2 + dx * s * half;
    const float cz = bz - dz * kRampRun / 2 + dz * s * half;
    const float cy = h + rise / 2 - c * half;
    const float degrees = angle * 180.0f / 3.14159265f;
    // Turned about z, the board's length rises toward +x; about x, toward -z.
    const std::string rotation = dx != 0 ? vec(0, 0, dx * degrees) : vec(-dz * degrees, 0, 0);
    solids.push_back(box(name("Ramp"), cx, cy, cz, dx != 0 ? length : width, kRampThickness,
                         dz != 0 ? length : width, rotation));
  }

  const Layout& l_;
  int count_ = 0;
};

}  // namespace

MazeFacts writeMazeContent(std::uint64_t seed, const std::filesystem::path& folder) {
  const Layout layout = makeLayout(seed);
  platform::Random random(seed ^ 0x5eedu);
  MazeFacts facts;
  facts.kind = layout.kind;
  facts.width = layout.width;
  facts.depth = layout.depth;
  facts.exitSteps = layout.exitSteps;
  facts.crates = static_cast<int>(layout.crates.size());
  facts.keys = static_cast<int>(layout.keys.size());
  facts.guards = static_cast<int>(layout.guards.size());
  facts.stops = static_cast<int>(layout.stops.size());
  facts.ledges = layout.count(Passage::Ledge);
  facts.stairs = layout.count(Passage::Stairs);
  facts.ramps = layout.count(Passage::Ramp);
  facts.gaps = layout.count(Passage::Gap);
  facts.drops = layout.count(Passage::Drop);
  std::vector<float> floors = layout.height;
  std::sort(floors.begin(), floors.end());
  facts.floors = static_cast<int>(std::unique(floors.begin(), floors.end()) - floors.begin());
  facts.originShift = layout.kind == MazeKind::Long;
  const auto at = [&](Cell c, float above) {
    return vec(centreX(c), layout.heightOf(c) + above, centreZ(c));
  };

  Builder built(layout);
  built.build();
  std::vector<std::string> objects;
  objects.push_back(R"({"name": "NPC Manager", "components": [{"class": "NpcDirectory"}]})");
  objects.push_back(
      R"({"name": "Navigation", "components": [{"class": "NavMeshSettings", "fields": {"agentRadius": 0.4}}]})");
  objects.push_back(R"({"name": "Walls", "children": [
      )" + joined(built.solids) +
                    "]}");
  objects.push_back(R"({"name": "Gates", "children": [
      )" + joined(built.gates) +
                    "]}");

  // Face the open side of the start cell. A long maze recentres on the player as it goes.
  const Cell start = layout.start;
  const float yaw = layout.between(start, {1, 0}) != Passage::Wall ? 90.0f : 0.0f;
  const bool escort = layout.kind == MazeKind::Escort;
  objects.push_back(bot_test::playerRigJson(
      centreX(start), centreZ(start), yaw,
      R"({"name": "KeySeeker", "active": false, "components": [{"class": "Objective1Script", "fields": {
          "textureIcon": "hand_icon", "pickupSound": "pickup",
          "fontToUse": {"fontSize": 24, "alignment": "MiddleCenter"},
          "ObjTrigger1": "/Gates", "ObjTrigger2": "/HUD/Hint", "ObjTrigger3": )" +
          std::string(escort ? R"("/HUD/Keys")" : R"("/MissionComplete")") + "}}]}",
      layout.heightOf(start),
      facts.originShift
          ? R"(, {"class": "OriginShifter", "fields": {"threshold": )" + num(kShiftEvery) + "}}"
          : ""));

  for (std::size_t i = 0; i < layout.crates.size(); ++i) {
    objects.push_back(R"({"name": "Crate)" + std::to_string(i + 1) +
                      R"(", "tag": "Ammo", "position": )" + at(layout.crates[i], 1) +
                      R"(, "components": [
      {"class": "BoxCollider", "fields": {"size": [1.5, 2, 1.5], "isTrigger": true}},
      {"class": "AmmoCollect", "fields": {"ammoSound": "pickup", "onDie": [{"target": "/HUD/Ammo", "class": "AmmoMission", "operation": "SaveCivilian"}]}}]})");
  }
  for (std::size_t i = 0; i < layout.keys.size(); ++i) {
    const float above = 1.2f + 0.3f * static_cast<float>(random.range(0, 3));
    objects.push_back(R"({"name": "Key)" + std::to_string(i + 1) +
                      R"(", "tag": "Objective", "position": )" + at(layout.keys[i], above) +
                      R"(, "components": [
      {"class": "BoxCollider", "fields": {"size": [0.4, 0.4, 0.4], "isTrigger": true}}]})");
  }
  // Guards of a faction hostile to the player's: each keeps its post until it sees or hears
  // the player, then comes after the player and shoots.
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < layout.guards.size(); ++i) {
    const Cell g = layout.guards[i];
    characters.push_back(bot_test::npcJson(
        "Guard" + std::to_string(i + 1), "Flesh", centreX(g), centreZ(g),
        R"("factionNum": 2, "walkSpeed": 1.5)",
        R"([{"target": "/HUD/Kills", "class": "EnemyKillMission", "operation": "CountingKills"}])",
        layout.heightOf(g)));
  }
  // A guide of the player's side, led from stop to stop by move triggers the player stands
  // in; at the last it stands on the plate that switches the exit on.
  if (escort) {
    const Cell g = layout.stops.front();
    characters.push_back(bot_test::npcJson(
        "Guide", "Guide", centreX(g), centreZ(g),
        R"("factionNum": 1, "pickNextDestDist": )" + num(kGuideArrival), "[]", layout.heightOf(g)));
  }
  objects.push_back(R"({"name": "Characters", "children": [
      )" + joined(characters) +
                    "]}");
  if (escort) {
    std::vector<std::string> stops, triggers;
    const Cell plate = layout.stops.back();
    for (std::size_t i = 1; i < layout.stops.size(); ++i) {
      const Cell from = layout.stops[i - 1], to = layout.stops[i];
      const std::string name = "Stop" + std::to_string(i);
      const std::string where = at(to, 0);
      stops.push_back(R"({"name": ")" + name + R"(", "position": )" + where + "}");
      triggers.push_back(volume(
          "Lead" + std::to_string(i), centreX(from), layout.heightOf(from), centreZ(from), 3,
          R"({"class": "NpcMoveTrigger", "fields": {"guide": {"path": "/Characters/Guide", "class": "AI"}, "destination": "/Stops/)" +
              name + R"(", "runToDestination": false}})"));
    }
    triggers.push_back(volume(
        "Plate", centreX(plate), layout.heightOf(plate), centreZ(plate), kPlateSize,
        R"({"class": "TriggerBox2", "fields": {"triggerByTag1": "Guide", "triggerByTag2": "Guide", "targetObject": "/MissionComplete", "isEnabled": true}})"));
    objects.push_back(R"({"name": "Stops", "children": [
      )" + joined(stops) +
                      "]}");
    objects.push_back(R"({"name": "Escort", "children": [
      )" + joined(triggers) +
                      "]}");
  }
  objects.push_back(R"({"name": "MissionComplete", "active": false, "children": [
    {"name": "Exit", "position": )" +
                    at(layout.exit, 1.5f) +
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
    {"name": "Keys", "active": false, "components": [{"class": "Text", "fields": {"text": "The gates are open"}}]},
    {"name": "Hint", "components": [{"class": "Text", "fields": {"text": "Take the ammunition, then find the keys"}}]}]})");

  std::filesystem::create_directories(folder / "scenes");
  // The icon the pick-ups show is the sample campaign's own picture.
  std::filesystem::create_directories(folder / "textures");
  std::filesystem::copy_file(
      std::filesystem::path(MISSIONS_SOURCE_DIR) / "content" / "textures" / "hand_icon.png",
      folder / "textures" / "hand_icon.png", std::filesystem::copy_options::overwrite_existing);
  std::filesystem::create_directories(folder / "sounds");
  std::ofstream(folder / "sounds" / "pickup.wav", std::ios::binary) << sound_bytes::toneWav(0.5);
  std::ofstream(folder / "build.json") << R"({"scenes": ["maze", "maze_end"]})";
  std::ofstream(folder / "project.json")
      << R"({"tags": ["Player", "MainCamera", "Objective", "Ammo", "Flesh", "Guide"], "layers": {"0": "Default", "2": "Ignore Raycast", "10": "Characters", "11": "Player"}})";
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
  // The facts are not needed for playing. The folder stays on disk afterwards, and removing it is
  // up to the caller.
  writeMazeContent(seed, folder);
  app::AutoplayCommandOptions o;
  o.run.content = folder.string();
  o.run.scene = kMazeScene;
  o.run.seed = seed;
  return app::autoplayContent(o, out, err);
}

}  // namespace maze
