#pragma once
// Shared by the AI's code files: how moments of game time compare, the pure rules the
// routines apply (sight-ray scan, behind-the-back test, aim angle, the next waypoint), and
// the lines that put the NPC's behaviour on the timeline.

#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/physics/physics_system.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

namespace game {

class AI;

namespace ai {

// The NPC keeps its moments as 32-bit floats (spawnTime + 1, timeout, attackTime, ...) and
// compares them with the frame clock's slack: two moments within it count as equal, so that a
// comparison such as "timeout <= now" lands on a chosen frame instead of on the rounding.
// a < b, a moment that ties with b not included.
inline bool earlier(float a, float b) { return a < b - platform::kMomentSlack; }
// a <= b, a tie included.
inline bool notLater(float a, float b) { return a <= b + platform::kMomentSlack; }

// Seconds between two passes of a behaviour.
inline constexpr float kPass = 0.3f;

// The wait at the end of a pass: kPass, or a single frame while the one-shot flag of
// InitializeAnim is up (`co_await ai::PassWait{animInit}`).
struct PassWait {
  bool oneFrame;
  bool await_ready() const noexcept { return false; }
  void await_suspend(platform::Routine::Handle h) const noexcept {
    if (oneFrame) {
      platform::nextFrame().await_suspend(h);
    } else {
      platform::seconds(kPass).await_suspend(h);
    }
  }
  void await_resume() const noexcept {}
};
// A heard shot or a seen target keeps the NPC searching this long.
inline constexpr float kSearchFor = 6.0f;
// After an attack on it the NPC is alert (sees, hears and searches farther) this long.
inline constexpr float kAlertFor = 6.0f;

// The pitch of the NPC's voice, drawn anew for every line.
inline constexpr float kVoicePitchLow = 0.94f;
inline constexpr float kVoicePitchHigh = 1.0f;

// What the sight test's scan of the ray's hits found.
enum class SightScan { Visible, Blocked };

// The objects and colliders the scan compares each hit with.
struct SightScanRules {
  const platform::GameObject* target = nullptr;
  const platform::GameObject* self = nullptr;
  // A friendly NPC that the player has not hurt does not look through the player: hits on
  // these colliders block its view.
  bool playerBlocks = false;
  platform::ComponentRef playerCapsule;
  platform::ComponentRef playerLeanCollider;
};

// Scans the hits in the order given: the first hit on a collider whose object is neither the
// target (or part of it) nor the NPC itself blocks the view, as does a hit on the player's
// colliders under `playerBlocks`; a hit on the target ends the scan as visible (`onTarget`
// gets its index); hits on the NPC's own colliders are passed over. No hits at all: visible.
SightScan scanSightHits(const std::vector<platform::RaycastHit>& hits, const SightScanRules& rules,
                        int* onTarget);

// True when `object` is `root` or one of its descendants.
bool isPartOf(const platform::GameObject* object, const platform::GameObject* root);

// The target lies behind the NPC's back: more than about 116.7 degrees off its facing.
inline constexpr float kBehindDot = -0.45f;
bool liesBehind(const platform::Vec3& eye, const platform::Vec3& targetPoint,
                const platform::Vec3& forward);

// Degrees (0 to 180) between the NPC's facing and the horizontal direction from its eye to
// the aim point.
float aimAngle(const platform::Vec3& eye, const platform::Vec3& forward,
               const platform::Vec3& aimPoint);

// The back-and-forth walk of a route of `count` (2 or more) waypoints: the index after
// `index`, turning at either end (`backwards` tells and keeps the direction); -1 when
// `index` is not one of the route's.
int nextWaypointIndex(int index, int count, bool& backwards);

// Every collider on `root` and its active descendants.
std::vector<platform::Ref<platform::Collider>> collidersOf(const platform::GameObject& root);

// A line on the timeline about what the NPC does now ("NPC /Guard attacks /Player").
void traceBehaviour(const AI& npc, const std::string& what);

}  // namespace ai
}  // namespace game
