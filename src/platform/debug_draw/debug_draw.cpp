#include "platform/debug_draw/debug_draw.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/portable_math.h"

namespace platform {

void DebugDraw::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled_) shapes_.clear();
}

// The frame has no start hook of its own here: shapes left from an earlier frame are
// dropped on the first use in a new one.
const std::vector<DebugShape>& DebugDraw::shapes() const {
  const std::uint64_t now = engine_.time().frameCount;
  if (now != frame_) {
    shapes_.clear();
    frame_ = now;
  }
  return shapes_;
}

void DebugDraw::add(DebugShape s) {
  if (!enabled_) return;
  shapes();
  shapes_.push_back(s);
}

void DebugDraw::sphere(const Vec3& center, float radius, const Color& color) {
  add({DebugShapeKind::Sphere, center, {}, radius, color});
}

void DebugDraw::wireSphere(const Vec3& center, float radius, const Color& color) {
  add({DebugShapeKind::WireSphere, center, {}, radius, color});
}

void DebugDraw::line(const Vec3& from, const Vec3& to, const Color& color) {
  add({DebugShapeKind::Line, from, to, 0, color});
}

void DebugDraw::wireBox(const Vec3& center, const Vec3& size, const Color& color) {
  add({DebugShapeKind::WireBox, center, size, 0, color});
}

void DebugDraw::circle(const Vec3& center, float radius, const Color& color) {
  // Enough segments that a 30 m range still reads as round.
  constexpr int kSegments = 48;
  const auto at = [&](int i) {
    const float t = 2 * kPi * static_cast<float>(i) / kSegments;
    return center +
           Vec3{platform::portable::cos(t) * radius, 0, platform::portable::sin(t) * radius};
  };
  for (int i = 0; i < kSegments; ++i) line(at(i), at(i + 1), color);
}

}  // namespace platform
