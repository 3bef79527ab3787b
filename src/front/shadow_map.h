#pragma once
// The sun's shadow map: a depth texture the scene is drawn into from the sun, over a square
// of the world round what the camera looks at, and the matrix that takes a world point onto
// it. The square moves in whole texels, so that shadows stand still while the view moves.
// Needs a current GL context.

#include "front/gl.h"
#include "front/view_math.h"

namespace front {

class ShadowMap {
 public:
  static constexpr int kSize = 2048;
  static constexpr float kHalfWidth = 28;  // metres of world either side of the focus
  static constexpr float kDepth = 120;     // metres along the sun's direction

  ShadowMap();
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Binds the map as the target for depth drawing, the sun at `light` (pointing toward it)
  // over `focus`; returns the sun's view-projection.
  const Mat4& begin(const Vec3& light, const Vec3& focus);
  // Back to the window's framebuffer.
  void end(int width, int height);

  const Mat4& lightMatrix() const { return lightMatrix_; }
  GLuint texture() const { return depth_; }

 private:
  GLuint framebuffer_ = 0, depth_ = 0;
  Mat4 lightMatrix_;
};

}  // namespace front
