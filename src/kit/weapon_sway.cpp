/*
 * Shifts the weapon against the player's turning and walking, then lets it catch up. Each update
 * forms two target offsets from the input and moves swayOffset and bobOffset part of the way
 * towards them. The position is rebuilt from restPosition each time, so offsets do not pile up;
 * start must therefore record the rest position before update uses it.
 */
#include "kit/weapon_sway.h"

#include <algorithm>

#include "kit/input_state.h"
#include "kit/kit_support.h"
#include "platform/core/game_object.h"

namespace kit {

namespace {
// The lag behind movement is this share of the largest sway.
constexpr float kMoveLag = 0.25f;

// Shortens a vector to the limit but keeps its direction, so a fast diagonal turn is not bent
// towards an axis.
platform::Vec3 limited(const platform::Vec3& v, float most) {
  const float len = length(v);
  return len > most && len > 0 ? v * (most / len) : v;
}
}  // namespace

void WeaponSway::describe(platform::ClassBuilder<WeaponSway>& b) {
  b.field("input", &WeaponSway::input)
      .field("swayAmount", &WeaponSway::swayAmount)
      .field("maxSway", &WeaponSway::maxSway)
      .field("smoothing", &WeaponSway::smoothing)
      .state("restPosition", &WeaponSway::restPosition)
      .state("swayOffset", &WeaponSway::swayOffset)
      .state("bobOffset", &WeaponSway::bobOffset);
}

void WeaponSway::start() {
  restPosition = gameObject().localPosition();
  started_ = true;
}

void WeaponSway::update() {
  const float dt = frameTime(*this);
  if (dt <= 0) return;
  platform::Vec3 turn, walk;
  if (InputState* in = input.get()) {
    in->refresh();
    turn = limited(platform::Vec3{-in->lookX, -in->lookY, 0} * swayAmount, maxSway);
    walk = platform::Vec3{-in->moveX, 0, -in->moveY} * (maxSway * kMoveLag);
  }
  // At 60 frames per second a smoothing of 8 closes about 13% of the gap per frame. The cap at 1
  // keeps a frame longer than 0.125 s from overshooting the target.
  const float follow = std::min(1.0f, smoothing * dt);
  swayOffset += (turn - swayOffset) * follow;
  bobOffset += (walk - bobOffset) * follow;
  gameObject().setLocalPosition(restPosition + swayOffset + bobOffset);
}

void WeaponSway::onDisable() {
  // Switched off (third person): the weapon rests where it belongs.
  if (started_) gameObject().setLocalPosition(restPosition);
}

}  // namespace kit
