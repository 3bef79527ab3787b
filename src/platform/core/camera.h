#pragma once
// "Camera": a view into the scene. The main camera is the first active object tagged
// "MainCamera" that carries an enabled Camera; a scene without one has no main camera. The
// window renders through it; game code finds the player's view through it.

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace platform {

class Engine;
class GameObject;

class Camera final : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.1f;
  float farClipPlane = 1000.0f;

  static void describe(ClassBuilder<Camera>& b);
};

inline constexpr const char* kMainCameraTag = "MainCamera";

GameObject* mainCamera(const Engine& engine);

// "Camera".
void registerCameraClass(ClassRegistry& registry);

}  // namespace platform
