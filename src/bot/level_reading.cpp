/*
 * Turns the live scene into one LevelReading for the bot, without changing the scene. A
 * depth-first walk over the roots sorts enabled components by role into spots, zones, escorts and
 * screens, and sets aside characters, plates and tags. Those wait until the walk is over, since
 * judging them takes knowledge of the whole scene. The order of the later passes matters: escorts
 * and allies fill the set of protected objects, threats are hostile characters aiming at that set,
 * and plates are kept only if a listed ally can fire them.
 */
#include "bot/level_reading.h"

#include <algorithm>
#include <functional>

#include "bot/level_data.h"
#include "kit/character_health.h"
#include "kit/npc_behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_bounds.h"

namespace bot {
namespace {

// Layer 2 is never hit by rays: an item there cannot be seen.
constexpr int kIgnoreRaycastLayer = 2;
// The player's side among the characters' factions.
constexpr int kPlayerFaction = 1;

// An object without a health component counts as alive, so tagged props can still be targets.
bool alive(const platform::GameObject& o) {
  const auto* health = o.getComponent<kit::CharacterHealth>();
  return !health || !health->isDead();
}

Volume toVolume(const platform::Collider& c) {
  const platform::physics::Bounds b = platform::colliderBounds(c);
  return {b.min, b.max};
}

// A pick-up or trigger still works while its own trigger collider is on.
const platform::Collider* liveTrigger(const platform::GameObject& o) {
  for (auto* c : o.getComponents<platform::Collider>())
    if (c->isTrigger && c->enabled()) return c;
  return nullptr;
}

// The result of volumeOf is not checked: an object with no fitting collider still gives a spot,
// with its volume left as Spot initialises it. That can happen for exits, which are listed without
// a liveTrigger test.
Spot spotOf(const platform::GameObject& o, const platform::Component& c, const ClassRole& role) {
  Spot s;
  s.object = o.ref();
  s.path = o.path();
  s.className = std::string(c.className());
  s.press = role.press;
  volumeOf(o, &s.volume);
  return s;
}

// Parent first, then children. Inactive objects are visited too; the callback decides what they
// are worth.
void visit(const platform::GameObject& o,
           const std::function<void(const platform::GameObject&)>& fn) {
  fn(o);
  for (const platform::ObjectRef& child : o.children())
    if (const platform::GameObject* c = child.get()) visit(*c, fn);
}

}  // namespace

// Treats the capsule as an upright cylinder: first the height ranges must meet, then the box must
// come within the radius of the axis. With a box from x 2 to 4, a bottom at x 1.5 inside the box's
// z range and a radius of 0.5, dx is 0.5 and dz 0, so 0.25 <= 0.25 holds: touching counts as
// overlapping.
bool Volume::overlapsCapsule(platform::Vec3 bottom, float radius, float height) const {
  if (bottom.y > max.y || bottom.y + height < min.y) return false;
  // Distance from the axis to the box along x: zero between the two faces, else the gap to the
  // nearer one.
  const float dx = std::max({min.x - bottom.x, 0.0f, bottom.x - max.x});
  const float dz = std::max({min.z - bottom.z, 0.0f, bottom.z - max.z});
  return dx * dx + dz * dz <= radius * radius;
}

// A trigger collider wins over a solid one wherever it stands in the list; the first solid one is
// used only when triggersOnly is false. On a false return, out is left untouched.
bool volumeOf(const platform::GameObject& object, Volume* out, bool triggersOnly) {
  const platform::Collider* any = nullptr;
  for (auto* c : object.getComponents<platform::Collider>()) {
    if (c->isTrigger) {
      *out = toVolume(*c);
      return true;
    }
    if (!any) any = c;
  }
  if (triggersOnly || !any) return false;
  *out = toVolume(*any);
  return true;
}

// A target that no longer exists counts as done, as there is nothing left to switch. The test is
// on the target's own switch, not on whether its parents are active.
bool AllyPlate::done() const {
  const platform::GameObject* t = target.get();
  return !t || t->activeSelf() == switchTo;
}

LevelReading readLevel(const platform::Engine& engine) {
  LevelReading r;
  if (const platform::GameObject* p = engine.findWithTag("Player")) r.player = p->ref();
  // Sets, so that two scripts waiting on the same tag do not list its objects twice.
  std::set<std::string> lookTags, killTags;
  struct Npc {
    const platform::GameObject* object;
    kit::NpcProfile profile;
    bool followOnUse;
  };
  std::vector<Npc> npcs;
  std::vector<AllyPlate> plates;
  for (const platform::GameObject* root : engine.roots()) {
    visit(*root, [&](const platform::GameObject& o) {
      if (o.destroyPending()) return;
      // Kept as a flag instead of an early return, because inactive exits are still recorded, as
      // laterExits.
      const bool active = o.activeInHierarchy();
      for (const auto& owned : o.components()) {
        const platform::Component& c = *owned;
        if (!c.enabled()) continue;
        if (const auto* npc = dynamic_cast<const kit::NpcBehaviour*>(&c)) {
          // A character is read by what it is, not by its class name.
          if (active && alive(o))
            npcs.push_back({&o, npc->profile(), boolFieldOf(c, "followOnUse", false)});
          continue;
        }
        const ClassRole& role = roleOf(c.className());
        Role kind = role.role;
        // A class without a row still becomes a trigger if its info says triggers drive it. Only
        // kind changes; role.role stays None, which marks the spot as a guess further down.
        if (kind == Role::None && c.classInfo() && c.classInfo()->triggerDriven)
          kind = Role::Trigger;
        switch (kind) {
          case Role::Pickup:
            if (active && liveTrigger(o)) r.pickups.push_back(spotOf(o, c, role));
            break;
          case Role::Exit:
            (active ? r.exits : r.laterExits).push_back(spotOf(o, c, role));
            break;
          case Role::AutoExit:
            // Accumulates, so an inactive component met later cannot clear what an active one has
            // set.
            r.endingByItself |= active;
            break;
          case Role::NextMission:
            if (active) r.nextMissionScreen = o.path();
            break;
          case Role::Failure:
            if (active) r.failureScreen = o.path();
            break;
          case Role::LookScript:
            if (active) {
              // The first active look script found supplies the ray, while the tags of all active
              // ones are gathered.
              if (!r.lookRay.get()) r.lookRay = o.ref();
              lookTags.insert(std::string(role.tag));
            }
            break;
          case Role::KillCounter:
            if (active) killTags.insert(std::string(role.tag));
            break;
          case Role::LeaveZone:
          case Role::StayZone:
            if (active && liveTrigger(o)) {
              Zone z;
              z.spot = spotOf(o, c, role);
              z.stay = kind == Role::StayZone;
              z.timeLeft = intFieldOf(c, "timeLeft", 0);
              const platform::GameObject* text = objectFieldOf(c, "TextObj");
              // The countdown is judged by its text being shown; without a TextObj the zone reads
              // as not counting.
              z.counting = text && text->activeInHierarchy();
              r.zones.push_back(std::move(z));
            }
            break;
          case Role::Trigger:
            if (active && liveTrigger(o)) {
              Spot s = spotOf(o, c, role);
              if (role.role == Role::None) s.press = Press::Use;  // unknown: try "Use" too
              for (const platform::GameObject* t : referencedObjects(c))
                s.switches.push_back(t->path());
              r.triggers.push_back(std::move(s));
            }
            break;
          case Role::TagTrigger:
            if (active && liveTrigger(o)) {
              const std::string tags[] = {stringFieldOf(c, "triggerByTag1"),
                                          stringFieldOf(c, "triggerByTag2")};
              Spot s = spotOf(o, c, role);
              // A plate the player can fire is an ordinary trigger to walk into; only the others
              // need an ally sent to them.
              if (std::find(std::begin(tags), std::end(tags), "Player") != std::end(tags)) {
                for (const platform::GameObject* t : referencedObjects(c))
                  s.switches.push_back(t->path());
                r.triggers.push_back(std::move(s));
                break;
              }
              AllyPlate plate;
              plate.spot = std::move(s);
              for (const std::string& t : tags)
                if (!t.empty()) plate.tags.push_back(t);
              if (const platform::GameObject* t = objectFieldOf(c, "targetObject"))
                plate.target = t->ref();
              plate.switchTo = boolFieldOf(c, "isEnabled", false);
              // Drops a plate whose target is already in the wanted state, and one that names no
              // target. With isEnabled false and the target switched off, for instance, there is
              // nothing to do.
              if (!plate.done()) plates.push_back(std::move(plate));
            }
            break;
          case Role::MoveTrigger:
            if (active && liveTrigger(o)) {
              const platform::GameObject* guide = objectFieldOf(c, "guide");
              // An escort needs a living, active guide; the break leaves the switch, and the walk
              // goes on with the next component.
              if (!guide || !guide->activeInHierarchy() || !alive(*guide)) break;
              Escort e;
              e.spot = spotOf(o, c, role);
              e.guide = guide->ref();
              e.guidePath = guide->path();
              e.guideAt = guide->position();
              volumeOf(*guide, &e.guideVolume, false);
              // These two come from the component's state, not its fields, so they show progress
              // in the running level.
              e.sent = boolStateOf(c, "sent", false);
              e.arrived = boolStateOf(c, "arrived", false);
              r.escorts.push_back(std::move(e));
            }
            break;
          case Role::None:
            break;
        }
      }
    });
  }
  // The player's side: allies he may command, and the guides he leads.
  std::set<const platform::GameObject*> protect;
  if (const platform::GameObject* p = r.player.get()) protect.insert(p);
  for (const Escort& e : r.escorts) protect.insert(e.guide.get());
  for (const Npc& n : npcs) {
    const kit::NpcProfile& p = n.profile;
    if (p.faction != kPlayerFaction || p.leadsPlayer) continue;
    // An ally must be one the player can command: he follows on "Use", follows already, or is
    // carrying out a move order.
    if (!n.followOnUse && !p.followsPlayer && !p.orderedMove) continue;
    Ally a{n.object->ref(), n.object->path(), n.object->tag(),  {},
           p.followsPlayer, p.orderedMove,    p.arrivalDistance};
    // Without a collider the character is neither listed as an ally nor added to the protected
    // set.
    if (!volumeOf(*n.object, &a.volume, false)) continue;
    protect.insert(n.object);
    r.allies.push_back(std::move(a));
  }
  // A second pass over the same list, since an ally may stand after the enemy that aims at him. A
  // hostile character with no target is no threat: the set holds no null.
  for (const Npc& n : npcs) {
    if (!kit::hostileFactions(kPlayerFaction, n.profile.faction)) continue;
    if (protect.count(n.profile.target.get()) == 0) continue;
    Target t{n.object->ref(), n.object->path(), {}};
    if (volumeOf(*n.object, &t.volume, false)) r.threats.push_back(std::move(t));
  }
  // Plates are worth an ally only when one bears a tag that fires them.
  for (AllyPlate& plate : plates) {
    const bool someone = std::any_of(r.allies.begin(), r.allies.end(), [&](const Ally& a) {
      return std::find(plate.tags.begin(), plate.tags.end(), a.tag) != plate.tags.end();
    });
    if (someone) r.plates.push_back(std::move(plate));
  }
  for (const std::string& tag : lookTags) {
    for (const platform::GameObject* o : engine.findAllWithTag(tag)) {
      if (o->destroyPending() || o->layer() == kIgnoreRaycastLayer) continue;
      LookItem item{o->ref(), o->path(), {}};
      // An item without a collider is left out, as a ray would have nothing to hit.
      if (volumeOf(*o, &item.volume, false)) r.lookItems.push_back(std::move(item));
    }
  }
  for (const std::string& tag : killTags) {
    for (const platform::GameObject* o : engine.findAllWithTag(tag)) {
      // The dead may still bear the tag, so they are filtered out here. A living enemy can be
      // listed both here and among the threats.
      if (o->destroyPending() || !alive(*o)) continue;
      Target t{o->ref(), o->path(), {}};
      if (volumeOf(*o, &t.volume, false)) r.targets.push_back(std::move(t));
    }
  }
  return r;
}

}  // namespace bot
