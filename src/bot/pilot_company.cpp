// The pilot with company: keeping near a guide on its way between the stops its move
// triggers send it to, and sending an ally onto a plate it holds down (a "Use" on the ally
// so that it follows, then an "Order" with the view on the plate's floor).

#include <algorithm>
#include <cmath>

#include "bot/pilot.h"
#include "bot/pilot_internal.h"
#include "bot/steering.h"
#include "kit/input_names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace bot {

using namespace pilot;

namespace {

constexpr float kEscortNear = 3.0f;   // metres from a guide under way the bot keeps within
constexpr float kGuideMoved = 0.5f;   // metres a guide walks that count as the level moving on
constexpr float kGoalMoved = 1.0f;    // metres a walked-to character moves before a new way
constexpr float kUseNear = 1.8f;      // metres from an ally at which the bot uses it
constexpr float kUseReach = 2.4f;     // the use's reach, with a margin below the kit's 2.5 m
constexpr double kTapAgain = 1.0;     // seconds before a use or order that did nothing is redone
constexpr double kPlateWait = 15.0;   // seconds an ordered ally gets to switch the plate
constexpr float kOrderReach = 15.0f;  // metres the bot orders from at most
constexpr float kOrderSlack = 0.6f;   // metres from the plate's floor the view's ray may end
// An NPC checks its arrival about every 0.3 s at a run (6 m/s): it halts up to this much nearer
// than its arrival distance.
constexpr float kHaltMargin = 1.2f;
const std::vector<float> kOrderRings = {2.0f, 3.5f, 5.0f, 7.0f, 10.0f};

}  // namespace

void Pilot::tap(const char* button) {
  hands_.hold(button, true);
  if (std::string(button) == kit::kUseButton) useTapped_ = true;
}

void Pilot::doEscort(const Body& body, double now) {
  press(Press::Use, false);
  press(Press::Fire, false);
  const platform::GameObject* guide = task_.helper.get();
  if (!guide) {
    stand();
    choseAt_ = -1;
    return;
  }
  const Vec3 at = guide->position();
  if (!guideSeenAt_ || groundDistance(*guideSeenAt_, at) > kGuideMoved) {
    guideSeenAt_ = at;
    noteDecision(now);
  }
  const Vec3 feet = body.feet();
  if (groundDistance(feet, at) <= kEscortNear) {
    // Waiting alongside is no lack of headway: the walk after it starts its count afresh.
    bestRemaining_ = 1e9f;
    lastHeadway_ = now;
    hands_.move(0, 0);
    hands_.hold(kit::kSprintButton, false);
    aim(body, body.eye(), at + Vec3{0, 1, 0});
    return;
  }
  // After the guide, on a way planned anew only when it has gone on a metre.
  const Vec3 goal =
      groundDistance(way_.goal, at) < kGoalMoved && way_.plannedAt >= 0 ? way_.goal : at;
  if (!walk(body, goal, {1.0f, 1.5f, 1.0f}, now, true)) choseAt_ = -1;
}

void Pilot::doSend(const LevelReading& level, const Body& body, double now) {
  const auto ally = std::find_if(level.allies.begin(), level.allies.end(),
                                 [&](const Ally& a) { return a.object == task_.helper; });
  const auto plate = std::find_if(level.plates.begin(), level.plates.end(),
                                  [&](const AllyPlate& p) { return p.spot.path == task_.path; });
  press(Press::Fire, false);
  if (!useTapped_) press(Press::Use, false);
  if (ally == level.allies.end() || plate == level.plates.end()) {
    stand();
    choseAt_ = -1;
    return;
  }
  const Vec3 feet = body.feet();
  const Vec3 eye = body.eye();
  if (!ally->following && !ally->ordered) {
    // To the ally, and "Use" on it.
    const Vec3 c = ally->volume.center();
    if (groundDistance(feet, c) > kUseNear) {
      const Vec3 goal = groundDistance(way_.goal, c) < kGoalMoved && way_.plannedAt >= 0
                            ? way_.goal
                            : Vec3{c.x, ally->volume.min.y, c.z};
      if (!walk(body, goal, {0.8f, 1.5f, 0.8f}, now, true)) choseAt_ = -1;
      return;
    }
    hands_.move(0, 0);
    hands_.hold(kit::kSprintButton, false);
    aim(body, eye, c);
    const platform::GameObject* view = body.view;
    if (view && now - lastTapAt_ > kTapAgain &&
        rayMeets(view->position(), view->forward(), kUseReach, ally->object)) {
      tap(kit::kUseButton);
      lastTapAt_ = now;
      noteDecision(now);
      if (explain_) explain_("bot: asks " + ally->path + " to follow");
    }
    return;
  }
  if (ally->ordered && !ally->following) {
    // On its way: the plate switches when it gets there.
    stand();
    if (orderedAt_ < 0) orderedAt_ = now;
    if (now - orderedAt_ > kPlateWait) {
      memory_.triedTriggers.insert(task_.path);
      choseAt_ = -1;
    }
    return;
  }
  // Following: to a place that sees the plate's floor, and "Order" with the view on it. An
  // ordered ally halts within its arrival distance of the spot: the spot is that much beyond
  // the plate's middle (short of a margin), seen from the ally, so that it halts on it.
  const platform::nav::NavMesh* mesh = planner_.mesh();
  const Vec3 c = plate->spot.volume.center();
  const Vec3 half = plate->spot.volume.halfSize();
  Vec3 toPlate = c - ally->volume.center();
  toPlate.y = 0;
  const float beyond = std::max(0.0f, ally->arrivalDistance - kHaltMargin);
  const Vec3 spotOn = c + platform::normalized(toPlate) * beyond;
  Vec3 floor;
  if (!mesh || !mesh->findNearest({spotOn.x, plate->spot.volume.min.y, spotOn.z},
                                  {half.x, 2.0f, half.z}, &floor)) {
    memory_.triedTriggers.insert(task_.path);
    choseAt_ = -1;
    return;
  }
  const auto seesFloor = [&](Vec3 from) {
    const auto hit = probe(body, from, floor - from, platform::distance(from, floor) + 1.0f);
    return hit && platform::distance(hit->point, floor) < kOrderSlack;
  };
  if (seesFloor(eye) && platform::distance(eye, floor) < kOrderReach) {
    hands_.move(0, 0);
    hands_.hold(kit::kSprintButton, false);
    aim(body, eye, floor);
    const platform::GameObject* view = body.view;
    const auto onIt = view ? probe(body, view->position(), view->forward(), kOrderReach + 1)
                           : std::optional<platform::RaycastHit>{};
    if (onIt && platform::distance(onIt->point, floor) < kOrderSlack &&
        now - lastTapAt_ > kTapAgain) {
      tap(kit::kOrderButton);
      lastTapAt_ = now;
      orderedAt_ = now;
      noteDecision(now);
      if (explain_) explain_("bot: orders " + ally->path + " onto " + plate->spot.path);
    }
    return;
  }
  auto spot = viewpoint_.find(task_.path);
  if (spot == viewpoint_.end()) {
    const float eyeHeight = eye.y - feet.y;
    const Volume around{floor - Vec3{0.1f, 0.1f, 0.1f}, floor + Vec3{0.1f, 0.1f, 0.1f}};
    const std::vector<Vec3> places =
        planner_.viewpoints(around, eyeHeight, kOrderReach, kOrderRings, seesFloor);
    if (places.empty()) {
      memory_.triedTriggers.insert(task_.path);
      choseAt_ = -1;
      return;
    }
    spot = viewpoint_.emplace(task_.path, places.front()).first;
  }
  if (!walk(body, spot->second, {0.3f, 1.0f, 0.3f}, now, true)) {
    viewpoint_.erase(spot);
    choseAt_ = -1;
  }
}

}  // namespace bot
