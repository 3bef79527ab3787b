#pragma once
// Plays one level by input: chooses the task the level asks for (task.h), walks the
// player's capsule there along the planner's path by the move stick and the view swipe,
// holds the button the place needs, turns the view onto items and enemies, fires, and
// notices when it makes no headway. It gives up with a reason when nothing it can reach
// leads on.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bot/body.h"
#include "bot/hands.h"
#include "bot/level_reading.h"
#include "bot/link_crossing.h"
#include "bot/planner.h"
#include "bot/task.h"
#include "platform/core/random.h"
#include "platform/physics/physics_system.h"

namespace platform {
class Engine;
}

namespace bot {

class Pilot {
 public:
  using Say = std::function<void(const std::string&)>;
  Pilot(platform::Engine& engine, Hands& hands, std::uint64_t seed, double fps, Say explain);

  // One frame of play before the engine runs it. Returns why the bot gives up on the level,
  // or nothing while it plays on. `cannotMove` says what keeps input from moving the
  // player, if anything: it matters once the level asks the player to go somewhere.
  std::optional<std::string> frame(const LevelReading& level, const Body& body,
                                   const std::string& cannotMove);
  // Lets go of the controls (a screen stands over the level).
  void pause();
  // What it is about, for a report line.
  std::string doing() const { return task_.describe(); }

 private:
  struct Way {
    std::vector<platform::Vec3> corners;
    std::vector<platform::nav::NavPathLink> links;  // from corners[l.corner] to the next
    std::size_t next = 1;
    double plannedAt = -1;
    platform::Vec3 goal;
  };
  // A link of the way, measured and planned (link_crossing.h), and how its crossing goes.
  struct Crossing {
    std::size_t start = 0;         // its corner; the end is the next
    platform::Vec3 from, to, dir;  // dir: unit, seen from above
    LinkShape shape;
    CrossingPlan plan;
    bool ready = false;     // measured for the way as it is
    bool canRunUp = false;  // the mesh has room for the run-up before the start
    bool active = false;    // under way
    double since = 0;
    bool pressed = false;  // "Jump" went down
    bool leftGround = false;
  };

  void choose(const LevelReading& level, const Body& body, double now);
  // Does this frame's part of the errand.
  void act(const LevelReading& level, const Body& body, double now,
           std::optional<std::string>* giveUp);
  std::optional<float> reach(const Task& task, const Body& body, std::string* why);
  bool stillOpen(const Task& task, const LevelReading& level) const;

  void doEnter(const Body& body, double now);
  void doLook(const LevelReading& level, const Body& body, double now);
  void doShoot(const Body& body, double now, std::optional<std::string>* giveUp);
  // ---- company (pilot_company.cpp) ----
  // Keeps near the guide under way; the guide moving on is the level moving on.
  void doEscort(const Body& body, double now);
  // Gets the ally to follow ("Use" on it), then orders it onto the plate ("Order" with the
  // view on the plate's floor), then waits for the plate to switch.
  void doSend(const LevelReading& level, const Body& body, double now);
  // Taps a button: down this frame, let go at the next (with "Jump" and "Order").
  void tap(const char* button);
  void stand();
  // Walks to the place chosen to see the task's item or enemy from.
  void goToViewpoint(const Body& body, double now);
  // Walks toward `goal` (replanning as it goes); false when there is no way.
  bool walk(const Body& body, platform::Vec3 goal, platform::Vec3 extents, double now,
            bool slowAtEnd);
  // Turns the view so that a ray from `origin` points at `point`.
  void aim(const Body& body, platform::Vec3 origin, platform::Vec3 point);
  void press(Press p, bool down);
  // Whether a ray from `origin` along `direction` within `range` first meets `target`.
  bool rayMeets(platform::Vec3 origin, platform::Vec3 direction, float range,
                const platform::ObjectRef& target) const;
  void watchHeadway(const Body& body, double now);
  // Forgets every place the way and the errands were planned in.
  void worldMoved(platform::Vec3 feet, double now);
  // Something the bot decides or sees happen: a new errand, a corner reached, headway, a
  // press, the level moving on. Ten seconds of game time without one is being stuck.
  void noteDecision(double now) { lastDecision_ = now; }
  // Presses "Jump" when the ground a stride along `to` is higher than a step (a ledge the
  // mesh's voxels made a step of).
  void jumpIfALedgeIsAhead(const Body& body, platform::Vec3 to);

  // ---- links (pilot_links.cpp) ----
  // Measures the next link of the way and, where the way comes to it from another direction
  // or too close, puts a run-up corner before it.
  void prepareNextLink(const Body& body);
  // The link that starts at corners[i], if one does.
  const platform::nav::NavPathLink* linkAt(std::size_t corner) const;
  // Starts crossing the link ahead when near enough to its start; true when it did.
  bool beginCrossing(const Body& body, double now);
  // One frame over a link: on along its line, "Jump" at the take-off, then the landing.
  void crossLink(const Body& body, double now);
  Crossing measure(const Body& body, std::size_t start) const;
  // Rays of the bot's own: the level's solid geometry, not the characters or the player.
  std::optional<platform::RaycastHit> probe(const Body& body, platform::Vec3 from,
                                            platform::Vec3 direction, float range) const;

  platform::Engine& engine_;
  Hands& hands_;
  Planner planner_;
  platform::Random random_;
  float maxTurn_;  // degrees per frame
  float frameSeconds_;
  Say explain_;

  Task task_;
  double choseAt_ = -1;
  double refreshedAt_ = -1;
  std::string planError_;  // why the planner has no mesh, when it has none
  std::vector<std::string> unreachable_;
  TaskMemory memory_;
  Way way_;
  Crossing crossing_;
  // The start of the link whose last try was too slow: its next gets the run-up.
  std::optional<platform::Vec3> runUpFor_;
  std::map<std::string, platform::Vec3> viewpoint_;  // where to stand to see an item or enemy
  std::map<std::string, std::vector<platform::Vec3>> badViewpoints_;  // tried without sight
  double arrivedAt_ = -1;
  // Headway: the best remaining distance seen, when it was last bettered, and how often
  // the bot found itself stuck on this task.
  float bestRemaining_ = 1e9f;
  double lastHeadway_ = 0;
  int stuckEvents_ = 0;
  double jiggleUntil_ = -1;
  platform::Vec3 jiggle_;
  double insideSince_ = -1;
  bool fireDown_ = false;
  bool reloadDown_ = false;
  bool useTapped_ = false;  // "Use" went down last frame for a tap
  // Company: where the guide was when it last counted as moving on, and the sending of an
  // ally (when its last tap was, when the order went out).
  std::optional<platform::Vec3> guideSeenAt_;
  double lastTapAt_ = -1;
  double orderedAt_ = -1;
  // When the set of open work last changed, to tell waiting from being stuck.
  std::string lastSignature_;
  double lastChange_ = 0;
  double lastDecision_ = 0;
  std::optional<platform::Vec3> lastFeet_;
  platform::Vec3 crossingVelocity_;  // the body's, the frame before
};

}  // namespace bot
