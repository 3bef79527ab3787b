#include "desktop/walker.h"

#include <algorithm>
#include <cmath>

#include "kit/input_names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace desktop {

namespace {

Vec3 flat(const Vec3& v) { return platform::normalized(Vec3{v.x, 0, v.z}); }

Vec3 stepFor(const Vec3& forward, const platform::Input& input, float speed, float seconds) {
  const Vec3 f = flat(forward);
  const Vec3 r{f.z, 0, -f.x};  // right of forward in the left-handed frame
  Vec3 dir = f * input.axis(kit::kMoveYAxis) + r * input.axis(kit::kMoveXAxis);
  const float len = platform::length(dir);
  if (len > 1) dir = dir / len;
  return dir * (speed * seconds);
}

// Something solid that is not the walker itself lies within `reach` along `dir`.
bool blocked(const platform::GameObject& body, const platform::PhysicsSystem& physics,
             const Vec3& from, const Vec3& dir, float reach) {
  for (const platform::RaycastHit& hit : physics.raycastAll(from, dir, reach)) {
    const auto* collider = dynamic_cast<const platform::Collider*>(body.engine().get(hit.collider));
    if (!collider || collider->isTrigger) continue;
    const platform::GameObject* other = body.engine().get(hit.object);
    if (other == &body) continue;
    return true;
  }
  return false;
}

// The head's tilt in degrees, up negative (a turn about x looks down).
float tiltOf(const platform::GameObject& head) {
  float x = head.localRotation().eulerAngles().x;
  if (x > 180) x -= 360;
  return x;
}

}  // namespace

void walk(platform::GameObject& body, const platform::Input& input, float seconds,
          const platform::PhysicsSystem* physics) {
  if (seconds <= 0) return;
  if (const float yaw = input.axis(kit::kLookXAxis); yaw != 0)
    body.setRotation(platform::normalized(Quat::angleAxis(yaw, Vec3::up()) * body.rotation()));
  if (const float pitch = input.axis(kit::kLookYAxis); pitch != 0) {
    if (platform::GameObject* head = playerHead(body)) {
      const Vec3 e = head->localRotation().eulerAngles();
      const float tilt = std::clamp(tiltOf(*head) - pitch, -kHeadTilt, kHeadTilt);
      head->setLocalRotation(Quat::euler(tilt, e.y, e.z));
    }
  }
  const float speed = input.buttonHeld(kit::kSprintButton) ? kSprintSpeed : kWalkSpeed;
  const Vec3 step = stepFor(body.forward(), input, speed, seconds);
  if (platform::length(step) <= 0) return;
  if (!physics) {
    body.translate(step);
    return;
  }
  // Knee height above the object's origin, so a floor the walker stands on is not a wall.
  constexpr float kKnee = 0.5f, kClearance = 0.35f;
  const Vec3 from = body.position() + Vec3::up() * kKnee;
  // Whole step, else along each ground axis: sliding along a wall instead of sticking to it.
  for (const Vec3& candidate : {step, Vec3{step.x, 0, 0}, Vec3{0, 0, step.z}}) {
    const float len = platform::length(candidate);
    if (len <= 1e-6f) continue;
    if (!blocked(body, *physics, from, candidate / len, len + kClearance)) {
      body.translate(candidate);
      return;
    }
  }
}

void fly(Camera& camera, const platform::Input& input, float seconds) {
  camera.rotation = platform::normalized(Quat::angleAxis(input.axis(kit::kLookXAxis), Vec3::up()) *
                                         camera.rotation);
  camera.position += stepFor(camera.rotation * Vec3::forward(), input, kWalkSpeed * 2.0f, seconds);
}

}  // namespace desktop
