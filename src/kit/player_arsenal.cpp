/*
 * Keeps the player's weapons as a list built from the child objects, holds one of them active, and
 * runs the off-hand grenade from throw to blast. update() takes the input in a fixed order:
 * grenade, weapon switch, melee shortcut, and a throw under way stops the last two. A grenade has
 * no simulated flight: throwGrenade() finds the landing point by rays at once, the Burst() routine
 * waits out the fuse, and burst() deals the damage there. start() must have filled `weapons`
 * before selectWeapon() or addAmmo() can find one.
 */
#include "kit/player_arsenal.h"

#include <algorithm>

#include "kit/character_health.h"
#include "kit/input_state.h"
#include "kit/kit_support.h"
#include "kit/player_vitals.h"
#include "kit/weapon_state.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/weapon_report.h"
#include "platform/physics/physics_system.h"

namespace kit {

using platform::Vec3;

namespace {
constexpr const char* kGrenadeName = "Grenade";
// The grenade stops short of what it flies into, and falls at most this far to the ground.
constexpr float kGrenadeBackOff = 0.2f;
constexpr float kGrenadeDrop = 50.0f;
// A character is aimed at this far above its position (its middle) when a blast looks for it.
constexpr float kBlastAimHeight = 0.9f;

// Something solid lies between the blast and the character, other than the character.
bool shielded(const platform::PhysicsSystem& physics, const Vec3& from, const Vec3& to,
              const platform::GameObject& target, std::uint32_t blockers) {
  // All hits on the segment are examined rather than the first, since a trigger or the target's
  // own collider may lie in front of a wall.
  for (const platform::RaycastHit& h :
       physics.raycastAll(from, to - from, distance(from, to), blockers)) {
    const auto* c = dynamic_cast<const platform::Collider*>(h.collider.get());
    if (!c || c->isTrigger) continue;
    if (!c->gameObject().isWithin(target)) return true;
  }
  return false;
}
}  // namespace

void PlayerArsenal::describe(platform::ClassBuilder<PlayerArsenal>& b) {
  b.field("input", &PlayerArsenal::input)
      .field("vitals", &PlayerArsenal::vitals)
      .uses(platform::FieldUse::Optional)
      .field("owner", &PlayerArsenal::owner)
      .uses(platform::FieldUse::Optional)
      .field("viewObject", &PlayerArsenal::viewObject)
      .uses(platform::FieldUse::Optional)
      .field("startWeapon", &PlayerArsenal::startWeapon)
      .field("grenades", &PlayerArsenal::grenades)
      .field("grenadeFuse", &PlayerArsenal::grenadeFuse)
      .field("grenadeRange", &PlayerArsenal::grenadeRange)
      .field("grenadeRadius", &PlayerArsenal::grenadeRadius)
      .field("grenadeDamage", &PlayerArsenal::grenadeDamage)
      .field("throwTime", &PlayerArsenal::throwTime)
      .field("blastBlockers", &PlayerArsenal::blastBlockers)
      .state("weapons", &PlayerArsenal::weapons)
      .state("currentWeapon", &PlayerArsenal::currentWeapon)
      .state("current", &PlayerArsenal::current)
      .state("switchTime", &PlayerArsenal::switchTime)
      .state("offhandThrowActive", &PlayerArsenal::offhandThrowActive)
      .state("throwEndTime", &PlayerArsenal::throwEndTime)
      .state("swingQueued", &PlayerArsenal::swingQueued)
      .state("lastHitTime", &PlayerArsenal::lastHitTime)
      .state("lastHitKilled", &PlayerArsenal::lastHitKilled)
      .validate([](const PlayerArsenal& a) -> std::string {
        if (a.grenades < 0 || a.grenadeFuse < 0 || a.grenadeRange < 0 || a.grenadeRadius < 0 ||
            a.throwTime < 0)
          return "the grenade count, fuse, range, radius and throw time cannot be negative";
        return "";
      })
      .checkLinks([](const PlayerArsenal& a) {
        std::vector<std::string> found;
        int count = 0;
        // Counted the way start() fills `weapons`, so `startWeapon` is checked against the indices
        // used in play.
        for (const platform::ObjectRef& child : a.gameObject().children())
          if (const platform::GameObject* c = child.get(); c && c->getComponent<WeaponState>())
            ++count;
        if (count == 0)
          found.push_back("no child of " + a.gameObject().path() + " carries a WeaponState");
        else if (a.startWeapon < 0 || a.startWeapon >= count)
          found.push_back("startWeapon " + std::to_string(a.startWeapon) + " is not one of its " +
                          std::to_string(count) + " weapons");
        if (!a.viewObject.get() && !a.gameObject().parent())
          found.push_back("no view object: set viewObject or place it under the camera");
        return found;
      });
}

platform::GameObject* PlayerArsenal::view() const {
  if (platform::GameObject* v = viewObject.get()) return v;
  return gameObject().parent();
}

// Prefers `owner`, then the object that carries the vitals. throwGrenade() also passes the result
// to its first ray, to keep it off the thrower's own colliders.
platform::ObjectRef PlayerArsenal::shooter() const {
  if (const platform::GameObject* o = owner.get()) return o->ref();
  if (const PlayerVitals* v = vitals.get()) return v->object();
  return {};
}

void PlayerArsenal::start() {
  weapons.clear();
  for (const platform::ObjectRef& child : gameObject().children())
    if (const platform::GameObject* c = child.get())
      if (WeaponState* w = c->getComponent<WeaponState>())
        weapons.push_back(w->refAs<WeaponState>());
  // selectWeapon() ignores a request for the index already current, so without the -1 a start
  // weapon of 0 would be skipped.
  currentWeapon = -1;
  if (weapons.empty()) return;
  // Brings level data to the nearest weapon: with 3 weapons, 5 becomes 2 and -1 becomes 0.
  const int first = std::clamp(startWeapon, 0, static_cast<int>(weapons.size()) - 1);
  for (int i = 0; i < static_cast<int>(weapons.size()); ++i)
    if (i != first) platform::setActive(weapons[static_cast<std::size_t>(i)]->object(), false);
  selectWeapon(first);
  // The level starts with the weapon in hand, not half-way through a switch.
  switchTime = -100;
}

void PlayerArsenal::selectWeapon(int index) {
  // A refused request leaves `switchTime` alone, so choosing the weapon already in hand does not
  // restart its ready delay.
  if (index < 0 || index >= static_cast<int>(weapons.size()) || index == currentWeapon) return;
  if (WeaponState* old = current.get()) platform::setActive(old->object(), false);
  currentWeapon = index;
  current = weapons[static_cast<std::size_t>(index)];
  if (WeaponState* w = current.get()) platform::setActive(w->object(), true);
  switchTime = gameTime(*this);
}

bool PlayerArsenal::addAmmo(const std::string& weaponName, int rounds) {
  for (const auto& ref : weapons) {
    if (WeaponState* w = ref.get(); w && !w->melee && w->weaponName == weaponName) {
      // A negative count adds nothing, yet the weapon still counts as found.
      w->reserveAmmo += std::max(rounds, 0);
      return true;
    }
  }
  return false;
}

void PlayerArsenal::update() {
  if (frameTime(*this) <= 0) return;
  InputState* in = input.get();
  if (!in) return;
  in->refresh();
  if (const PlayerVitals* v = vitals.get(); v && v->dead) return;
  const float now = gameTime(*this);
  // Ended before the button is looked at, so a press on the very frame a throw ends can start the
  // next one.
  if (offhandThrowActive && now >= throwEndTime) offhandThrowActive = false;

  // The input gives a held state, so a press is found by comparing with the last frame: holding
  // the button throws one grenade. A press refused during a throw is used up and must be made
  // again.
  const bool grenadeDown = in->grenadeHold && !grenadeWasHeld_;
  grenadeWasHeld_ = in->grenadeHold;
  if (grenadeDown) throwGrenade();
  if (offhandThrowActive || weapons.empty()) return;

  // Wraps round: from index 2 of 3 weapons, (2 + 1) % 3 is 0.
  if (in->nextWeaponPress) selectWeapon((currentWeapon + 1) % static_cast<int>(weapons.size()));
  const WeaponState* w = current.get();
  if (in->meleePress && w && !w->melee) {
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i) {
      const WeaponState* m = weapons[static_cast<std::size_t>(i)].get();
      if (!m || !m->melee) continue;
      selectWeapon(i);
      swingQueued = true;
      break;
    }
  }
}

bool PlayerArsenal::throwGrenade() {
  const platform::GameObject* v = view();
  auto* physics = engine().system<platform::PhysicsSystem>();
  // Every refusal comes before the count is lowered, so a failed throw costs no grenade.
  if (grenades <= 0 || offhandThrowActive || !v || !physics) return false;
  --grenades;
  const float now = gameTime(*this);
  offhandThrowActive = true;
  throwEndTime = now + throwTime;
  const Vec3 from = v->position();
  const Vec3 dir = v->forward();
  const platform::ObjectRef self = shooter();
  // With a clear view the point is the full range away; a wall 5 m off brings it to 4.8 m.
  Vec3 at = from + dir * grenadeRange;
  if (const auto h =
          physics->raycast(from, dir, grenadeRange, {platform::kDefaultRaycastLayers, true, self}))
    at = h->point - dir * kGrenadeBackOff;
  // Straight down onto the layers that also shield a blast. With no such ground within the drop,
  // the grenade bursts in the air at that point.
  if (const auto ground = physics->raycast(at, -Vec3::up(), kGrenadeDrop, blastBlockers))
    at = ground->point;
  platform::reportShot(engine(), {self, kGrenadeName, from, dir, at, false, false});
  startRoutine(Burst(at));
  return true;
}

// `at` is taken by value because the routine resumes after throwGrenade() has returned and its
// local is gone.
platform::Routine PlayerArsenal::Burst(Vec3 at) {
  co_await platform::seconds(grenadeFuse);
  burst(at);
}

void PlayerArsenal::burst(const Vec3& at) {
  auto* physics = engine().system<platform::PhysicsSystem>();
  // A zero radius ends here, before the falloff below would divide by it.
  if (!physics || grenadeRadius <= 0) return;
  // The characters whose colliders the blast reaches, each once, gathered before any blow:
  // a blow may remove what it kills.
  std::vector<platform::ShapeContact> reached;
  // A capsule twice as tall as its radius is a sphere, the shape of the blast.
  physics->capsuleContacts({at, grenadeRadius, 2 * grenadeRadius}, 0,
                           {platform::kAllLayers, true, {}}, reached);
  std::vector<platform::Ref<CharacterHealth>> near;
  for (const platform::ShapeContact& c : reached) {
    CharacterHealth* h = healthOfHit(c.collider, c.object);
    // A collider may reach into the blast while its character's position lies outside. Passing
    // over such a character keeps the falloff factor below above zero.
    if (!h || h->isDead() || !(distance(h->gameObject().position(), at) < grenadeRadius)) continue;
    const auto ref = h->refAs<CharacterHealth>();
    if (std::find(near.begin(), near.end(), ref) == near.end()) near.push_back(ref);
  }
  const platform::ObjectRef self = shooter();
  // Raised 0.9 * 0.25 = 0.225 m off the landing point, so that the shielding rays do not start in
  // the surface the grenade lies on.
  const Vec3 center = at + Vec3{0, kBlastAimHeight * 0.25f, 0};
  for (const auto& ref : near) {
    CharacterHealth* h = ref.get();
    if (!h || h->isDead()) continue;
    platform::GameObject& target = h->gameObject();
    const Vec3 aim = target.position() + target.up() * kBlastAimHeight;
    if (shielded(*physics, center, aim, target, blastBlockers)) continue;
    const float d = distance(target.position(), at);
    // Linear falloff: 2 m from the centre of a 5 m blast, 120 damage becomes 120 * (1 - 2 / 5) =
    // 72.
    const float amount = grenadeDamage * (1 - d / grenadeRadius);
    const float taken = h->applyDamage({amount, self, aim, normalized(aim - center)});
    // Must follow the blow, since noteHit() asks the victim whether it is dead.
    noteHit(*h);
    platform::reportHit(engine(), {self, kGrenadeName, target.ref(), taken, aim});
  }
}

void PlayerArsenal::noteHit(const CharacterHealth& victim) {
  lastHitTime = gameTime(*this);
  lastHitKilled = victim.isDead();
}

}  // namespace kit
