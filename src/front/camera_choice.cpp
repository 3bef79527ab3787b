#include "front/camera_choice.h"

#include <algorithm>
#include <cmath>

#include "game/camera/camera_control.h"
#include "kit/player_motor.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace front {

using platform::GameObject;

GameObject* findPlayer(const platform::Engine& engine) {
  if (GameObject* p = engine.findWithTag("Player")) return p;
  return engine.find("Player");
}

GameObject* findMovablePlayer(const platform::Engine& engine) {
  GameObject* player = findPlayer(engine);
  const auto* motor = player ? player->getComponent<kit::PlayerMotor>() : nullptr;
  return motor && motor->enabled() ? player : nullptr;
}

GameObject* playerHead(const GameObject& player) {
  for (const platform::ObjectRef& ref : player.children()) {
    GameObject* child = ref.get();
    if (child && child->activeInHierarchy()) return child;
  }
  return nullptr;
}

namespace {

Camera fromObject(const GameObject& o, std::string source) {
  Camera c;
  c.position = o.position();
  c.rotation = o.rotation();
  c.source = std::move(source);
  return c;
}

// Just under the top of its character capsule, or a person's eye height above its origin.
Vec3 eyePosition(const GameObject& player) {
  if (auto* cc = player.getComponent<platform::CharacterController>(); cc && cc->enabled()) {
    const Vec3 scale = player.lossyScale();
    const Vec3 centre = player.transformPoint(cc->center);
    const float top = std::max(cc->height * std::fabs(scale.y) * 0.5f, 0.2f);
    return centre + Vec3::up() * (top - 0.1f);
  }
  return player.position() + Vec3::up() * 1.6f;
}

Camera overview(const platform::Engine& engine) {
  Vec3 centre{0, 0, 0};
  float extent = 8;
  if (auto* physics = engine.system<platform::PhysicsSystem>()) {
    if (auto bounds = physics->worldBounds()) {
      centre = (bounds->min + bounds->max) * 0.5f;
      extent = std::max(
          {(bounds->max.x - bounds->min.x) * 0.5f, (bounds->max.z - bounds->min.z) * 0.5f, 2.0f});
      // Huge floors would put the camera out of sight of everything else.
      extent = std::min(extent, 200.0f);
    }
  }
  Camera c;
  c.position = centre + Vec3{0, extent * 0.9f, -extent * 1.3f};
  // Aimed a little above the middle so that the horizon stays in sight.
  c.rotation = Quat::lookRotation(centre + Vec3{0, extent * 0.25f, 0} - c.position);
  c.source = "overview";
  c.overview = true;
  return c;
}

// Behind the head along its view and over its shoulder, in front of the first solid thing
// that is not the player's own.
Camera thirdPerson(const platform::Engine& engine, const GameObject& player, Camera eyes) {
  const Vec3 back = eyes.rotation * Vec3{0, 0, -1};
  const Vec3 right = eyes.rotation * Vec3::right();
  const Vec3 wanted = eyes.position + back * kThirdPersonDistance + Vec3::up() * kThirdPersonRise +
                      right * kThirdPersonSide;
  const Vec3 path = wanted - eyes.position;
  float reach = platform::length(path);
  constexpr float kClearance = 0.25f;
  if (auto* physics = engine.system<platform::PhysicsSystem>(); physics && reach > 0) {
    for (const platform::RaycastHit& hit :
         physics->raycastAll(eyes.position, path / reach, reach)) {
      const auto* collider = dynamic_cast<const platform::Collider*>(engine.get(hit.collider));
      if (!collider || collider->isTrigger) continue;
      const GameObject* other = engine.get(hit.object);
      if (other && other->isWithin(player)) continue;
      reach = std::max(hit.distance - kClearance, 0.3f);
      break;
    }
  }
  Camera c = eyes;
  c.position = eyes.position + platform::normalized(path) * reach;
  // Looking at a point well ahead of the head, so the body sits low and to the left.
  c.rotation = Quat::lookRotation(eyes.position + eyes.rotation * Vec3{0, 0, 8} - c.position);
  c.source = eyes.source + " (third person)";
  return c;
}

}  // namespace

Camera chooseCamera(const platform::Engine& engine, bool third) {
  GameObject* main = platform::mainCamera(engine);
  if (!main) main = engine.findWithTag(platform::kMainCameraTag);
  for (const char* name : {"Main Camera", "Camera"}) {
    if (main) break;
    main = engine.find(name);
  }
  if (main) {
    Camera c = fromObject(*main, main->path());
    if (const auto* lens = main->getComponent<platform::Camera>(); lens && lens->enabled()) {
      c.verticalFov = lens->fieldOfView;
      c.nearPlane = lens->nearClipPlane;
      c.farPlane = lens->farClipPlane;
    }
    const auto* control = main->getComponent<game::CameraControl>();
    c.controlled = control && control->enabled();
    // A camera that is the player's head still counts as the player's own view.
    GameObject* player = findPlayer(engine);
    c.fromPlayer = !c.controlled && player && main->parent() == player;
    if (c.fromPlayer && third) return thirdPerson(engine, *player, c);
    return c;
  }
  if (GameObject* player = findPlayer(engine)) {
    Camera c;
    if (GameObject* head = engine.findWithTag("Player") ? playerHead(*player) : nullptr) {
      c = fromObject(*head, head->path());
    } else {
      c = fromObject(*player, player->path() + " (eyes)");
      c.position = eyePosition(*player);
    }
    c.fromPlayer = true;
    return third ? thirdPerson(engine, *player, c) : c;
  }
  return overview(engine);
}

}  // namespace front
