/*
 * Turns a window pixel into a world ray and finds the object whose collider that ray meets. The
 * two functions share only the ray.
 */
#include "front/play_mode/view_pick.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace front {

Ray viewRay(const Camera& camera, float x, float y, float width, float height) {
  const float aspect = height > 0 ? width / height : 1;
  const float tanHalf = std::tan(camera.verticalFov * platform::kDegToRad * 0.5f);
  // Window y grows downward and the camera's upward, hence the opposite signs: in a 1280 x 720
  // view, pixel (960, 180) gives 0.5 and 0.5. A view without size aims at the centre.
  const float ndcX = width > 0 ? 2 * x / width - 1 : 0;
  const float ndcY = height > 0 ? 1 - 2 * y / height : 0;
  const Vec3 inCamera{ndcX * tanHalf * aspect, ndcY * tanHalf, 1};
  return {camera.position, platform::normalized(camera.rotation * inCamera)};
}

platform::ObjectRef pickObject(const platform::Engine& engine, const Ray& ray, bool triggers) {
  auto* physics = engine.system<platform::PhysicsSystem>();
  if (!physics) return {};
  // The project may keep triggers out of the game's rays; the pick decides for itself.
  const bool hitTriggers = physics->queriesHitTriggers();
  physics->setQueriesHitTriggers(true);
  const auto hits = physics->raycastAll(ray.origin, ray.direction,
                                        platform::PhysicsSystem::kInfinity, platform::kAllLayers);
  physics->setQueriesHitTriggers(hitTriggers);
  // The first hit that qualifies wins, which relies on the hits coming nearest first.
  for (const platform::RaycastHit& hit : hits) {
    const auto* collider = dynamic_cast<const platform::Collider*>(hit.collider.get());
    if (!collider || (collider->isTrigger && !triggers)) continue;
    return collider->gameObject().ref();
  }
  return {};
}

}  // namespace front
