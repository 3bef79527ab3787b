#pragma once
// Debug shapes for the level-editor view: outlines of trigger boxes, spheres and lines in
// world space. Off by default, and then nothing is kept. What is drawn belongs to the
// frame it was drawn in: a new frame starts with no shapes.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class Engine;

enum class DebugShapeKind { Sphere, WireSphere, Line, WireBox };

struct DebugShape {
  DebugShapeKind kind = DebugShapeKind::Line;
  Vec3 a;  // centre, or a line's start
  Vec3 b;  // a box's size, or a line's end
  float radius = 0;
  Color color = Color::white();
};

class DebugDraw {
 public:
  explicit DebugDraw(Engine& engine) : engine_(engine) {}

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  void sphere(const Vec3& center, float radius, const Color& color = Color::white());
  void wireSphere(const Vec3& center, float radius, const Color& color = Color::white());
  void line(const Vec3& from, const Vec3& to, const Color& color = Color::white());
  void wireBox(const Vec3& center, const Vec3& size, const Color& color = Color::white());
  // A level circle (a range on the ground), as line segments.
  void circle(const Vec3& center, float radius, const Color& color = Color::white());

  // The shapes drawn in the current frame.
  const std::vector<DebugShape>& shapes() const;

 private:
  void add(DebugShape s);
  Engine& engine_;
  bool enabled_ = false;
  mutable std::uint64_t frame_ = 0;
  mutable std::vector<DebugShape> shapes_;
};

}  // namespace platform
