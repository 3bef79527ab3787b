#pragma once
// "PlayerHud": what the player's screen shows of the kit, worked out each frame for the
// window to draw. It draws nothing and sees no graphics: it reads the player's public state
// (the object tagged "Player" unless `player` names one) and keeps what to show:
//   - the crosshair, which spreads with the weapon in hand (its `spread`, `aimSpread` while
//     aiming) and hides while aiming down the sights, in a pause or a menu (time scale 0)
//     and once the player is dead;
//   - health as a fraction and a number; the weapon's name, its magazine and reserve, the
//     reload under way;
//   - a hit marker for `hitMarkerTime` after one of the player's weapons took health from a
//     character (a stronger one for `killMarkerTime` after a kill);
//   - a red flash for `damageFlashTime` after the player was hurt, with the direction the
//     blow came from (degrees from where the view looks, clockwise: 90 from the right);
//   - a prompt while the view rests on something a use would reach: "Command" on an ally
//     that takes the player's follow/stay command, "Use" on anything else with a use;
//   - a line for `lineTime` after an order ("2 allies on the move", "No ally follows you")
//     or a follow/stay command ("Ally follows you", "Ally stays here").
// A level places it on an object of its own (the sample levels: "/PlayerHud"); the window
// finds it through findPlayerHud. Without a player it says so once in the log and shows
// nothing.

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"

namespace platform {
class Engine;
}  // namespace platform

namespace kit {

class PlayerVitals;

class PlayerHud final : public platform::Component {
 public:
  // ---- settings (level data) ----
  platform::ObjectRef player;  // empty: the object tagged "Player"
  float hitMarkerTime = 0.25f;
  float killMarkerTime = 0.6f;
  float damageFlashTime = 0.7f;
  float lineTime = 2.5f;

  // ---- state: what to show ----
  bool visible = false;  // a living player, the game running
  bool crosshair = false;
  float crosshairSpread = 0;  // degrees from the centre
  float health = 0, maxHealth = 0;
  std::string weaponName;  // "" with nothing in hand
  bool showsAmmo = false;  // a gun, not a melee weapon
  int ammo = 0, magazineSize = 0, reserveAmmo = 0;
  bool reloading = false;
  float reloadProgress = 0;          // 0 to 1
  float hitMarker = 0;               // 1 as a hit lands, down to 0 when it is gone
  bool killMarker = false;           // the hit shown killed
  float damageFlash = 0;             // 1 as a blow lands, down to 0
  bool damageFromSomewhere = false;  // the blow had a direction (an attacker, a shot)
  float damageDirection = 0;         // degrees, clockwise from the view's forward
  std::string prompt;                // "Use", "Command" or ""
  std::string promptTarget;          // the name of what the prompt is about
  std::string line;                  // the last order's or command's line, while it shows
  bool dead = false;

  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;
  static void describe(platform::ClassBuilder<PlayerHud>& b);

 private:
  void clear();
  void readPrompt(const PlayerVitals& vitals);
  void readLine(const PlayerVitals& vitals, float now);
  float seenOrderTime_ = -100, seenUseTime_ = -100;
  float lineSince_ = -100;
  bool saidNoPlayer_ = false;
};

// The scene's enabled HUD (the first enabled, when a level has several), or null.
PlayerHud* findPlayerHud(platform::Engine& engine);

}  // namespace kit
