#pragma once
// What the level asks of the player right now, read from the scene as data: the pick-ups
// still to take, the items to look at while a look script is on, the enemies a kill
// counter waits for, the defend zones and their counts, the exits that are open and where
// the closed ones will open, the screens that stand over the level, and the triggers that
// might open something. Read anew whenever the bot decides; nothing of it is kept.

#include <set>
#include <string>
#include <vector>

#include "bot/class_roles.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {
class Engine;
class GameObject;
class Collider;
}  // namespace platform

namespace bot {

// An axis-aligned box in the world.
struct Volume {
  platform::Vec3 min, max;
  platform::Vec3 center() const { return (min + max) * 0.5f; }
  platform::Vec3 halfSize() const { return (max - min) * 0.5f; }
  // Whether a standing capsule (its centre line from `bottom` up `height`, of `radius`)
  // overlaps the box.
  bool overlapsCapsule(platform::Vec3 bottom, float radius, float height) const;
};

// A place the player has to be in, and what to hold there.
struct Spot {
  platform::ObjectRef object;
  std::string path;
  std::string className;
  Volume volume;
  Press press = Press::None;
  std::vector<std::string> switches;  // paths of the objects its fields name (triggers)
};

struct LookItem {
  platform::ObjectRef object;
  std::string path;
  Volume volume;  // its collider
};

struct Target {
  platform::ObjectRef object;
  std::string path;
  Volume volume;  // its collider, aimed at the middle
};

struct Zone {
  Spot spot;
  bool stay = false;  // counts while inside (done at zero) rather than while outside
  int timeLeft = 0;
  bool counting = false;  // its countdown text is on show
};

struct LevelReading {
  platform::ObjectRef player;  // the object tagged "Player"
  std::vector<Spot> pickups;
  std::vector<Spot> exits;       // open completion triggers
  std::vector<Spot> laterExits;  // completion triggers not switched on yet
  bool endingByItself = false;   // an automatic exit is on: the level ends without help
  platform::ObjectRef lookRay;   // the object an active look script rays from
  std::vector<LookItem> lookItems;
  std::vector<Target> targets;
  // Characters of a faction hostile to the player's that are after the player now.
  std::vector<Target> threats;
  std::vector<Zone> zones;
  std::vector<Spot> triggers;
  std::string failureScreen;      // an active mission-failed screen
  std::string nextMissionScreen;  // an active next-mission screen
  bool completionSeen() const {
    return !exits.empty() || endingByItself || !nextMissionScreen.empty();
  }
};

// How far a look script's ray reaches.
inline constexpr float kLookReach = 5.0f;

LevelReading readLevel(const platform::Engine& engine);

// The world box of the first trigger collider on the object (enabled or not), else of its
// first collider; false when it has none.
bool volumeOf(const platform::GameObject& object, Volume* out, bool triggersOnly = true);

}  // namespace bot
