/*
 * Pulls the player's state into plain fields once a frame; nothing pushes events to the HUD.
 * lateUpdate() first resets the fields that are set under conditions, then follows the links from
 * the player's vitals to the health, the arsenal and the weapon in hand. Marks and flashes are
 * computed from the game time of the last hit or blow, while orders and uses are noticed because
 * their time differs from the one seen before. Enabled HUDs enter themselves in a list kept by the
 * engine, where findPlayerHud() looks.
 */
#include "kit/player_hud.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/character_health.h"
#include "kit/kit_support.h"
#include "kit/npc_behaviour.h"
#include "kit/npc_directory.h"
#include "kit/player_arsenal.h"
#include "kit/player_vitals.h"
#include "kit/weapon_state.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/portable_math.h"

namespace kit {

namespace {

// The scene's HUDs while enabled; the window asks for the first.
struct EnabledHuds {
  // In the order they were enabled. A reference can outlive its HUD, so users of the list skip or
  // erase the empty ones.
  std::vector<platform::Ref<PlayerHud>> huds;
};

// What is left of a mark shown for `length` seconds, `since` seconds ago: 1 down to 0.
float fading(float since, float length) {
  // The negated test also turns away a NaN length, and a length of 0 never reaches the division.
  // For example, 0.1 s into a 0.25 s mark leaves 0.6.
  if (!(length > 0) || since < 0 || since >= length) return 0;
  return 1 - since / length;
}

// Degrees from `forward` to `toward` over the ground, clockwise seen from above (yaw 0
// faces +z, 90 faces +x), within -180..180.
float groundAngle(const platform::Vec3& forward, const platform::Vec3& toward) {
  // x comes before z so that the angle is a yaw. The difference of two yaws can pass half a turn:
  // from 170 to -170 gives -340, which the loops below bring to 20, a small turn to the right.
  const float a = platform::portable::atan2(toward.x, toward.z) -
                  platform::portable::atan2(forward.x, forward.z);
  float degrees = a * platform::kRadToDeg;
  while (degrees > 180) degrees -= 360;
  while (degrees <= -180) degrees += 360;
  return degrees;
}

const NpcBehaviour* npcOf(const platform::GameObject* o) {
  return o ? o->getComponentInParent<NpcBehaviour>() : nullptr;
}

}  // namespace

void PlayerHud::describe(platform::ClassBuilder<PlayerHud>& b) {
  b.field("player", &PlayerHud::player)
      .uses(platform::FieldUse::Optional)
      .field("hitMarkerTime", &PlayerHud::hitMarkerTime)
      .field("killMarkerTime", &PlayerHud::killMarkerTime)
      .field("damageFlashTime", &PlayerHud::damageFlashTime)
      .field("lineTime", &PlayerHud::lineTime)
      .state("visible", &PlayerHud::visible)
      .state("crosshair", &PlayerHud::crosshair)
      .state("crosshairSpread", &PlayerHud::crosshairSpread)
      .state("health", &PlayerHud::health)
      .state("maxHealth", &PlayerHud::maxHealth)
      .state("weaponName", &PlayerHud::weaponName)
      .state("showsAmmo", &PlayerHud::showsAmmo)
      .state("ammo", &PlayerHud::ammo)
      .state("magazineSize", &PlayerHud::magazineSize)
      .state("reserveAmmo", &PlayerHud::reserveAmmo)
      .state("reloading", &PlayerHud::reloading)
      .state("reloadProgress", &PlayerHud::reloadProgress)
      .state("hitMarker", &PlayerHud::hitMarker)
      .state("killMarker", &PlayerHud::killMarker)
      .state("damageFlash", &PlayerHud::damageFlash)
      .state("damageFromSomewhere", &PlayerHud::damageFromSomewhere)
      .state("damageDirection", &PlayerHud::damageDirection)
      .state("prompt", &PlayerHud::prompt)
      .state("promptTarget", &PlayerHud::promptTarget)
      .state("line", &PlayerHud::line)
      .state("dead", &PlayerHud::dead)
      .validate([](const PlayerHud& h) -> std::string {
        // Zero is allowed and switches a mark off, since fading() then returns 0 and readLine()
        // clears its line at once.
        if (h.hitMarkerTime < 0 || h.killMarkerTime < 0 || h.damageFlashTime < 0 || h.lineTime < 0)
          return "hitMarkerTime, killMarkerTime, damageFlashTime and lineTime must be 0 or more";
        return "";
      });
}

void PlayerHud::onEnable() {
  auto& list = engine().classValues<EnabledHuds>().huds;
  std::erase_if(list, [](const platform::Ref<PlayerHud>& r) { return !r; });
  list.push_back(refAs<PlayerHud>());
}

void PlayerHud::onDisable() {
  auto& list = engine().classValues<EnabledHuds>().huds;
  const auto self = refAs<PlayerHud>();
  std::erase_if(list, [&](const platform::Ref<PlayerHud>& r) { return !r || r == self; });
}

PlayerHud* findPlayerHud(platform::Engine& engine) {
  for (const auto& r : engine.classValues<EnabledHuds>().huds)
    if (PlayerHud* h = r.get()) return h;
  return nullptr;
}

void PlayerHud::clear() {
  // `line` is left out because it lasts over several frames; readLine() ends it. The ammunition
  // counts keep old values when no weapon is in hand, so `showsAmmo` decides whether they mean
  // anything.
  visible = crosshair = showsAmmo = reloading = killMarker = damageFromSomewhere = false;
  crosshairSpread = hitMarker = damageFlash = reloadProgress = 0;
  prompt.clear();
  promptTarget.clear();
}

void PlayerHud::lateUpdate() {
  clear();
  const platform::GameObject* p = player.get();
  // Looked up again each frame while no player is linked, so a player that appears later is picked
  // up.
  if (!p) p = engine().findWithTag("Player");
  const PlayerVitals* vitals = p ? p->getComponent<PlayerVitals>() : nullptr;
  if (!vitals) {
    sayOnce(*this, saidNoPlayer_,
            "no player (an object tagged \"Player\" with PlayerVitals): the HUD shows nothing");
    weaponName.clear();
    line.clear();
    return;
  }
  const float now = gameTime(*this);
  const CharacterHealth* h = vitals->health.get();
  if (!h) h = p->getComponent<CharacterHealth>();
  health = h ? h->health : 0;
  maxHealth = h ? h->maxHealth : 0;
  dead = vitals->dead;
  visible = !dead && engine().timeScale() > 0;

  // Any missing link in this chain leaves `weapon` null, and the fields it would set stay as
  // clear() left them.
  const platform::GameObject* weaponObject = vitals->weaponObj.get();
  const PlayerArsenal* arsenal =
      weaponObject ? weaponObject->getComponent<PlayerArsenal>() : nullptr;
  const WeaponState* weapon = arsenal ? arsenal->current.get() : nullptr;
  weaponName = weapon ? weapon->weaponName : "";
  if (weapon) {
    showsAmmo = !weapon->melee;
    ammo = weapon->ammo;
    magazineSize = weapon->magazineSize;
    reserveAmmo = weapon->reserveAmmo;
    reloading = weapon->reloading;
    // With a 2 s reload ending at time 10, time 9.5 gives 1 - 0.5 / 2 = 0.75. A reload time of 0
    // is kept from the division.
    if (reloading && weapon->reloadTime > 0)
      reloadProgress =
          std::clamp(1 - (weapon->reloadEndTime - now) / weapon->reloadTime, 0.0f, 1.0f);
    crosshair = visible && !vitals->zoomed;
    crosshairSpread = weapon->melee ? 0 : (vitals->zoomed ? weapon->aimSpread : weapon->spread);
  }
  if (arsenal) {
    // A kill's longer time must be chosen before fading, as the same hit time serves both markers.
    const float length = arsenal->lastHitKilled ? killMarkerTime : hitMarkerTime;
    hitMarker = fading(now - arsenal->lastHitTime, length);
    killMarker = hitMarker > 0 && arsenal->lastHitKilled;
  }
  // A game frozen behind a pause or an end screen holds no flash over it.
  if (h && h->lastDamage > 0 && engine().timeScale() > 0) {
    damageFlash = fading(now - h->lastDamageTime, damageFlashTime);
    platform::Vec3 from;
    // A living reference to the attacker gives the direction to where it stands now; otherwise the
    // blow's own direction is reversed to point back at its source.
    if (const platform::GameObject* attacker = h->lastAttacker.get())
      from = attacker->position() - p->position();
    else
      from = h->lastBlowDirection * -1.0f;
    const platform::GameObject* view = platform::mainCamera(engine());
    const platform::Vec3 forward = view ? view->forward() : p->forward();
    // A blow from straight above or from the player's own position has no ground direction, so the
    // flash shows without one.
    damageFromSomewhere = damageFlash > 0 && horizontalLength(from) > 1e-4f;
    damageDirection = damageFromSomewhere ? groundAngle(forward, from) : 0;
  }
  // The line is read even when the HUD is not visible, so an order's time is taken note of on the
  // frame it changes.
  if (visible) readPrompt(*vitals);
  readLine(*vitals, now);
}

void PlayerHud::readPrompt(const PlayerVitals& vitals) {
  const PlayerVitals::Reach reach = vitals.inReach();
  const platform::GameObject* target = reach.object.get();
  if (!target || !reach.offers) return;
  if (const NpcBehaviour* npc = npcOf(target)) {
    // An NPC that takes no command from the player offers nothing to the prompt.
    if (!npc->profile().takesCommands) return;
    prompt = "Command";
  } else {
    prompt = "Use";
  }
  // Set after both early returns, so the prompt and its target are filled together or not at all.
  promptTarget = target->name();
}

void PlayerHud::readLine(const PlayerVitals& vitals, float now) {
  if (vitals.orderTime != seenOrderTime_) {
    seenOrderTime_ = vitals.orderTime;
    // Without a directory the count is 0, which reads as no ally following.
    const NpcDirectory* directory = findNpcDirectory(engine());
    const int sent = directory ? directory->lastOrderSent : 0;
    line = sent == 0   ? "No ally follows you"
           : sent == 1 ? "1 ally on the move"
                       : std::to_string(sent) + " allies on the move";
    lineSince_ = now;
  }
  // Checked after the order, so when both change in one frame the follow or stay line replaces the
  // order's.
  if (vitals.lastUseTime != seenUseTime_) {
    seenUseTime_ = vitals.lastUseTime;
    if (const NpcBehaviour* npc = npcOf(vitals.lastUsed.get())) {
      const NpcProfile profile = npc->profile();
      // Using anything else leaves an earlier line and its remaining time untouched.
      if (profile.takesCommands) {
        const std::string& name = npc->gameObject().name();
        line = name + (profile.followsPlayer ? " follows you" : " stays here");
        lineSince_ = now;
      }
    }
  }
  if (!(now - lineSince_ < lineTime)) line.clear();
}

}  // namespace kit
