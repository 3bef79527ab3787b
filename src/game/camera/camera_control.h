#pragma once
// "CameraControl": places and turns the player's view camera every frame, in first and third
// person. It sits on the main camera; other components find the player through it.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"

namespace game {

class CameraControl final : public platform::Component {
 public:
  platform::ObjectRef playerObj;  // the player object
  platform::ObjectRef weaponObj;  // the weapon object the player's vitals name

  static void describe(platform::ClassBuilder<CameraControl>& b);
};

// The CameraControl on the scene's main camera, or null.
CameraControl* mainCameraControl(const platform::Engine& engine);

void registerCameraClasses(platform::ClassRegistry& registry);

}  // namespace game
