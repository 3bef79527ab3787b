/*
 * Drives one weapon from its arsenal's input: update first completes a reload or swing that has
 * come due, then turns presses into tryFire or reload. tryFire checks readiness, rate and rounds,
 * then sends a gun to shoot and a melee weapon to strike, at once or after its delay. Both end in
 * fireAlong, which casts, reports the shot and applies damage. shoot, strike and fireAlong use the
 * arsenal without a null test, so their callers must have found it first.
 */
#include "kit/weapon_state.h"

#include <algorithm>
#include <cmath>

#include "kit/character_health.h"
#include "kit/input_state.h"
#include "kit/kit_support.h"
#include "kit/look_controller.h"
#include "kit/player_arsenal.h"
#include "kit/player_vitals.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/portable_math.h"
#include "platform/core/weapon_report.h"
#include "platform/physics/physics_system.h"

namespace kit {

using platform::Vec3;

namespace {

// Game time adds up frame times, so a wait that is a whole number of frames lands a hair
// short of the frame that ends it; the comparisons allow for that.
constexpr float kTimeSlack = 1e-4f;
// A melee strike sweeps a ball of this radius, so a blow need not be aimed to the centimetre.
constexpr float kStrikeRadius = 0.2f;

// `forward` turned by up to `degrees` in a random direction, evenly over the cone's disc.
Vec3 scatter(const platform::GameObject& view, float degrees, platform::Random& random) {
  const Vec3 forward = view.forward();
  if (degrees <= 0) return forward;
  // The square root spreads hits evenly by area: a random value of 0.25 gives half the full
  // offset, so a quarter of the shots fall within half the radius, which is a quarter of the disc.
  const float off =
      platform::portable::tan(degrees * platform::kDegToRad) * std::sqrt(random.value());
  const float around = random.range(0.0f, 2 * platform::kPi);
  return normalized(forward + (view.right() * platform::portable::cos(around) +
                               view.up() * platform::portable::sin(around)) *
                                  off);
}

}  // namespace

void WeaponState::describe(platform::ClassBuilder<WeaponState>& b) {
  b.field("weaponName", &WeaponState::weaponName)
      .field("damage", &WeaponState::damage)
      .field("range", &WeaponState::range)
      .field("fireInterval", &WeaponState::fireInterval)
      .field("automatic", &WeaponState::automatic)
      .field("magazineSize", &WeaponState::magazineSize)
      .field("ammo", &WeaponState::ammo)
      .field("reserveAmmo", &WeaponState::reserveAmmo)
      .field("reloadTime", &WeaponState::reloadTime)
      .field("readyTime", &WeaponState::readyTime)
      .field("melee", &WeaponState::melee)
      .field("meleeRange", &WeaponState::meleeRange)
      .field("meleeSwingDelay", &WeaponState::meleeSwingDelay)
      .field("canAim", &WeaponState::canAim)
      .field("firstPersonWhenAiming", &WeaponState::firstPersonWhenAiming)
      .field("silentShots", &WeaponState::silentShots)
      .field("recoilPitch", &WeaponState::recoilPitch)
      .field("recoilYaw", &WeaponState::recoilYaw)
      .field("spread", &WeaponState::spread)
      .field("aimSpread", &WeaponState::aimSpread)
      .field("hitMask", &WeaponState::hitMask)
      .field("fireSound", &WeaponState::fireSound)
      .uses(platform::FieldUse::AudioClip)
      .field("viewModel", &WeaponState::viewModel)
      .state("shotStartTime", &WeaponState::shotStartTime)
      .state("lastAttackReleaseTime", &WeaponState::lastAttackReleaseTime)
      .state("lastShotTime", &WeaponState::lastShotTime)
      .state("reloading", &WeaponState::reloading)
      .state("reloadEndTime", &WeaponState::reloadEndTime)
      .state("swinging", &WeaponState::swinging)
      .state("swingStartTime", &WeaponState::swingStartTime)
      .validate([](const WeaponState& w) -> std::string {
        // Written as !(x > 0) so that NaN is refused too.
        if (!(w.fireInterval > 0)) return "fireInterval must be above 0";
        if (w.melee && !(w.meleeRange > 0)) return "a melee weapon needs a meleeRange above 0";
        if (!w.melee && w.meleeSwingDelay != 0) return "a gun's meleeSwingDelay must be 0";
        if (!w.melee && w.magazineSize < 1) return "a gun's magazineSize must be at least 1";
        // A melee weapon may have a magazineSize of 0 or below; the max then leaves 0 as the one
        // ammo value accepted.
        if (w.ammo < 0 || w.ammo > std::max(w.magazineSize, 0) || w.reserveAmmo < 0)
          return "ammo must lie from 0 to magazineSize, reserveAmmo at 0 or more";
        if (w.damage < 0 || w.range < 0 || w.reloadTime < 0 || w.readyTime < 0 ||
            w.meleeSwingDelay < 0)
          return "damage, range and the times cannot be negative";
        return "";
      })
      .checkLinks([](const WeaponState& w) {
        std::vector<std::string> found;
        if (!w.arsenal())
          found.push_back("no PlayerArsenal on the object above " + w.gameObject().path() +
                          ": the weapon is never used");
        return found;
      });
}

platform::ObjectRef WeaponState::shooterRef() const {
  const PlayerArsenal* a = arsenal();
  return a ? a->shooter() : platform::ObjectRef{};
}

PlayerArsenal* WeaponState::arsenal() const {
  // Looked up afresh on each call and only one level up, so it follows the object if it moves
  // under another parent.
  const platform::GameObject* up = gameObject().parent();
  return up ? up->getComponent<PlayerArsenal>() : nullptr;
}

bool WeaponState::ready() const {
  const PlayerArsenal* a = arsenal();
  const float now = gameTime(*this);
  // With switchTime 10 and readyTime 0.5 the weapon is ready from 10.5, or a hair earlier by the
  // slack.
  return a && !reloading && !swinging && now + kTimeSlack >= a->switchTime + readyTime;
}

void WeaponState::update() {
  PlayerArsenal* a = arsenal();
  if (!a) {
    sayOnce(*this, saidNoArsenal_, "no PlayerArsenal on the object above: the weapon stays idle");
    return;
  }
  if (frameTime(*this) <= 0) return;
  InputState* in = a->input.get();
  if (!in) return;
  in->refresh();
  // Returning here also holds back the two completions below: a reload or swing that comes due
  // while the player is dead stays pending.
  if (const PlayerVitals* v = a->vitals.get(); v && v->dead) return;
  const float now = gameTime(*this);
  // Completions come before the input, so a reload ending this frame can be followed by a shot in
  // the same frame.
  if (reloading && now + kTimeSlack >= reloadEndTime) finishReload();
  if (swinging && now + kTimeSlack >= swingStartTime + meleeSwingDelay) strike();
  if (in->fireRelease) lastAttackReleaseTime = now;
  // A throw under way blocks new shots, swings and reloads, but the completions above have already
  // run.
  if (a->offhandThrowActive) return;
  if (melee) {
    // The queued request is cleared only once tryFire accepts, so one made during the previous
    // swing waits for its turn.
    if ((in->firePress || in->meleePress || a->swingQueued) && tryFire()) a->swingQueued = false;
    return;
  }
  if (in->reloadPress) reload();
  const bool wants = automatic ? in->fireHold : in->firePress;
  // Firing the last round returns true, so the reload waits for the next refused attempt, which
  // for an automatic still held is the next frame. A refusal by rate or readiness with rounds left
  // starts no reload.
  if (wants && !tryFire() && ammo == 0) reload();
}

void WeaponState::onDisable() {
  // Put away: a reload or a swing under way is dropped.
  reloading = false;
  swinging = false;
}

bool WeaponState::tryFire() {
  const float now = gameTime(*this);
  // After a shot at 2.0 with fireInterval 0.25, calls are refused until 2.25, less the slack. A
  // refusal changes nothing, so callers may try every frame.
  if (!ready() || now + kTimeSlack < lastShotTime + fireInterval) return false;
  if (!melee && ammo <= 0) return false;
  lastShotTime = now;
  shotStartTime = now;
  if (melee) {
    // Set before strike, which clears it. With a delay it stays set, and ready() refuses another
    // swing until update lands this one.
    swinging = true;
    swingStartTime = now;
    if (meleeSwingDelay <= 0) strike();
    return true;
  }
  --ammo;
  shoot();
  return true;
}

void WeaponState::reload() {
  // Rounds move only in finishReload, so a reload dropped by onDisable leaves both counts as they
  // were.
  if (melee || reloading || ammo >= magazineSize || reserveAmmo <= 0) return;
  reloading = true;
  reloadEndTime = gameTime(*this) + reloadTime;
}

void WeaponState::finishReload() {
  reloading = false;
  // With magazineSize 12, 5 rounds loaded and 4 in reserve, min(7, 4) moves 4: 9 loaded, none
  // left.
  const int taken = std::min(magazineSize - ammo, reserveAmmo);
  ammo += taken;
  reserveAmmo -= taken;
}

void WeaponState::shoot() {
  PlayerArsenal& a = *arsenal();
  const platform::GameObject* view = a.view();
  if (!view) return;
  const PlayerVitals* v = a.vitals.get();
  const Vec3 from = view->position();
  const Vec3 dir = scatter(*view, v && v->zoomed ? aimSpread : spread, engine().random());
  fireAlong(from, dir, range, 0);
  if (LookController* look = view->getComponentInParent<LookController>())
    look->kick(recoilPitch, engine().random().range(-recoilYaw, recoilYaw));
}

void WeaponState::strike() {
  swinging = false;
  lastAttackReleaseTime = gameTime(*this);
  PlayerArsenal& a = *arsenal();
  const platform::GameObject* view = a.view();
  if (!view) return;
  fireAlong(view->position(), view->forward(), meleeRange, kStrikeRadius);
}

void WeaponState::fireAlong(const Vec3& from, const Vec3& dir, float reach, float radius) {
  auto* physics = engine().system<platform::PhysicsSystem>();
  PlayerArsenal& a = *arsenal();
  const platform::ObjectRef shooter = a.shooter();
  const platform::ShapeQuery solids{hitMask, true, shooter};
  // Stays empty when there is no physics system or nothing is met; the shot is then reported as
  // ending at full reach.
  std::optional<platform::RaycastHit> first;
  if (physics)
    first = radius > 0 ? physics->capsuleCast({from, radius, 2 * radius}, dir, reach, solids)
                       : physics->raycast(from, dir, reach, solids);
  platform::reportShot(engine(),
                       {shooter, weaponName, from, dir, first ? first->point : from + dir * reach,
                        first.has_value(), !melee});
  // A melee strike is silent: only a gun's shot sounds at the muzzle.
  if (!melee && !fireSound.empty()) platform::playClipAtPoint(engine(), fireSound, from);
  if (!first) return;
  CharacterHealth* health = healthOfHit(first->collider, first->object);
  // A body already dead still stops the shot, but takes no damage and no hit is reported.
  if (!health || health->isDead()) return;
  platform::GameObject& target = health->gameObject();
  const float taken = health->applyDamage({damage, shooter, first->point, dir});
  a.noteHit(*health);
  platform::reportHit(engine(), {shooter, weaponName, target.ref(), taken, first->point});
}

}  // namespace kit
