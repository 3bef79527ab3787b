/*
 * Describes the camera's fields for registration and finds the main camera by a fresh tag search
 * on each call, so a camera that is switched off or retagged counts at once.
 */
#include "platform/core/camera.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace platform {

void Camera::describe(ClassBuilder<Camera>& b) {
  b.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane);
}

GameObject* mainCamera(const Engine& engine) {
  for (GameObject* o : engine.findAllWithTag(kMainCameraTag)) {
    if (const Camera* c = o->getComponent<Camera>(); c && c->enabled()) return o;
  }
  return nullptr;
}

void registerCameraClass(ClassRegistry& registry) { registry.add<Camera>("Camera"); }

}  // namespace platform
