/*
 * Renders the scene's depth as the sun sees it into an offscreen texture. The constructor makes
 * the texture and a framebuffer that has it as sole attachment; begin() points GL at them and
 * computes the sun's matrix, the caller draws, and end() hands drawing back to the window. The
 * pair must enclose the depth pass, since begin() leaves its binding, viewport and polygon offset
 * in force until end().
 */
#include "front/shadow_map.h"

#include <cmath>

namespace front {

ShadowMap::ShadowMap() {
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a shadow sampler returns the result of testing a reference depth against
  // the stored one, not the depth itself.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  // There is no colour attachment, so drawing and reading colour are both switched off for this
  // framebuffer.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ShadowMap::~ShadowMap() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &depth_);
}

const Mat4& ShadowMap::begin(const Vec3& light, const Vec3& focus) {
  // The sun looks along -light; its view's axes from a rotation that faces that way.
  const Quat facing =
      Quat::lookRotation(-light, std::fabs(light.y) > 0.99f ? Vec3::forward() : Vec3::up());
  // Near vertical light would be parallel to the usual up vector, hence the other hint above 0.99.
  // `light` is taken to be of unit length.
  const Vec3 right = facing * Vec3::right(), up = facing * Vec3::up();
  // The focus snapped to whole texels of the map, in the sun's own axes.
  const float texel = 2 * kHalfWidth / kSize;
  // A texel is 56 / 2048, about 0.027 m. A focus 1 m along this axis is 36.57 texels, floored to
  // 36, or 0.984 m.
  const float x = std::floor(platform::dot(focus, right) / texel) * texel;
  const float y = std::floor(platform::dot(focus, up) / texel) * texel;
  const float along = platform::dot(focus, facing * Vec3::forward());
  const Vec3 snapped = right * x + up * y + (facing * Vec3::forward()) * along;
  // The eye stands 60 m toward the sun, so the 0 to 120 depth range reaches 60 m either side of
  // the focus.
  const Vec3 eye = snapped + light * (kDepth / 2);
  lightMatrix_ = Mat4::orthographic(kHalfWidth, kHalfWidth, 0, kDepth) * Mat4::view(eye, facing);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, kSize, kSize);
  // glClear obeys the depth mask, so writing must be on before the clear or old depths would
  // remain.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Slope-scaled offset keeps lit faces from shadowing themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  return lightMatrix_;
}

// Depth test, function and mask stay as begin() set them; `width` and `height` are the viewport to
// go back to.
void ShadowMap::end(int width, int height) {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

}  // namespace front
