#include "bot/body.h"

#include <algorithm>
#include <cmath>

#include "bot/steering.h"
#include "kit/look_controller.h"
#include "kit/player_arsenal.h"
#include "kit/player_motor.h"
#include "kit/player_vitals.h"
#include "kit/weapon_state.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/portable_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_bounds.h"

namespace bot {

using platform::Vec3;

namespace {
constexpr int kCharactersLayer = 10;
constexpr int kPlayerLayer = 11;
// The shares of a jump's height and of a sprint jump's length the planner counts on: the bot
// takes off within a frame of the best moment, not on it.
constexpr float kJumpHeightMargin = 0.9f;
constexpr float kJumpLengthMargin = 0.85f;
constexpr float kWalkerCellHeight = 0.05f;
}  // namespace

// The capsule stands upright whatever way the player faces, so its size comes from its own
// fields under the object's scale, not from its turned box.
float Body::radius() const {
  if (!capsule) return 0.5f;
  const Vec3 s = player->lossyScale();
  return capsule->radius * std::max(std::fabs(s.x), std::fabs(s.z));
}

float Body::height() const {
  if (!capsule) return 2.0f;
  return std::max(capsule->height * std::fabs(player->lossyScale().y), 2 * radius());
}

Vec3 Body::feet() const {
  if (!capsule) return player->position();
  const Vec3 c = platform::colliderBounds(*capsule).center();
  return {c.x, c.y - height() / 2, c.z};
}

float Body::stepHeight() const { return motor ? motor->stepHeight : 0.4f; }

float Body::jumpHeight() const {
  if (!motor || motor->gravity <= 0) return stepHeight();
  return motor->jumpSpeed * motor->jumpSpeed / (2 * motor->gravity);
}

float Body::jumpSpeed() const { return motor ? motor->jumpSpeed : 0.0f; }
float Body::gravity() const { return motor ? motor->gravity : 20.0f; }

float Body::sprintJumpLength() const {
  if (!motor || motor->gravity <= 0) return 0;
  return sprintSpeed() * 2 * motor->jumpSpeed / motor->gravity;
}

bool Body::grounded() const { return motor && motor->grounded; }

Vec3 Body::velocity() const { return motor ? motor->velocity : Vec3{}; }

float Body::groundSpeed() const {
  return motor ? platform::portable::hypot(motor->velocity.x, motor->velocity.z) : 0.0f;
}

float Body::walkSpeed() const { return motor ? motor->walkSpeed : 4.0f; }
float Body::sprintSpeed() const { return motor ? motor->sprintSpeed : walkSpeed(); }

float Body::viewYaw() const {
  if (look) return look->yaw + look->yawRecoil;
  return yawOf(view ? view->forward() : player->forward());
}

float Body::viewPitch() const {
  if (look) return look->pitch + look->pitchRecoil;
  return pitchOf(view ? view->forward() : player->forward());
}

float Body::lookSensitivity() const {
  return look && look->sensitivity > 0 ? look->sensitivity : 1.0f;
}

Vec3 Body::eye() const { return view ? view->position() : player->position(); }

platform::NavWalker Body::walker() const {
  platform::NavWalker w;
  // Characters walk about: the way is planned through them, and the bot steps round one
  // that stands in it (docs/kit.md: layer 10 holds the NPC bodies, 11 the player).
  w.layers = ~((1u << kCharactersLayer) | (1u << kPlayerLayer));
  w.radius = radius();
  w.height = height();
  // Fine voxels: a ledge the motor cannot step up stays a ledge (with a jump link) on the mesh
  // instead of rounding into a step.
  w.cellHeight = kWalkerCellHeight;
  if (motor) {
    w.maxClimb = stepHeight();
    w.maxSlope = motor->slopeLimit;
    // Ledges a jump clears and gaps a sprint jump clears are links the pilot jumps; deeper
    // ledges it walks off (nothing hurts the player in a fall).
    w.jump.height =
        motor->gravity > 0 && motor->jumpSpeed > 0 ? jumpHeight() * kJumpHeightMargin : 0.0f;
    w.jump.distance = w.jump.height > 0 ? sprintJumpLength() * kJumpLengthMargin : 0.0f;
    w.jump.gravity = motor->gravity > 0 ? motor->gravity : w.jump.gravity;
  } else {
    w.jump = {};
  }
  return w;
}

const kit::WeaponState* Body::weapon() const {
  if (!arsenal) return nullptr;
  if (const kit::WeaponState* current = arsenal->current.get()) return current;
  // Before the arsenal's first frame it has not picked its weapon yet: the one it starts
  // with is its `startWeapon`-th child weapon.
  int index = 0;
  for (const platform::ObjectRef& child : arsenal->gameObject().children()) {
    const platform::GameObject* o = child.get();
    const auto* w = o ? o->getComponent<kit::WeaponState>() : nullptr;
    if (!w) continue;
    if (index++ == arsenal->startWeapon) return w;
  }
  return nullptr;
}

bool Body::dead() const { return vitals && vitals->dead; }

Body findBody(const platform::Engine& engine, std::string* why) {
  Body b;
  b.player = engine.findWithTag("Player");
  if (!b.player) return b;
  b.capsule = b.player->getComponent<platform::CharacterController>();
  b.motor = b.player->getComponent<kit::PlayerMotor>();
  b.vitals = b.player->getComponent<kit::PlayerVitals>();
  if (b.motor) b.look = b.motor->look.get();
  b.view = platform::mainCamera(engine);
  if (!b.view && b.look) b.view = &b.look->gameObject();
  if (b.vitals)
    if (const platform::GameObject* weapons = b.vitals->weaponObj.get())
      b.arsenal = weapons->getComponent<kit::PlayerArsenal>();
  if (!b.arsenal && b.view) b.arsenal = b.view->getComponentInChildren<kit::PlayerArsenal>();
  if (why) {
    if (!b.motor)
      *why = b.player->path() + " has no PlayerMotor: input cannot move it";
    else if (!b.motor->enabled() || !b.player->activeInHierarchy())
      *why = "the PlayerMotor of " + b.player->path() + " is switched off";
    else if (!b.look)
      *why = "the PlayerMotor of " + b.player->path() +
             " names no LookController: input cannot turn it";
    else
      why->clear();
  }
  return b;
}

}  // namespace bot
