#include "bot/body.h"

#include <algorithm>

#include "bot/steering.h"
#include "kit/look_controller.h"
#include "kit/player_arsenal.h"
#include "kit/player_motor.h"
#include "kit/player_vitals.h"
#include "kit/weapon_state.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_bounds.h"

namespace bot {

using platform::Vec3;

Vec3 Body::feet() const {
  if (!capsule) return player->position();
  const platform::physics::Bounds b = platform::colliderBounds(*capsule);
  const Vec3 c = b.center();
  return {c.x, b.min.y, c.z};
}

float Body::radius() const {
  if (!capsule) return 0.5f;
  const platform::physics::Bounds b = platform::colliderBounds(*capsule);
  return std::max(b.size().x, b.size().z) * 0.5f;
}

float Body::height() const { return capsule ? platform::colliderBounds(*capsule).size().y : 2.0f; }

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
  w.radius = radius();
  w.height = height();
  if (motor) {
    w.maxClimb = motor->stepHeight;
    w.maxSlope = motor->slopeLimit;
  }
  return w;
}

const kit::WeaponState* Body::weapon() const { return arsenal ? arsenal->current.get() : nullptr; }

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
