/*
 * Picks one task from a reading of the level by gathering candidates rank by rank and taking the
 * nearest reachable one of the first rank that offers any. The ranks share one candidate list,
 * which has to be emptied before the next is gathered. Distance comes from the caller's Reach, and
 * the caller's TaskMemory is only read here, so tried triggers and blocked ways must be recorded
 * outside. Reasons for failure pile up across the ranks and also decide whether triggers are worth
 * trying.
 */
#include "bot/task.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/portable_math.h"

namespace bot {
namespace {

// Also builds the Stay and Send tasks, which differ from Enter in their kind and in the helper the
// caller fills in afterwards.
Task enter(const Spot& s, Task::Urgency urgency, Task::Kind kind = Task::Kind::Enter) {
  Task t;
  t.kind = kind;
  t.urgency = urgency;
  t.object = s.object;
  t.path = s.path;
  t.volume = s.volume;
  t.press = s.press;
  return t;
}

Task shoot(const Target& target, Task::Urgency urgency) {
  Task t;
  t.kind = Task::Kind::Shoot;
  t.urgency = urgency;
  t.object = target.object;
  t.path = target.path;
  t.volume = target.volume;
  t.press = Press::Fire;
  return t;
}

// The nearest of `tasks` that can be reached; the others' reasons go to `unreachable`.
std::optional<Task> nearest(const std::vector<Task>& tasks, const Reach& reach,
                            const TaskMemory& memory, double now,
                            std::vector<std::string>* unreachable) {
  std::optional<Task> best;
  float bestLength = std::numeric_limits<float>::infinity();
  for (const Task& t : tasks) {
    // Blocks are kept by path, so they hold for whatever kind of task has that path. One set until
    // 12.0 is over once now is 12.0. Checking it first saves asking for a way.
    if (const auto it = memory.blockedUntil.find(t.path);
        it != memory.blockedUntil.end() && it->second > now) {
      if (unreachable) unreachable->push_back(t.path + ": the way there is blocked");
      continue;
    }
    std::string why;
    const std::optional<float> length = reach(t, &why);
    if (!length) {
      if (unreachable) unreachable->push_back(t.path + ": " + why);
      continue;
    }
    // Strictly less, so of two equally long ways the task gathered first wins.
    if (*length < bestLength) {
      bestLength = *length;
      best = t;
    }
  }
  return best;
}

// For each guide not under way, the move trigger that leads it on from where it stands: of
// those that have not sent it, the nearest to it.
std::vector<const Escort*> nextStops(const LevelReading& level) {
  // Holds at most one stop for a guide. The pointers lead into level.escorts and are good only as
  // long as the reading is.
  std::vector<const Escort*> out;
  for (const Escort& e : level.escorts) {
    if (e.sent) continue;
    // A guide can have several entries, one for each trigger. One that is sent but not arrived
    // means the guide is walking, so none of its other stops is offered yet.
    const bool underWay =
        std::any_of(level.escorts.begin(), level.escorts.end(),
                    [&](const Escort& o) { return o.guide == e.guide && o.sent && !o.arrived; });
    if (underWay) continue;
    const auto same =
        std::find_if(out.begin(), out.end(), [&](const Escort* o) { return o->guide == e.guide; });
    const auto away = [](const Escort& x) {
      const platform::Vec3 c = x.spot.volume.center();
      // Measured from where the guide stands, not the player, and without height.
      return platform::portable::hypot(c.x - x.guideAt.x, c.z - x.guideAt.z);
    };
    if (same == out.end()) {
      out.push_back(&e);
    } else if (away(e) < away(**same)) {
      *same = &e;
    }
  }
  return out;
}

}  // namespace

std::string Task::describe() const {
  switch (kind) {
    case Kind::Wait:
      return path.empty() ? "waiting" : "waiting at " + path;
    case Kind::Enter:
      switch (urgency) {
        case Urgency::ReturnToZone:
          return "going back into " + path;
        case Urgency::Exit:
          return "going to the exit " + path;
        case Urgency::Trigger:
          return "trying the trigger " + path;
        case Urgency::Prepare:
          return "going where the level will end, " + path;

        // Work ends up here, as do the urgencies without words of their own.
        default:
          return "taking " + path;
      }
    case Kind::Stay:
      return helperPath.empty() ? "holding the zone " + path
                                : "leading " + helperPath + " on from " + path;
    case Kind::Look:
      return "looking for " + path;
    case Kind::Shoot:
      return urgency == Urgency::Threat ? "fighting off " + path : "shooting " + path;
    case Kind::Escort:
      return "keeping near " + path;
    case Kind::Send:
      return "sending an ally onto " + path;
  }
  return "?";
}

TaskChoice chooseTask(const LevelReading& level, const Reach& reach, const TaskMemory& memory,
                      double now, bool insideLeaveZone) {
  TaskChoice choice;
  using U = Task::Urgency;
  std::vector<Task> tasks;

  for (const Zone& z : level.zones)
    if (!z.stay && z.counting) tasks.push_back(enter(z.spot, U::ReturnToZone));
  // Reasons are not collected for this rank or the threats, so a zone or an enemy out of reach
  // does not count as failed work further down.
  if (auto t = nearest(tasks, reach, memory, now, nullptr)) return {*t, {}};
  tasks.clear();

  for (const Target& target : level.threats) tasks.push_back(shoot(target, U::Threat));
  if (auto t = nearest(tasks, reach, memory, now, nullptr)) return {*t, {}};
  tasks.clear();

  for (const Spot& s : level.exits) tasks.push_back(enter(s, U::Exit));
  // An exit that is open but out of reach leaves its reason in the choice, which later allows
  // plates and triggers to be tried. A task found here is returned with an empty list instead.
  if (auto t = nearest(tasks, reach, memory, now, &choice.unreachable)) return {*t, {}};
  tasks.clear();

  if (level.endingByItself) {
    // The kind stays Wait and the path empty, so the bot stands still while the level runs out.
    choice.task.urgency = U::Ending;
    return choice;
  }

  // A guide on its way to the next stop is kept company.
  for (const Escort& e : level.escorts) {
    if (!e.sent || e.arrived) continue;
    Task t;
    t.kind = Task::Kind::Escort;
    t.urgency = U::Escort;
    // The guide is both what the task is about and its helper.
    t.object = t.helper = e.guide;
    t.path = e.guidePath;
    t.volume = e.guideVolume;
    tasks.push_back(t);
  }
  if (auto t = nearest(tasks, reach, memory, now, &choice.unreachable)) return {*t, {}};
  tasks.clear();

  // A zone whose time has run down to zero is no longer offered.
  for (const Zone& z : level.zones)
    if (z.stay && z.timeLeft > 0) tasks.push_back(enter(z.spot, U::Zone, Task::Kind::Stay));
  if (auto t = nearest(tasks, reach, memory, now, &choice.unreachable)) return {*t, {}};
  tasks.clear();

  // Pick-ups, look items, enemies and guide stops compete on distance alone: an enemy 9 metres
  // away goes before a pick-up at 12.
  for (const Spot& s : level.pickups) tasks.push_back(enter(s, U::Work));
  for (const LookItem& item : level.lookItems) {
    Task t;
    t.kind = Task::Kind::Look;
    t.urgency = U::Work;
    t.object = item.object;
    t.path = item.path;
    t.volume = item.volume;
    t.press = Press::Use;
    tasks.push_back(t);
  }
  for (const Target& target : level.targets) tasks.push_back(shoot(target, U::Work));
  for (const Escort* e : nextStops(level)) {
    // The player walks to the trigger and stays there, and the helper fields name the guide it
    // should lead on.
    Task t = enter(e->spot, U::Work, Task::Kind::Stay);
    t.helper = e->guide;
    t.helperPath = e->guidePath;
    tasks.push_back(t);
  }
  if (auto t = nearest(tasks, reach, memory, now, &choice.unreachable)) {
    // Unlike the ranks above, the reasons gathered so far are kept beside the task, so the caller
    // still learns which work was out of reach.
    choice.task = *t;
    return choice;
  }
  tasks.clear();

  // Nothing to do can be reached, or nothing is left but the end. A defend zone being held
  // keeps the bot in it. Triggers are tried when work is out of reach, or when the level
  // shows no end at all.
  if (!insideLeaveZone) {
    if (!choice.unreachable.empty() || level.laterExits.empty()) {
      // An ally onto a plate first: it is what the level asks allies for.
      for (const AllyPlate& plate : level.plates) {
        // Plates and triggers share one set of tried paths, so a path entered there for either is
        // not offered again.
        if (memory.triedTriggers.count(plate.spot.path) != 0) continue;
        for (const Ally& ally : level.allies) {
          if (std::find(plate.tags.begin(), plate.tags.end(), ally.tag) == plate.tags.end())
            continue;
          Task t = enter(plate.spot, U::Trigger, Task::Kind::Send);
          t.helper = ally.object;
          t.helperPath = ally.path;
          tasks.push_back(t);
          // One ally with a fitting tag is enough for a plate. The first in the reading's order is
          // taken, not the closest, and a plate that no ally fits yields no task.
          break;
        }
      }
      if (auto t = nearest(tasks, reach, memory, now, nullptr)) {
        choice.task = *t;
        return choice;
      }
      tasks.clear();
      for (const Spot& s : level.triggers)
        if (memory.triedTriggers.count(s.path) == 0) tasks.push_back(enter(s, U::Trigger));
      if (auto t = nearest(tasks, reach, memory, now, nullptr)) {
        choice.task = *t;
        return choice;
      }
      tasks.clear();
    }
    for (const Spot& s : level.laterExits) tasks.push_back(enter(s, U::Prepare));
    if (auto t = nearest(tasks, reach, memory, now, nullptr)) {
      choice.task = *t;
      // The spot may ask for a press, but this exit is not open yet, so the bot just stands there.
      choice.task.press = Press::None;
      return choice;
    }
  }
  return choice;
}

}  // namespace bot
