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

// A move trigger leading a guide on (NpcMoveTrigger): the player stands in it and the guide
// goes to its destination.
struct Escort {
  Spot spot;
  platform::ObjectRef guide;
  std::string guidePath;
  platform::Vec3 guideAt;
  Volume guideVolume;
  bool sent = false;     // this trigger has sent its guide on
  bool arrived = false;  // and the guide got there
};

// A character of the player's side that the player may command: "Use" on it toggles its
// following, "Order" sends those that follow to the spot the view meets.
struct Ally {
  platform::ObjectRef object;
  std::string path;
  std::string tag;
  Volume volume;  // its collider
  bool following = false;
  bool ordered = false;       // under a move order
  float arrivalDistance = 0;  // how near where it is sent it halts
};

// A trigger volume fired by a tag an ally bears and not by the player (a plate the ally
// holds down): it switches `target` to `switchTo` when the ally steps in.
struct AllyPlate {
  Spot spot;
  std::vector<std::string> tags;
  platform::ObjectRef target;
  bool switchTo = false;
  bool done() const;  // the target is switched (or gone)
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
  // Characters of a faction hostile to the player's that are after the player, an ally or a
  // guide now.
  std::vector<Target> threats;
  std::vector<Zone> zones;
  std::vector<Spot> triggers;
  std::vector<Escort> escorts;
  std::vector<Ally> allies;
  std::vector<AllyPlate> plates;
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
