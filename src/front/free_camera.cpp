/*
 * Turns the camera about the vertical first, then slides it along the new heading, leaving its
 * height unchanged.
 */
#include "front/free_camera.h"

#include "kit/input_names.h"
#include "platform/input/input.h"

namespace front {

void fly(Camera& camera, const platform::Input& input, float seconds) {
  camera.rotation = platform::normalized(Quat::angleAxis(input.axis(kit::kLookXAxis), Vec3::up()) *
                                         camera.rotation);
  const Vec3 look = camera.rotation * Vec3::forward();
  const Vec3 forward = platform::normalized(Vec3{look.x, 0, look.z});
  const Vec3 right{forward.z, 0, -forward.x};  // right of forward in the left-handed frame
  Vec3 dir = forward * input.axis(kit::kMoveYAxis) + right * input.axis(kit::kMoveXAxis);
  // Two full axes give a length of about 1.41; cutting it to 1 keeps diagonals at full speed,
  // while smaller input stays slower.
  if (const float len = platform::length(dir); len > 1) dir = dir / len;
  camera.position += dir * (kFreeCameraSpeed * seconds);
}

}  // namespace front
