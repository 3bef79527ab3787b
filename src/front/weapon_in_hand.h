#pragma once
// The player's weapon as a first-person view shows it, low on the right: a pistol, a rifle
// or a knife made of the unit shapes, by the name the weapon's `viewModel` gives (the kit's
// WeaponState). It sits where the kit puts the weapon object, so it lags behind turns and
// steps with the kit's sway; it kicks back and up after each shot by the weapon's own
// recoil, dips while it reloads, comes up after a switch and sweeps across with a knife's
// swing. Not shown in third person, once the player is dead, or with nothing in hand. No
// graphics library: shapes for the draw list's `inHand`.

#include <functional>
#include <optional>
#include <string>

#include "front/camera_choice.h"
#include "front/scene_draw_list.h"

namespace platform {
class Engine;
}  // namespace platform

namespace front {

// The models there are.
bool knownViewModel(const std::string& name);

struct WeaponInHand {
  bool shown = false;
  Vec3 muzzle;  // world point where the player's shots leave the barrel
};

// Adds the weapon in hand to `list.inHand`. `warn` is told, every frame it is in hand, of a
// weapon without a model or with one of no known name (its object's path and what is
// wrong): the caller says it once.
WeaponInHand addWeaponInHand(DrawList& list, const platform::Engine& engine, const Camera& camera,
                             float gameTime, const std::function<void(const std::string&)>& warn);

}  // namespace front
