#pragma once
// "CameraFollow": keeps its object above (or below) a target on the ground plane. Each frame,
// after every frame update (so a target moved by an update is followed in the same frame),
// it takes the target's x and z and keeps its own height and rotation: no smoothing, offset
// or limit. Without a target (none set, or destroyed) it stays where it is.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"

namespace game {

class CameraFollow final : public platform::Component {
 public:
  platform::ObjectRef Target;  // level data: the object to follow

  void lateUpdate() override;
  static void describe(platform::ClassBuilder<CameraFollow>& b);
};

}  // namespace game
