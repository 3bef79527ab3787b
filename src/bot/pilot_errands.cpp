// The pilot's errands: walking into a place and holding its button, seeing an item and
// taking it, seeing an enemy and shooting it.

#include <algorithm>
#include <cmath>

#include "bot/pilot.h"
#include "bot/pilot_internal.h"
#include "bot/steering.h"
#include "kit/input_names.h"
#include "kit/weapon_state.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_system.h"

namespace bot {

using namespace pilot;

// Lets go of the stick, both errand buttons and sprint. The view, jump and reload are left as they
// are.
void Pilot::stand() {
  hands_.move(0, 0);
  for (Press p : {Press::Use, Press::Fire}) press(p, false);
  hands_.hold(kit::kSprintButton, false);
}

// Press::None has no button, so buttonOf gives null and the call does nothing: a task without a
// button can pass its press here unchecked.
void Pilot::press(Press p, bool down) {
  if (const char* b = buttonOf(p)) hands_.hold(b, down);
}

void Pilot::doEnter(const Body& body, double now) {
  const Vec3 feet = body.feet();
  // A capsule a tenth slimmer than the body has to overlap, so brushing the volume's side does not
  // yet count as inside.
  const bool inside = task_.volume.overlapsCapsule(feet, body.radius() * 0.9f, body.height());
  // The distance is over the ground only, so the button goes down on the way in, up to 2.5 m
  // before the volume, and is released again beyond that.
  press(task_.press, groundDistanceTo(task_.volume, feet) < kPressNear);
  if (inside) {
    if (insideSince_ < 0) {
      insideSince_ = now;
      noteDecision(now);
    }
    hands_.move(0, 0);
    hands_.hold(kit::kSprintButton, false);
    if (task_.urgency == Task::Urgency::Trigger && now - insideSince_ > 0.3) {
      memory_.triedTriggers.insert(task_.path);
      choseAt_ = -1;
    }
    return;
  }
  // Stepping out starts the count afresh: a trigger's 0.3 s must be spent inside without a break.
  insideSince_ = -1;
  const Planner::Entry entry = Planner::entryInto(task_.volume, body.radius());
  if (!walk(body, entry.goal, entry.extents, now, false)) choseAt_ = -1;
}

void Pilot::doLook(const LevelReading& level, const Body& body, double now) {
  const Vec3 c = task_.volume.center();
  const platform::GameObject* ray = level.lookRay.get();
  const Vec3 origin = ray ? ray->position() : body.eye();
  // This ray runs to the volume's centre wherever the view points, so Use is already held while
  // the view is still turning.
  const bool inReach = platform::distance(origin, c) < kLookReach - 0.2f &&
                       rayMeets(origin, c - origin, kLookReach, task_.object);
  if (inReach) {
    hands_.move(0, 0);
    hands_.hold(kit::kSprintButton, false);
    aim(body, origin, c);
    press(Press::Use, true);
    if (insideSince_ < 0) {
      insideSince_ = now;
      noteDecision(now);
    }
    // Turned onto it and still not taken: something else takes the ray.
    if (now - insideSince_ > 3.0) {
      // Set aside at 100 s, the task stays blocked until 115 s.
      memory_.blockedUntil[task_.path] = now + kSetAside;
      choseAt_ = -1;
    }
    return;
  }
  insideSince_ = -1;
  press(Press::Use, false);
  goToViewpoint(body, now);
}

// Relies on a viewpoint already stored for the task. walk returns true both under way and on
// arrival, so only the used-up corners tell that the bot is there.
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
      // The place is copied before the erase, which invalidates the iterator.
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
  // Characters move: aim at where the target is now.
  if (const platform::GameObject* target = task_.object.get())
    volumeOf(*target, &task_.volume, false);
  const Vec3 c = task_.volume.center();
  const Vec3 eye = body.eye();
  const kit::WeaponState* weapon = body.weapon();
  if (!weapon) {
    choseAt_ = -1;
    return;
  }
  // A weapon that reaches 50 m is used from 20 m, one that reaches 8 m from 8 m.
  const float range = std::min(weapon->range, kShootRange);
  const bool sight =
      platform::distance(eye, c) < range && rayMeets(eye, c - eye, range, task_.object);
  if (!sight) {
    press(Press::Fire, false);
    // Button and flag are cleared together, so the first shot after sight returns is a new press.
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
  // Melee passes without ammunition. With an empty reserve, a reload already running is still
  // waited for before giving up.
  if (weapon->ammo <= 0 && !weapon->melee) {
    if (weapon->reserveAmmo <= 0 && !weapon->reloading) {
      *giveUp = "out of ammunition while " + task_.path + " still stands";
      return;
    }
    if (!weapon->reloading) {
      hands_.hold(kit::kReloadButton, true);
      reloadDown_ = true;
      noteDecision(now);
    }
    return;
  }
  const platform::GameObject* view = body.view;
  // Sight was tested toward the target's centre; this ray follows the view itself, so no shot
  // starts until the turn has brought it onto the target.
  const bool onTarget = view && rayMeets(view->position(), view->forward(), range, task_.object);
  // After a shot at 10.0 s with an interval of 0.5 s, the next call releases the button and the
  // next press comes from 10.5 s on.
  if (fireDown_) {
    press(Press::Fire, false);  // a press per shot
    fireDown_ = false;
  } else if (onTarget && now - weapon->lastShotTime >= weapon->fireInterval) {
    press(Press::Fire, true);
    fireDown_ = true;
    noteDecision(now);
  }
}

}  // namespace bot
