/*
 * Projects a world point and maps the clip range -1 to 1 onto the window, flipping y.
 */
#include "front/view_math.h"

namespace front {

std::optional<Vec2> toWindow(const Mat4& viewProjection, const Vec3& world, float width,
                             float height) {
  float clip[4];
  viewProjection.apply(world, clip);
  // Tested before the divide: a w of zero or less has no valid place on screen.
  if (clip[3] <= 1e-6f) return std::nullopt;
  // Clip centre (0, 0) lands at (640, 360) in 1280x720; points outside the window are returned
  // too.
  return Vec2{(clip[0] / clip[3] + 1) * 0.5f * width, (1 - clip[1] / clip[3]) * 0.5f * height};
}

}  // namespace front
