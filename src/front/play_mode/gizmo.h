#pragma once
// The handles a designer drags in the view to move or turn the selected object, as geometry
// without a window: three arrows along the world axes to move along one of them, three rings
// round them to turn about one; a drag follows the pointer's ray and snaps the result to a
// grid (the world coordinate along the axis to a multiple of the step) or to an angle step.
// The handles keep one size on screen: their length in the world grows with the distance.

#include <optional>

#include "front/play_mode/view_pick.h"
#include "front/view_math.h"

namespace front {

enum class GizmoMode { Move, Rotate };

// What the gizmo needs of the view on screen.
struct GizmoView {
  Camera camera;
  float width = 1280, height = 720;  // window coordinates
  Mat4 viewProjection() const;
};

// Pixels: the handles' length on screen, and how near the pointer must come to one.
inline constexpr float kGizmoPixels = 90;
inline constexpr float kGizmoGrabPixels = 8;

Vec3 gizmoAxis(int axis);  // 0 x, 1 y, 2 z
// The handles' length in the world at `origin`, for kGizmoPixels on screen.
float gizmoLength(const GizmoView& view, const Vec3& origin);
// The handle under the pointer: 0, 1 or 2 for the axis; nullopt for none.
std::optional<int> gizmoHandleAt(GizmoMode mode, const GizmoView& view, const Vec3& origin,
                                 Vec2 pointer);

// `value` to the nearest multiple of `step`; a step of 0 or less leaves it.
float snapTo(float value, float step);

// Where on the line through `origin` along unit `axis` the ray passes closest: the distance
// from `origin` along the axis; nullopt when the ray runs along the axis.
std::optional<float> closestOnAxis(const Vec3& origin, const Vec3& axis, const Ray& ray);
// Where the ray meets the plane through `origin` across unit `axis`, as an angle in degrees
// about the axis; nullopt when the ray runs in the plane or away from it.
std::optional<float> angleAboutAxis(const Vec3& origin, const Vec3& axis, const Ray& ray);

// A drag begun on a handle.
class GizmoDrag {
 public:
  // Nullopt when the ray that grabs the handle gives no hold on it.
  static std::optional<GizmoDrag> begin(GizmoMode mode, int axis, const Vec3& position,
                                        const Quat& rotation, const Ray& ray);
  // The world position a move gives for the pointer's ray now, its coordinate along the axis
  // snapped to multiples of `grid` (0: no snap).
  Vec3 position(const Ray& ray, float grid) const;
  // The world rotation a turn gives, the angle turned snapped to `stepDegrees` (0: none).
  Quat rotation(const Ray& ray, float stepDegrees) const;

  GizmoMode mode() const { return mode_; }
  int axis() const { return axis_; }
  const Vec3& startPosition() const { return position_; }
  const Quat& startRotation() const { return rotation_; }

 private:
  GizmoMode mode_ = GizmoMode::Move;
  int axis_ = 0;
  Vec3 position_;
  Quat rotation_;
  float grabbed_ = 0;  // the axis distance or angle where the drag began
};

}  // namespace front
