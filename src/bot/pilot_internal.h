#pragma once
// Internal to the pilot: what its files share, its tuning and small helpers.

#include <algorithm>
#include <cmath>
#include <string>

#include "bot/class_roles.h"
#include "bot/level_reading.h"
#include "kit/input_names.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/portable_math.h"

namespace bot::pilot {

using platform::Vec3;

inline constexpr double kChoosePeriod = 0.5;    // seconds between looks at what to do
inline constexpr double kReplanPeriod = 0.5;    // seconds between fresh paths
inline constexpr double kRefreshPeriod = 1.0;   // seconds between looks at the level's geometry
inline constexpr double kHeadwayPeriod = 1.0;   // seconds allowed without getting nearer
inline constexpr float kHeadwayStep = 0.3f;     // metres that count as getting nearer
inline constexpr int kStuckEventsToGiveUp = 3;  // stuck this often: the task is set aside a while
inline constexpr double kSetAside = 15.0;       // seconds
inline constexpr float kCornerReached = 0.4f;   // metres, seen from above
inline constexpr float kPressNear = 2.5f;    // metres from a volume at which its button goes down
inline constexpr float kShootRange = 20.0f;  // metres: nearer than this the bot stops to shoot
inline constexpr float kTurnRate = 540.0f;   // degrees per second the view turns at most
inline constexpr float kSightSlack = 0.3f;   // metres to either side a place to see from must allow
inline constexpr float kArrived = 0.15f;     // metres from a place to see from that count as there
inline constexpr float kLedgeLookAhead = 0.7f;   // metres ahead a ledge is looked for at least
inline constexpr float kShin = 0.1f;             // metres above the feet a ledge's face is sought
inline constexpr float kSteepFace = 0.5f;        // a face's normal rises no more than this
inline constexpr float kOverTheFace = 0.15f;     // metres beyond a face its top is sought
inline constexpr double kCrossingTimeout = 4.0;  // seconds a link's crossing may take
inline constexpr float kLinkNear = 1.0f;         // metres beyond a link's run-up its way is kept
inline constexpr float kLinkAhead = 2.5f;        // metres beyond it the link decides the pace
inline constexpr float kJiggleReach = 0.8f;      // metres a step aside must find ground at
inline constexpr double kPatienceFor = 10.0;     // seconds without a new decision: stuck
// Metres the feet may move in a frame before the bot takes it for the world moving (a fall at
// the motor's fastest covers under a metre a frame).
inline constexpr float kWorldMoved = 2.0f;

inline float groundDistance(Vec3 a, Vec3 b) {
  return platform::portable::hypot(a.x - b.x, a.z - b.z);
}

// Ground distance from a point to a box, 0 inside it.
inline float groundDistanceTo(const Volume& v, Vec3 p) {
  const float dx = std::max({v.min.x - p.x, 0.0f, p.x - v.max.x});
  const float dz = std::max({v.min.z - p.z, 0.0f, p.z - v.max.z});
  return platform::portable::hypot(dx, dz);
}

inline bool within(const platform::GameObject* o, const platform::GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

inline const char* buttonOf(Press p) {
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

}  // namespace bot::pilot
