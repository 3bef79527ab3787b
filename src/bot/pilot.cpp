#include "bot/pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bot/steering.h"
#include "kit/input_names.h"
#include "kit/weapon_state.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_system.h"

namespace bot {

using platform::Vec3;

namespace {

constexpr double kChoosePeriod = 0.5;    // seconds between looks at what to do
constexpr double kReplanPeriod = 0.5;    // seconds between fresh paths
constexpr double kRefreshPeriod = 1.0;   // seconds between looks at the level's geometry
constexpr double kHeadwayPeriod = 1.0;   // seconds allowed without getting nearer
constexpr float kHeadwayStep = 0.3f;     // metres that count as getting nearer
constexpr int kStuckEventsToGiveUp = 3;  // stuck this often: the task is set aside a while
constexpr double kSetAside = 15.0;       // seconds
constexpr double kPatience = 30.0;       // seconds of nothing changing before giving up
constexpr float kCornerReached = 0.4f;   // metres, seen from above
constexpr float kPressNear = 2.5f;       // metres from a volume at which its button goes down
constexpr float kShootRange = 20.0f;     // metres: nearer than this the bot stops to shoot
constexpr float kTurnRate = 540.0f;      // degrees per second the view turns at most
constexpr float kSightSlack = 0.3f;      // metres to either side a place to see from must allow
constexpr float kArrived = 0.15f;        // metres from a place to see from that count as there

float groundDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

std::string metres(float m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f m", static_cast<double>(m));
  return buf;
}

// Ground distance from a point to a box, 0 inside it.
float groundDistanceTo(const Volume& v, Vec3 p) {
  const float dx = std::max({v.min.x - p.x, 0.0f, p.x - v.max.x});
  const float dz = std::max({v.min.z - p.z, 0.0f, p.z - v.max.z});
  return std::hypot(dx, dz);
}

bool within(const platform::GameObject* o, const platform::GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

const char* buttonOf(Press p) {
  switch (p) {
    case Press::Use:
      return kit::kUseButton;
    case Press::Fire:
      return kit::kFireButton;
    case Press::None:
      break;
  }
  return nullptr;
}

// What changes when the level moves on: the open work and the exits.
std::string signature(const LevelReading& level) {
  std::string s;
  for (const Spot& p : level.pickups) s += p.path + ";";
  for (const LookItem& i : level.lookItems) s += i.path + ";";
  for (const Target& t : level.targets) s += t.path + ";";
  for (const Spot& e : level.exits) s += e.path + ";";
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
      explain_(std::move(explain)) {}

void Pilot::pause() {
  hands_.letGoOfEverything();
  fireDown_ = reloadDown_ = false;
}

std::optional<std::string> Pilot::frame(const LevelReading& level, const Body& body,
                                        const std::string& cannotMove) {
  const double now = engine_.time().time;
  // A jump is a tap: the press of the frame before is let go.
  hands_.hold(kit::kJumpButton, false);
  if (refreshedAt_ < 0 || now - refreshedAt_ >= kRefreshPeriod) {
    std::string why;
    planError_ = planner_.refresh(body.walker(), &why) ? "" : "no way can be planned: " + why;
    refreshedAt_ = now;
  }
  const std::string sig = signature(level);
  if (sig != lastSignature_) {
    lastSignature_ = sig;
    lastChange_ = now;
  }
  if (choseAt_ < 0 || now - choseAt_ >= kChoosePeriod || !stillOpen(task_, level))
    choose(level, body, now);

  // A level that asks the player to go somewhere needs a player that input moves.
  const bool errand = task_.kind != Task::Kind::Wait || !unreachable_.empty();
  if (errand && !cannotMove.empty()) return cannotMove;
  if (task_.urgency == Task::Urgency::Idle && !unreachable_.empty() && !planError_.empty())
    return planError_;
  std::optional<std::string> giveUp;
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
      doShoot(body, now, &giveUp);
      break;
  }
  if (giveUp) return giveUp;
  const bool idle = task_.urgency == Task::Urgency::Idle ||
                    (task_.urgency == Task::Urgency::Prepare && insideSince_ >= 0);
  if (idle && now - lastChange_ > kPatience) {
    if (!unreachable_.empty()) return unreachable_.front();
    return "nothing left to do, and the level does not end";
  }
  return std::nullopt;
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
    case Task::Urgency::Exit:
      return has(level.exits, spotPath);
    case Task::Urgency::Ending:
      return level.endingByItself;
    case Task::Urgency::Zone:
      return std::any_of(level.zones.begin(), level.zones.end(),
                         [&](const Zone& z) { return z.spot.path == task.path && z.timeLeft > 0; });
    case Task::Urgency::Work:
      if (task.kind == Task::Kind::Look)
        return has(level.lookItems, [](const LookItem& i) { return i.path; });
      if (task.kind == Task::Kind::Shoot)
        return has(level.targets, [](const Target& t) { return t.path; });
      return has(level.pickups, spotPath);
    case Task::Urgency::Trigger:
      return has(level.triggers, spotPath) && memory_.triedTriggers.count(task.path) == 0;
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
  if (choice.task.same(task_)) return;
  task_ = choice.task;
  way_ = Way{};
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
  const platform::nav::NavPath path = planner_.pathInto(feet, task.volume, body.radius());
  switch (path.status) {
    case platform::nav::NavPathStatus::Complete:
      return Planner::length(path.corners);
    case platform::nav::NavPathStatus::Partial:
      *why = "no way there for the player's capsule (the nearest it gets is " +
             metres(groundDistanceTo(task.volume, path.corners.back())) + " away)";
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

void Pilot::stand() {
  hands_.move(0, 0);
  for (Press p : {Press::Use, Press::Fire}) press(p, false);
  hands_.hold(kit::kSprintButton, false);
}

void Pilot::press(Press p, bool down) {
  if (const char* b = buttonOf(p)) hands_.hold(b, down);
}

void Pilot::doEnter(const Body& body, double now) {
  const Vec3 feet = body.feet();
  const bool inside = task_.volume.overlapsCapsule(feet, body.radius() * 0.9f, body.height());
  press(task_.press, groundDistanceTo(task_.volume, feet) < kPressNear);
  if (inside) {
    if (insideSince_ < 0) insideSince_ = now;
    hands_.move(0, 0);
    hands_.hold(kit::kSprintButton, false);
    if (task_.urgency == Task::Urgency::Trigger && now - insideSince_ > 0.3) {
      memory_.triedTriggers.insert(task_.path);
      choseAt_ = -1;
    }
    return;
  }
  insideSince_ = -1;
  const Vec3 half = task_.volume.halfSize();
  const Vec3 goal{task_.volume.center().x, task_.volume.min.y, task_.volume.center().z};
  const float r = body.radius() * 0.9f;
  if (!walk(body, goal, {half.x + r, 2.0f, half.z + r}, now, false)) choseAt_ = -1;
}

void Pilot::doLook(const LevelReading& level, const Body& body, double now) {
  const Vec3 c = task_.volume.center();
  const platform::GameObject* ray = level.lookRay.get();
  const Vec3 origin = ray ? ray->position() : body.eye();
  const bool inReach = platform::distance(origin, c) < kLookReach - 0.2f &&
                       rayMeets(origin, c - origin, kLookReach, task_.object);
  if (inReach) {
    hands_.move(0, 0);
    hands_.hold(kit::kSprintButton, false);
    aim(body, origin, c);
    press(Press::Use, true);
    if (insideSince_ < 0) insideSince_ = now;
    // Turned onto it and still not taken: something else takes the ray.
    if (now - insideSince_ > 3.0) {
      memory_.blockedUntil[task_.path] = now + kSetAside;
      choseAt_ = -1;
    }
    return;
  }
  insideSince_ = -1;
  press(Press::Use, false);
  goToViewpoint(body, now);
}

void Pilot::goToViewpoint(const Body& body, double now) {
  const auto spot = viewpoint_.find(task_.path);
  if (spot == viewpoint_.end() || !walk(body, spot->second, {0.3f, 1.0f, 0.3f}, now, true)) {
    choseAt_ = -1;
    return;
  }
  // There, and it is still not in sight: the place is no good after all.
  if (way_.next >= way_.corners.size()) {
    if (arrivedAt_ < 0) arrivedAt_ = now;
    if (now - arrivedAt_ > 0.5) {
      badViewpoints_[task_.path].push_back(spot->second);
      viewpoint_.erase(spot);
      arrivedAt_ = -1;
      choseAt_ = -1;
    }
  } else {
    arrivedAt_ = -1;
  }
}

void Pilot::doShoot(const Body& body, double now, std::optional<std::string>* giveUp) {
  const Vec3 c = task_.volume.center();
  const Vec3 eye = body.eye();
  const kit::WeaponState* weapon = body.weapon();
  if (!weapon) {
    choseAt_ = -1;
    return;
  }
  const float range = std::min(weapon->range, kShootRange);
  const bool sight =
      platform::distance(eye, c) < range && rayMeets(eye, c - eye, range, task_.object);
  if (!sight) {
    press(Press::Fire, false);
    fireDown_ = false;
    goToViewpoint(body, now);
    return;
  }
  insideSince_ = -1;
  hands_.move(0, 0);
  hands_.hold(kit::kSprintButton, false);
  aim(body, eye, c);
  if (reloadDown_) {
    hands_.hold(kit::kReloadButton, false);
    reloadDown_ = false;
  }
  if (weapon->ammo <= 0 && !weapon->melee) {
    if (weapon->reserveAmmo <= 0 && !weapon->reloading) {
      *giveUp = "out of ammunition while " + task_.path + " still stands";
      return;
    }
    if (!weapon->reloading) {
      hands_.hold(kit::kReloadButton, true);
      reloadDown_ = true;
    }
    return;
  }
  const platform::GameObject* view = body.view;
  const bool onTarget = view && rayMeets(view->position(), view->forward(), range, task_.object);
  if (fireDown_) {
    press(Press::Fire, false);  // a press per shot
    fireDown_ = false;
  } else if (onTarget && now - weapon->lastShotTime >= weapon->fireInterval) {
    press(Press::Fire, true);
    fireDown_ = true;
  }
}

bool Pilot::walk(const Body& body, Vec3 goal, Vec3 extents, double now, bool slowAtEnd) {
  const Vec3 feet = body.feet();
  if (way_.plannedAt < 0 || now - way_.plannedAt >= kReplanPeriod || way_.goal != goal) {
    const platform::nav::NavPath path = planner_.pathTo(feet, goal, extents);
    if (path.status != platform::nav::NavPathStatus::Complete) {
      stand();
      return false;
    }
    way_.corners = path.corners;
    way_.next = 1;
    way_.plannedAt = now;
    way_.goal = goal;
  }
  const auto reached = [&](std::size_t i) {
    const bool last = i + 1 == way_.corners.size();
    return groundDistance(way_.corners[i], feet) < (last && slowAtEnd ? kArrived : kCornerReached);
  };
  while (way_.next < way_.corners.size() && reached(way_.next)) ++way_.next;
  if (way_.next >= way_.corners.size()) {
    hands_.move(0, 0);
    hands_.hold(kit::kSprintButton, false);
    return true;
  }
  float remaining = groundDistance(feet, way_.corners[way_.next]);
  for (std::size_t i = way_.next + 1; i < way_.corners.size(); ++i)
    remaining += groundDistance(way_.corners[i - 1], way_.corners[i]);
  if (remaining < bestRemaining_ - kHeadwayStep) {
    bestRemaining_ = remaining;
    lastHeadway_ = now;
  } else {
    watchHeadway(body, now);
  }

  const Vec3 to = way_.corners[way_.next] - feet;
  const float wantedYaw = yawOf(to);
  const Turn turn = turnToward(body.viewYaw(), body.viewPitch(), wantedYaw, 0, maxTurn_);
  const float sensitivity = body.lookSensitivity();
  hands_.look(turn.yaw / sensitivity, turn.pitch / sensitivity);

  Stick stick = stickToward(to, body.viewYaw());
  if (now < jiggleUntil_) stick = stickToward(jiggle_, body.viewYaw());
  float scale = 1;
  if (slowAtEnd && remaining < 1.5f) scale = std::max(0.35f, remaining / 1.5f);
  hands_.move(stick.x * scale, stick.y * scale);
  const bool facing = std::fabs(wrapDegrees(wantedYaw - body.viewYaw())) < 20.0f;
  hands_.hold(kit::kSprintButton, facing && remaining > 3.0f && now >= jiggleUntil_);
  return true;
}

void Pilot::watchHeadway(const Body& body, double now) {
  if (now - lastHeadway_ < kHeadwayPeriod) return;
  lastHeadway_ = now;
  ++stuckEvents_;
  if (stuckEvents_ >= kStuckEventsToGiveUp) {
    const Vec3 f = body.feet();
    memory_.blockedUntil[task_.path] = now + kSetAside;
    if (explain_)
      explain_("bot: stuck near (" + std::to_string(f.x) + ", " + std::to_string(f.z) +
               ") on the way to " + task_.path);
    choseAt_ = -1;
    return;
  }
  // Step aside at random and hop, then take a fresh way.
  const float a = random_.range(0.0f, 2 * platform::kPi);
  jiggle_ = {std::sin(a), 0, std::cos(a)};
  jiggleUntil_ = now + 0.4;
  hands_.hold(kit::kJumpButton, true);
  way_.plannedAt = -1;
}

void Pilot::aim(const Body& body, Vec3 origin, Vec3 point) {
  const Vec3 d = point - origin;
  const Turn turn = turnToward(body.viewYaw(), body.viewPitch(), yawOf(d), pitchOf(d), maxTurn_);
  const float sensitivity = body.lookSensitivity();
  hands_.look(turn.yaw / sensitivity, turn.pitch / sensitivity);
}

bool Pilot::rayMeets(Vec3 origin, Vec3 direction, float range,
                     const platform::ObjectRef& target) const {
  const auto* physics = engine_.system<platform::PhysicsSystem>();
  const platform::GameObject* t = target.get();
  if (!physics || !t) return false;
  const auto hit = physics->raycast(origin, platform::normalized(direction), range);
  return hit && within(hit->object.get(), t);
}

}  // namespace bot
