/*
 * Builds a content folder in the temp directory whose main scene is JSON assembled as text.
 * buildRealLevel feeds a LevelWriter one family of objects after another, and the writer keeps the
 * object and component totals beside the text, so the counts that benchmarks report come from the
 * same pass as the file. Objects refer to one another by scene path, such as "/HUD/Ammo", so names
 * and family sizes have to agree across the groups. Positions come from arithmetic on the index,
 * which makes the level the same on every run. The RealLevelFolder constructor writes everything
 * to disk, and its destructor removes the folder with any caches made inside it.
 */
#include "real_level.h"

#include <unistd.h>

#include <fstream>

namespace bench {

namespace {

namespace fs = std::filesystem;

constexpr int kTilesPerSide = 32;  // 3 m tiles: a 96 m square floor
constexpr float kTile = 3.0f;

// Collects root objects as JSON text in body_. Strings go in unescaped, so names and fragments
// must already be valid inside JSON.
class LevelWriter {
 public:
  std::string text() const {
    return "{\"assets\": {" + assets() + "}, \"objects\": [" + body_ + "]}";
  }
  Counts counts() const { return counts_; }

  // A root holding `children`, each given by `child(i)` as "name", then the rest of the
  // object's keys.
  template <class Child>
  void group(const std::string& name, int children, Child child) {
    comma();
    body_ += "{\"name\": \"" + name + "\", \"children\": [";
    ++counts_.objects;
    for (int i = 0; i < children; ++i) {
      if (i) body_ += ",";
      body_ += child(i);
      ++counts_.objects;
    }
    body_ += "]}";
  }
  // `components` must match the number written in `json`, since the text is not parsed.
  void object(const std::string& json, int components) {
    comma();
    body_ += json;
    ++counts_.objects;
    counts_.components += components;
  }
  void addComponents(int n) { counts_.components += n; }

 private:
  static std::string assets() {
    return "\"textures\": [\"sign\", \"button\"], \"audio\": [{\"name\": \"pickup\", "
           "\"length\": 0.5}, {\"name\": \"hum\", \"length\": 4}, {\"name\": \"step\", "
           "\"length\": 0.2}]";
  }
  // Called before each root object is appended: an empty body_ means it is the first and takes no
  // separator.
  void comma() {
    if (!body_.empty()) body_ += ",";
  }
  std::string body_;
  Counts counts_;
};

// std::to_string gives six decimals, so 1.5 arrives as "1.500000" and leaves as "1.5". For 3 the
// zeros go first, leaving "3.", and then the point, which JSON does not allow at the end of a
// number.
std::string num(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string vec(float x, float y, float z) {
  return "[" + num(x) + ", " + num(y) + ", " + num(z) + "]";
}

// A spot on the floor for the i-th object of a family, spread over the whole level.
std::string spot(int i, int family, float y) {
  // 32 * 3 / 2 - 2 = 46, so spots stay 2 m inside the floor's edge at 48.
  const float half = kTilesPerSide * kTile / 2 - 2;
  // 181 and 173 are primes, so the pair of remainders repeats only after 181 * 173 = 31,313
  // indices and no two objects of one family share a spot. For i = 0 in family 1 the remainders
  // are 11 and 29, giving x of about -40.4 and z of about -30.5.
  const float x = static_cast<float>((i * 37 + family * 11) % 181) / 180.0f * 2 * half - half;
  const float z = static_cast<float>((i * 53 + family * 29) % 173) / 172.0f * 2 * half - half;
  return vec(x, y, z);
}

std::string buildRealLevel(Counts& counts) {
  LevelWriter w;
  const int tiles = kTilesPerSide * kTilesPerSide;
  w.group("Floor", tiles, [](int i) {
    const float x =
        (static_cast<float>(i % kTilesPerSide) + 0.5f) * kTile - kTilesPerSide * kTile / 2;
    const float z =
        (static_cast<float>(i / kTilesPerSide) + 0.5f) * kTile - kTilesPerSide * kTile / 2;
    // Tile centres run from -46.5 to 46.5 on both axes. The box is 1 m thick and its centre is
    // half a metre down, which puts the walking surface at y = 0.
    return "{\"name\": \"T" + std::to_string(i) + "\", \"position\": " + vec(x, 0, z) +
           ", \"components\": [{\"class\": \"BoxCollider\", \"fields\": {\"size\": " +
           vec(kTile, 1, kTile) + ", \"center\": [0, -0.5, 0]}}]}";
  });
  w.addComponents(tiles);

  constexpr int kCrates = 476;
  w.group("Crates", kCrates, [](int i) {
    return "{\"name\": \"C" + std::to_string(i) + "\", \"position\": " + spot(i, 1, 0.5f) +
           ", \"rotation\": [0, " + std::to_string(i % 90) +
           ", 0], \"components\": [{\"class\": \"BoxCollider\"}, {\"class\": \"AudioSource\", "
           "\"enabled\": false, \"fields\": {\"clip\": \"step\", \"playOnAwake\": false}}]}";
  });
  w.addComponents(2 * kCrates);

  constexpr int kProps = 1500;
  w.group("Props", kProps, [](int i) {
    return "{\"name\": \"P" + std::to_string(i) + "\", \"position\": " + spot(i, 2, 0.3f) +
           ", \"components\": [{\"class\": \"SphereCollider\", \"fields\": {\"radius\": 0.3}}, "
           "{\"class\": \"Rigidbody\"}]}";
  });
  w.addComponents(2 * kProps);

  struct Kind {
    const char *tag, *collect, *sound, *mission;
  };
  // Static so that the lambdas below can use it without a capture. The tags double as HUD object
  // names and also appear in project.json, so a new kind has to be added there too.
  static constexpr Kind kKinds[] = {
      {"Ammo", "AmmoCollect", "ammoSound", "AmmoMission"},
      {"Food", "FoodCollect", "foodSound", "FoodMission"},
      {"Gasoline", "GasCollect", "gasSound", "GasMission"},
      {"Briefcase", "BriefcaseCollect", "briefcaseSound", "BriefcaseMission"}};
  constexpr int kPickups = 2000;
  w.group("Pickups", kPickups, [](int i) {
    const Kind& k = kKinds[i % 4];
    return "{\"name\": \"I" + std::to_string(i) + "\", \"tag\": \"" + k.tag +
           "\", \"position\": " + spot(i, 3, 1) +
           ", \"components\": [{\"class\": \"BoxCollider\", \"fields\": {\"isTrigger\": true, "
           "\"size\": [1, 1, 1]}}, {\"class\": \"" +
           k.collect + "\", \"fields\": {\"" + k.sound +
           "\": \"pickup\", \"onDie\": [{\"target\": \"/HUD/" + k.tag + "\", \"class\": \"" +
           k.mission + "\", \"operation\": \"SaveCivilian\"}]}}]}";
  });
  w.addComponents(2 * kPickups);

  // The first four are the counters the pick-ups target; the last four are the inactive "Done"
  // objects those counters point to. Only the counters carry components, two each, hence 8 below.
  w.group("HUD", 8, [](int i) {
    const Kind& k = kKinds[i % 4];
    if (i >= 4) return "{\"name\": \"" + std::string(k.tag) + "Done\", \"active\": false}";
    return "{\"name\": \"" + std::string(k.tag) +
           "\", \"components\": [{\"class\": \"Text\", \"fields\": {\"text\": \"0\", \"rect\": "
           "{\"x\": 12, \"y\": " +
           std::to_string(12 + 40 * i) + ", \"w\": 200, \"h\": 36}, \"fontSize\": 24}}, " +
           "{\"class\": \"" + k.mission + "\", \"fields\": {\"ObjTrigger\": \"/HUD/" + k.tag +
           "Done\"}}]}";
  });
  w.addComponents(8);

  constexpr int kTexts = 1000;
  w.group("Texts", kTexts, [](int i) {
    return "{\"name\": \"X" + std::to_string(i) + "\", \"position\": " + spot(i, 4, 1) +
           ", \"components\": [{\"class\": \"BoxCollider\", \"fields\": {\"isTrigger\": true, "
           "\"size\": [2, 2, 2]}}, {\"class\": \"TriggerBox2\", \"fields\": {\"showText\": "
           "\"Line " +
           std::to_string(i) +
           "\", \"textTime\": 2.5, \"textColor\": [1, 1, 1, 1], \"textSize\": 20, "
           "\"triggerCount\": 1}}]}";
  });
  w.addComponents(2 * kTexts);

  constexpr int kEvents = 1000;
  w.group("Events", kEvents, [](int i) {
    // Event i names sign i and lamp i, so kSigns and kLamps must not fall below kEvents.
    const std::string sign = "\"/Signs/S" + std::to_string(i) + "\"";
    return "{\"name\": \"E" + std::to_string(i) + "\", \"position\": " + spot(i, 5, 1) +
           ", \"components\": [{\"class\": \"BoxCollider\", \"fields\": {\"isTrigger\": true, "
           "\"size\": [2, 2, 2]}}, {\"class\": \"NewTrigger3\", \"fields\": {\"ObjTrigger\": " +
           sign + ", \"ObjTrigger2\": \"/Lamps/L" + std::to_string(i) +
           "\", \"ObjTrigger3\": null}}]}";
  });
  w.addComponents(2 * kEvents);

  constexpr int kSigns = 1000;
  w.group("Signs", kSigns, [](int i) {
    return "{\"name\": \"S" + std::to_string(i) +
           "\", \"active\": false, \"components\": [{\"class\": \"Text\", \"fields\": {\"text\": "
           "\"Sign " +
           std::to_string(i) +
           "\", \"alignment\": \"MiddleCenter\"}}, {\"class\": \"Image\", \"fields\": "
           "{\"texture\": \"sign\", \"color\": [1, 1, 1, 0.5]}}, {\"class\": \"Button\"}]}";
  });
  w.addComponents(3 * kSigns);

  constexpr int kLamps = 1960;
  w.group("Lamps", kLamps, [](int i) {
    return "{\"name\": \"L" + std::to_string(i) + "\", \"position\": " + spot(i, 6, 2.5f) +
           ", \"components\": [{\"class\": \"SphereCollider\", \"fields\": {\"isTrigger\": "
           "true, \"radius\": 2}}, {\"class\": \"AudioSource\", \"fields\": {\"clip\": \"hum\", "
           "\"volume\": 0.25, \"playOnAwake\": false, \"spatialBlend\": 1}}]}";
  });
  w.addComponents(2 * kLamps);

  constexpr int kWalkers = 20;
  w.group("Walkers", kWalkers, [](int i) {
    return "{\"name\": \"W" + std::to_string(i) + "\", \"position\": " + spot(i, 7, 0) +
           ", \"components\": [{\"class\": \"NavMeshAgent\", \"fields\": {\"speed\": 3}}, "
           "{\"class\": \"AudioSource\", \"fields\": {\"clip\": \"step\", \"playOnAwake\": "
           "false}}]}";
  });
  w.addComponents(2 * kWalkers);

  w.object(
      "{\"name\": \"Navigation\", \"components\": [{\"class\": \"NavMeshSettings\", \"fields\": "
      "{\"agentRadius\": 0.4, \"cellSize\": 0.2}}]}",
      1);
  w.object(
      "{\"name\": \"Player\", \"tag\": \"Player\", \"position\": [0, 1, 0], \"components\": "
      "[{\"class\": \"CharacterController\"}, {\"class\": \"AudioListener\"}]}",
      2);
  // Ten group roots, 9,988 children and the two single objects make exactly 10,000 objects, with
  // 19,947 components. Resizing one family means adjusting another to keep the total.
  counts = w.counts();
  return w.text();
}

// Binary mode keeps the file's size equal to the string's, which bytes() reports. The temporary
// stream closes at the end of the statement, so the file is complete on return.
void write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

RealLevelFolder::RealLevelFolder()
    : root_(fs::temp_directory_path() / ("missions-real-level-" + std::to_string(getpid()))) {
  // Clears what an earlier process with the same id may have left.
  fs::remove_all(root_);
  fs::create_directories(root_ / "scenes");
  write(root_ / "build.json", "{\"scenes\": [\"real\", \"next\"]}");
  write(root_ / "project.json",
        "{\"tags\": [\"Player\", \"Ammo\", \"Food\", \"Gasoline\", \"Briefcase\"]}");
  const std::string scene = buildRealLevel(counts_);
  bytes_ = scene.size();
  write(root_ / "scenes" / "real.json", scene);
  // The level that follows: almost nothing, so that a change to it costs the unload.
  write(root_ / "scenes" / "next.json", "{\"objects\": [{\"name\": \"Floor\"}]}");
}

RealLevelFolder::~RealLevelFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

const RealLevelFolder& realLevelFolder() {
  // Built on the first call, so a run that never asks for the level writes nothing.
  static const RealLevelFolder f;
  return f;
}

}  // namespace bench
