#include "bot/pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bot/pilot_internal.h"
#include "bot/steering.h"
#include "kit/weapon_state.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_system.h"

namespace bot {

using platform::Vec3;

namespace {

using namespace pilot;

std::string metres(float m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f m", static_cast<double>(m));
  return buf;
}

// What changes when the level moves on: the open work and the exits.
std::string signature(const LevelReading& level) {
  std::string s;
  for (const Spot& p : level.pickups) s += p.path + ";";
  for (const LookItem& i : level.lookItems) s += i.path + ";";
  for (const Target& t : level.targets) s += t.path + ";";
  // The "!" keeps a threat apart from a target with the same path, so an enemy moving from one
  // list to the other counts as a change.
  for (const Target& t : level.threats) s += t.path + "!;";
  for (const Spot& e : level.exits) s += e.path + ";";
  // The time left is part of the text, so a zone counting down keeps changing the signature and
  // holds off the patience limit in frame().
  for (const Zone& z : level.zones) s += z.spot.path + std::to_string(z.timeLeft) + ";";
  s += level.endingByItself ? "ending" : "";
  return s;
}

}  // namespace

Pilot::Pilot(platform::Engine& engine, Hands& hands, std::uint64_t seed, double fps, Say explain)
    : engine_(engine),
      hands_(hands),
      planner_(engine),
      random_(seed),
      maxTurn_(static_cast<float>(kTurnRate / fps)),
      frameSeconds_(static_cast<float>(1.0 / fps)),
      explain_(std::move(explain)) {}

void Pilot::pause() {
  hands_.letGoOfEverything();
  // The flags mirror what the hands hold. Left true, doShoot would spend its next frame letting go
  // of a button that is already up.
  fireDown_ = reloadDown_ = false;
}

std::optional<std::string> Pilot::frame(const LevelReading& level, const Body& body,
                                        const std::string& cannotMove) {
  const double now = engine_.time().time;
  // A jump and an order are taps: the press of the frame before is let go.
  hands_.hold(kit::kJumpButton, false);
  hands_.hold(kit::kOrderButton, false);
  if (useTapped_) {
    hands_.hold(kit::kUseButton, false);
    useTapped_ = false;
  }
  // The world moved under the body faster than it can walk or fall (the origin shifter
  // recentred the level, a teleport): nothing planned in the old places holds.
  const Vec3 feet = body.feet();
  if (lastFeet_ && platform::distance(*lastFeet_, feet) > kWorldMoved) worldMoved(feet, now);
  lastFeet_ = feet;
  crossingVelocity_ = body.velocity();
  // The level moving on is when gates and doors switch: the geometry is looked at again then,
  // and every second besides.
  const std::string sig = signature(level);
  const bool movedOn = sig != lastSignature_;
  if (movedOn) {
    lastSignature_ = sig;
    lastChange_ = now;
    noteDecision(now);
  }
  if (movedOn || refreshedAt_ < 0 || now - refreshedAt_ >= kRefreshPeriod) {
    std::string why;
    planError_ = planner_.refresh(body.walker(), &why) ? "" : "no way can be planned: " + why;
    refreshedAt_ = now;
  }
  if (choseAt_ < 0 || now - choseAt_ >= kChoosePeriod || !stillOpen(task_, level))
    choose(level, body, now);

  // A level that asks the player to go somewhere needs a player that input moves.
  const bool errand = task_.kind != Task::Kind::Wait || !unreachable_.empty();
  if (errand && !cannotMove.empty()) return cannotMove;
  if (task_.urgency == Task::Urgency::Idle && !unreachable_.empty() && !planError_.empty())
    return planError_;
  std::optional<std::string> giveUp;
  // A link under way is finished first, whatever the errand: letting go of the controls over
  // a gap ends in its pit.
  if (crossing_.active) {
    crossLink(body, now);
  } else {
    act(level, body, now, &giveUp);
  }
  if (giveUp) return giveUp;
  if (now - lastDecision_ > kPatienceFor) {
    const bool idle = task_.urgency == Task::Urgency::Idle ||
                      (task_.urgency == Task::Urgency::Prepare && insideSince_ >= 0);
    if (idle && !unreachable_.empty()) return unreachable_.front();
    if (idle) return "nothing left to do, and the level does not end";
    char at[64];
    std::snprintf(at, sizeof at, " near (%.1f, %.1f)", static_cast<double>(feet.x),
                  static_cast<double>(feet.z));
    return "no decision has changed for " + std::to_string(static_cast<int>(kPatienceFor)) +
           " s of game time while " + task_.describe() + at;
  }
  return std::nullopt;
}

void Pilot::act(const LevelReading& level, const Body& body, double now,
                std::optional<std::string>* giveUp) {
  switch (task_.kind) {
    case Task::Kind::Wait:
      stand();
      break;
    case Task::Kind::Enter:
    case Task::Kind::Stay:
      doEnter(body, now);
      break;
    case Task::Kind::Look:
      doLook(level, body, now);
      break;
    case Task::Kind::Shoot:
      doShoot(body, now, giveUp);
      break;
    case Task::Kind::Escort:
      doEscort(body, now);
      break;
    case Task::Kind::Send:
      doSend(level, body, now);
      break;
  }
}

void Pilot::worldMoved(Vec3 feet, double now) {
  if (explain_)
    explain_("bot: the world moved by " + metres(platform::distance(*lastFeet_, feet)) +
             ": planning afresh");
  // In the air over a link the jump goes on, over the link where it is now: what moved the
  // world moved the body by the same (less what the body flew meanwhile).
  if (crossing_.active) {
    const Vec3 shift = feet - *lastFeet_ - crossingVelocity_ * frameSeconds_;
    for (Vec3& c : way_.corners) c += shift;
    way_.goal += shift;
    crossing_.from += shift;
    crossing_.to += shift;
  } else {
    way_ = Way{};
    crossing_ = Crossing{};
  }
  viewpoint_.clear();
  badViewpoints_.clear();
  bestRemaining_ = 1e9f;
  lastHeadway_ = now;
  refreshedAt_ = -1;
  choseAt_ = -1;
  noteDecision(now);
}

bool Pilot::stillOpen(const Task& task, const LevelReading& level) const {
  const auto has = [&](const auto& list, auto pathOf) {
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& x) { return pathOf(x) == task.path; });
  };
  const auto spotPath = [](const Spot& s) { return s.path; };
  switch (task.urgency) {
    case Task::Urgency::ReturnToZone:
      return std::any_of(level.zones.begin(), level.zones.end(),
                         [&](const Zone& z) { return z.spot.path == task.path && z.counting; });
    case Task::Urgency::Threat:
      return has(level.threats, [](const Target& t) { return t.path; });
    case Task::Urgency::Exit:
      return has(level.exits, spotPath);
    case Task::Urgency::Ending:
      return level.endingByItself;
    case Task::Urgency::Escort:
      return std::any_of(level.escorts.begin(), level.escorts.end(), [&](const Escort& e) {
        return e.guidePath == task.path && e.sent && !e.arrived;
      });
    case Task::Urgency::Zone:
      return std::any_of(level.zones.begin(), level.zones.end(),
                         [&](const Zone& z) { return z.spot.path == task.path && z.timeLeft > 0; });
    case Task::Urgency::Work:
      if (task.kind == Task::Kind::Look)
        return has(level.lookItems, [](const LookItem& i) { return i.path; });
      if (task.kind == Task::Kind::Shoot)
        return has(level.targets, [](const Target& t) { return t.path; });
      if (task.kind == Task::Kind::Stay)
        return std::any_of(level.escorts.begin(), level.escorts.end(),
                           [&](const Escort& e) { return e.spot.path == task.path && !e.sent; });
      return has(level.pickups, spotPath);
    case Task::Urgency::Trigger:
      if (memory_.triedTriggers.count(task.path) != 0) return false;
      if (task.kind == Task::Kind::Send)
        return std::any_of(level.plates.begin(), level.plates.end(),
                           [&](const AllyPlate& p) { return p.spot.path == task.path; });
      return has(level.triggers, spotPath);
    case Task::Urgency::Prepare:
      return has(level.laterExits, spotPath) && level.exits.empty();
    case Task::Urgency::Idle:
      return false;
  }
  return false;
}

void Pilot::choose(const LevelReading& level, const Body& body, double now) {
  const Vec3 feet = body.feet();
  bool insideLeaveZone = false;
  for (const Zone& z : level.zones)
    insideLeaveZone |= !z.stay && z.spot.volume.overlapsCapsule(feet, body.radius(), body.height());
  const Reach reach = [&](const Task& t, std::string* why) { return this->reach(t, body, why); };
  TaskChoice choice = chooseTask(level, reach, memory_, now, insideLeaveZone);
  choseAt_ = now;
  if (explain_ && choice.unreachable != unreachable_)
    for (const std::string& why : choice.unreachable) explain_("bot: out of reach: " + why);
  unreachable_ = std::move(choice.unreachable);
  if (choice.task.same(task_)) {
    // The same errand, where it is now: things move, the whole world after an origin shift.
    task_.volume = choice.task.volume;
    task_.object = choice.task.object;
    return;
  }
  task_ = choice.task;
  noteDecision(now);
  guideSeenAt_.reset();
  lastTapAt_ = orderedAt_ = -1;
  way_ = Way{};
  // A crossing in the air goes on to its landing; the new way is planned after it.
  if (!crossing_.active) crossing_ = Crossing{};
  bestRemaining_ = 1e9f;
  lastHeadway_ = now;
  stuckEvents_ = 0;
  insideSince_ = -1;
  if (explain_) explain_("bot: " + task_.describe());
}

std::optional<float> Pilot::reach(const Task& task, const Body& body, std::string* why) {
  const Vec3 feet = body.feet();
  if (task.kind == Task::Kind::Look || task.kind == Task::Kind::Shoot) {
    const bool look = task.kind == Task::Kind::Look;
    float range = kLookReach;
    if (!look) {
      const kit::WeaponState* weapon = body.weapon();
      if (!weapon) {
        *why = "the player has no weapon to shoot it with";
        return std::nullopt;
      }
      range = std::min(weapon->range, kShootRange);
    }
    const Vec3 eye = body.eye();
    const float eyeHeight = eye.y - feet.y;
    const platform::ObjectRef object = task.object;
    const Vec3 c = task.volume.center();
    // Seen from where the player stands already: no walk.
    if (platform::distance(eye, c) < range - 0.4f && rayMeets(eye, c - eye, range, object))
      return 0.0f;
    static const std::vector<float> kLookRings = {0.8f, 1.6f, 2.4f, 3.2f, 4.0f};
    static const std::vector<float> kShootRings = {2.0f, 4.0f, 7.0f, 11.0f, 16.0f};
    // A place counts when the item is seen from it and from a step to either side, since
    // the player stops near the place rather than on it.
    const auto seenFrom = [&](Vec3 from) {
      const Vec3 side = platform::normalized(platform::cross(c - from, Vec3::up())) * kSightSlack;
      for (const Vec3 e : {from, from + side, from - side})
        if (!rayMeets(e, c - e, range, object)) return false;
      return true;
    };
    const auto bad = badViewpoints_.find(task.path);
    std::vector<Vec3> spots = planner_.viewpoints(task.volume, eyeHeight, range,
                                                  look ? kLookRings : kShootRings, seenFrom);
    if (bad != badViewpoints_.end())
      std::erase_if(spots, [&](Vec3 s) {
        return std::any_of(bad->second.begin(), bad->second.end(),
                           [&](Vec3 b) { return groundDistance(s, b) < 0.5f; });
      });
    if (spots.empty()) {
      *why = "no place on the ground sees it within " + std::to_string(int(range)) + " m";
      return std::nullopt;
    }
    std::optional<float> best;
    for (const Vec3& s : spots) {
      const platform::nav::NavPath p = planner_.pathTo(feet, s, {0.3f, 1.0f, 0.3f});
      if (p.status != platform::nav::NavPathStatus::Complete) continue;
      const float length = Planner::length(p.corners);
      if (!best || length < *best) {
        best = length;
        viewpoint_[task.path] = s;
      }
    }
    if (!best) *why = "no way to any place that sees it";
    return best;
  }
  // An ally to send is first gone to.
  Volume volume = task.volume;
  if (task.kind == Task::Kind::Send)
    if (const platform::GameObject* ally = task.helper.get()) volumeOf(*ally, &volume, false);
  const platform::nav::NavPath path = planner_.pathInto(feet, volume, body.radius());
  switch (path.status) {
    case platform::nav::NavPathStatus::Complete:
      return Planner::length(path.corners);
    case platform::nav::NavPathStatus::Partial:
      *why = "no way there for the player's capsule (the nearest it gets is " +
             metres(groundDistanceTo(volume, path.corners.back())) + " away)";
      return std::nullopt;
    case platform::nav::NavPathStatus::StartOffMesh:
      *why = "the player stands off the walkable ground";
      return std::nullopt;
    case platform::nav::NavPathStatus::GoalOffMesh:
      *why = "no walkable ground reaches it";
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace bot
