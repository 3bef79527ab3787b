#pragma once
// The one thing the bot is about in a level, chosen from what the level asks now. Most
// urgent first: getting back into a defend zone that counts down, an enemy after the player
// or one of his side, an open exit, a level that ends by itself, a guide under way to keep
// near, a zone to hold; then the nearest pick-up, item to look at, enemy to shoot or move
// trigger that leads a guide on; then, when nothing else can be reached, an ally sent onto a
// plate or a trigger not tried yet; then waiting where the level will end.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bot/level_reading.h"

namespace bot {

struct Task {
  enum class Kind {
    Wait,    // stand still: the level goes on by itself
    Enter,   // walk into `volume`, then hold `press` there
    Stay,    // walk into `volume` and stand there until it is done
    Look,    // see the item within reach and hold "Use"
    Shoot,   // see the enemy and fire at it
    Escort,  // keep near a guide under way (`helper`), fighting off who is after it
    Send,    // get an ally (`helper`) to follow, then order it onto the plate `volume`
  } kind = Kind::Wait;
  enum class Urgency {
    ReturnToZone,
    Threat,
    Exit,
    Ending,
    Escort,
    Zone,
    Work,
    Trigger,
    Prepare,
    Idle
  };
  Urgency urgency = Urgency::Idle;
  platform::ObjectRef object;
  platform::ObjectRef helper;  // the guide of an escort, the ally sent onto a plate
  std::string helperPath;
  std::string path;  // what it is about; empty for plain waiting
  Volume volume;
  Press press = Press::None;
  // Whether it is the same errand as `other` (then the bot keeps its way there).
  bool same(const Task& other) const {
    return kind == other.kind && path == other.path && urgency == other.urgency;
  }
  std::string describe() const;
};

// How far the bot has to walk for a task: the length of its way, or nothing (and why)
// when there is no way.
using Reach = std::function<std::optional<float>(const Task& task, std::string* why)>;

struct TaskMemory {
  std::set<std::string> triedTriggers;
  std::map<std::string, double> blockedUntil;  // path -> game time
};

struct TaskChoice {
  Task task;
  // Work that could not be reached, with why: what the bot reports when it gives up.
  std::vector<std::string> unreachable;
};

TaskChoice chooseTask(const LevelReading& level, const Reach& reach, const TaskMemory& memory,
                      double now, bool insideLeaveZone);

}  // namespace bot
