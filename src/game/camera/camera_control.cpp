#include "game/camera/camera_control.h"

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game {

void CameraControl::describe(platform::ClassBuilder<CameraControl>& b) {
  b.field("playerObj", &CameraControl::playerObj).field("weaponObj", &CameraControl::weaponObj);
}

CameraControl* mainCameraControl(const platform::Engine& engine) {
  platform::GameObject* camera = platform::mainCamera(engine);
  return camera ? camera->getComponent<CameraControl>() : nullptr;
}

void registerCameraClasses(platform::ClassRegistry& registry) {
  registry.add<CameraControl>("CameraControl");
}

}  // namespace game
